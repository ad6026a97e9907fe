/*
 * Plays a keyframe animation and hands the blended pose to the graphics system. Load fills the
 * node list, Start picks a direction and the first segment, and Update moves _current from _from
 * towards _to, taking the next node as target when a segment's time is used up. On and Off bracket
 * the drawing with that pose, and Untransform maps a point back through it. Update, On, Off and
 * Revert do nothing unless _playing is set, which Start does only with two nodes or more.
 */
#include "quarn/gui/gfx_transformer.h"

#include "quarn/kernel/graphics.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

constexpr float k_frames_per_second = 60.0f;
constexpr float k_radians_per_degree = 3.14159265358979f / 180.0f;

float Lerp(float from, float to, float t)
{
    return from + t * (to - from);
}

} // namespace

CGfxTransformer::CGfxTransformer(const CXmlNode& node)
{
    _from.width_factor = _from.height_factor = _from.alpha_factor = 0.0f;
    _current = _to = _from;
    Load(node);
}

// Appends to the nodes already held, so a second call lengthens the animation, while centre and
// sound are replaced.
void CGfxTransformer::Load(const CXmlNode& node)
{
    _center = node.GetAttrAsPointFloat("center", core::point2<float>::zero);
    _sound = node.GetAttrAsString("sound", "");
    const CXmlNodeList children = node.SelectNodes("TransformNode");
    _nodes.reserve(_nodes.size() + children.GetLength());
    for (std::size_t i = 0; i < children.GetLength(); ++i) {
        const CXmlNode child = children[i];
        Node key;
        key.offset = child.GetAttrAsPointFloat("offset", core::point2<float>::zero);
        key.angle = child.GetAttrAsFloat("angle", 0.0f) * k_radians_per_degree;
        key.width_factor = child.GetAttrAsFloat("width_factor", 1.0f);
        key.height_factor = child.GetAttrAsFloat("height_factor", 1.0f);
        key.alpha_factor = child.GetAttrAsFloat("alpha_factor", 1.0f);
        const int frames = child.GetAttrAsInt("frames_to_next", 1);
        // A negative count would wrap to a huge unsigned number, so it is stored as zero.
        key.frames_to_next = frames > 0 ? static_cast<unsigned>(frames) : 0u;
        _nodes.push_back(key);
    }
}

// The time is stored on the node with the lower index, whichever way the segment is played. With
// frames_to_next 30 the result is 30 / 60 = 0.5 seconds. Zero frames count as one, except on the
// way back to node 0.
float CGfxTransformer::SegmentDuration(int earlier, int target) const
{
    if (earlier < 0 || earlier >= static_cast<int>(_nodes.size()))
        return 0.0f;
    unsigned frames = _nodes[static_cast<std::size_t>(earlier)].frames_to_next;
    if (frames == 0 && target != 0)
        frames = 1;
    return static_cast<float>(frames) / k_frames_per_second;
}

void CGfxTransformer::SetTargetNode(int index)
{
    if (index < 0 || index >= static_cast<int>(_nodes.size()))
        return;
    _target = index;
    _to = _nodes[static_cast<std::size_t>(index)];
    // Going backward, the segment between index and index + 1 has its time on index itself.
    _duration = SegmentDuration(_direction == forward ? index - 1 : index, index);
}

void CGfxTransformer::Start(Direction direction)
{
    const int count = static_cast<int>(_nodes.size());
    if (count < 2)
        return;
    _direction = direction;
    _from = direction == forward ? _nodes.front() : _nodes.back();
    _current = _from;
    _elapsed = 0.0f;
    SetTargetNode(direction == forward ? 1 : count - 2);
    if (!_sound.empty() && engine::media.available())
        engine::media->PlaySingle(_sound);
    _playing = true;
}

bool CGfxTransformer::Update()
{
    return Update(engine::loop.available() ? engine::loop->GetTimeDelta() : 0.0f);
}

bool CGfxTransformer::Update(float dt)
{
    if (!_playing)
        return false;
    _elapsed += dt;
    // At most one segment ends per call and the surplus goes to the next: with a duration of 0.5
    // and 0.52 elapsed, 0.02 seconds carry over.
    if (_elapsed > _duration) {
        const int last = _direction == forward ? static_cast<int>(_nodes.size()) - 1 : 0;
        if (_target == last) {
            _playing = false;
            // The final pose is kept exactly, but with _playing clear On no longer applies it.
            _current = _to;
            return false;
        }
        _from = _to;
        _elapsed -= _duration;
        SetTargetNode(_direction == forward ? _target + 1 : _target - 1);
    }
    // A segment of no length is over as soon as it starts.
    const float t = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    _current.offset = { Lerp(_from.offset.x, _to.offset.x, t), Lerp(_from.offset.y, _to.offset.y, t) };
    _current.angle = Lerp(_from.angle, _to.angle, t);
    _current.width_factor = Lerp(_from.width_factor, _to.width_factor, t);
    _current.height_factor = Lerp(_from.height_factor, _to.height_factor, t);
    _current.alpha_factor = Lerp(_from.alpha_factor, _to.alpha_factor, t);
    return true;
}

void CGfxTransformer::On() const
{
    if (!_playing || !kernel::graphics.available())
        return;
    IGraphics* graphics = kernel::graphics.get();
    graphics->SetTransform(_center.x, _center.y, _current.offset.x, _current.offset.y, _current.angle,
        _current.width_factor, _current.height_factor);
    graphics->SetAlphaFactor(_current.alpha_factor);
}

core::point2<float> CGfxTransformer::Untransform(const core::point2<float>& at) const
{
    // A zero factor squashes the picture flat and has no inverse, so the point comes back
    // unchanged.
    if (!_playing || _current.width_factor == 0.0f || _current.height_factor == 0.0f)
        return at;
    // The graphics system turns by -angle about the centre, with pi taken as 3.14.
    const float turn = _current.angle * 3.14159265358979f / 3.14f;
    const float dx = at.x - _center.x - _current.offset.x;
    const float dy = at.y - _center.y - _current.offset.y;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    return { _center.x + (c * dx - s * dy) / _current.width_factor,
        _center.y + (s * dx + c * dy) / _current.height_factor };
}

void CGfxTransformer::Off() const
{
    // Tests the same flag as On, so an Update that ends the animation must not come between the
    // two, or the transform stays set.
    if (!_playing || !kernel::graphics.available())
        return;
    IGraphics* graphics = kernel::graphics.get();
    graphics->SetTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    graphics->SetAlphaFactor(1.0f);
}

void CGfxTransformer::Revert()
{
    if (!_playing)
        return;
    const int from = _target;
    // The mirrored time keeps the picture in place: 0.2 of 0.5 seconds into the way from node 1 to
    // 2 becomes 0.3 of 0.5 on the way from 2 to 1, which is the same blend.
    _from = _to;
    _direction = _direction == forward ? backward : forward;
    const float left = _duration - _elapsed;
    SetTargetNode(_direction == forward ? from + 1 : from - 1);
    _elapsed = std::max(0.0f, std::min(left, _duration));
}

} // namespace quarn
