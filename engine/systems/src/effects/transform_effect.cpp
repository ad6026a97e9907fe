#include "quarn/systems/transform_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target.h"
#include "quarn/objects/effect_target_summator.h"
#include "quarn/resources/sprite_desc.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <cmath>
#include <string>

namespace quarn {

namespace {

constexpr float k_path_step = 0.05f;
constexpr float k_min_pass = 1e-6f; // seconds

core::spline_builder Builder(bool linear)
{
    return linear ? &core::build_linear_spline : &core::build_cubic_spline;
}

// The channel element's node, its mode and linear flag; mode off and an invalid
// node without the element.
CXmlNode ChannelNode(const CXmlNode& node, const char* element, EffectChangeMode& mode, bool& linear)
{
    mode = effect_change_off;
    const CXmlNode channel = node.SelectFirstNode(element);
    if (!channel.IsValid())
        return channel;
    mode = channel.GetAttrAsBool("relative", false) ? effect_change_relative : effect_change_absolute;
    linear = channel.GetAttrAsBool("linear", false);
    return channel;
}

// An absolute channel writes the target's base; a relative one adds to it.
void Apply(EffectChangeMode mode, float value, float& base, float& add)
{
    if (mode == effect_change_absolute)
        base = value;
    else
        add += value;
}

} // namespace

void ParsePathData(const CXmlNode& node, const char* element, const char* x_attribute,
    const char* y_attribute, EffectChangeMode& mode, bool& linear, std::vector<core::point2<float>>& points)
{
    points.clear();
    const CXmlNode channel = ChannelNode(node, element, mode, linear);
    const CXmlNodeList list = channel.SelectNodes("Point");
    for (std::size_t i = 0; i < list.GetLength(); ++i)
        points.push_back(
            { list[i].GetAttrAsFloat(x_attribute, 0.0f), list[i].GetAttrAsFloat(y_attribute, 0.0f) });
}

void ParseSplineData(const CXmlNode& node, const char* element, const char* key_attribute,
    const char* value_attribute, const char* second_attribute, EffectChangeMode& mode, bool& linear,
    std::vector<float>& keys, std::vector<float>& values, std::vector<float>& second_values)
{
    keys.clear();
    values.clear();
    second_values.clear();
    const CXmlNode channel = ChannelNode(node, element, mode, linear);
    const bool second = second_attribute && *second_attribute;
    const CXmlNodeList list = channel.SelectNodes("Point");
    for (std::size_t i = 0; i < list.GetLength(); ++i) {
        keys.push_back(list[i].GetAttrAsFloat(key_attribute, 0.0f));
        values.push_back(list[i].GetAttrAsFloat(value_attribute, 0.0f));
        if (second)
            second_values.push_back(list[i].GetAttrAsFloat(second_attribute, 0.0f));
    }
}

CTransformEffect::CTransformEffect() = default;

CTransformEffect::CTransformEffect(const CXmlNode& node)
{
    Load(node);
}

CTransformEffect::CTransformEffect(const CTransformEffect& other)
    : AEffect(other)
    , _ani_mode(other._ani_mode)
    , _duration(other._duration)
    , _time(other._time)
    , _direction(other._direction)
    , _path_mode(other._path_mode)
    , _path(other._path)
    , _walk_curve(other._walk_curve)
    , _transparency_mode(other._transparency_mode)
    , _transparency_curve(other._transparency_curve)
    , _scale_mode(other._scale_mode)
    , _scale_w_curve(other._scale_w_curve)
    , _scale_h_curve(other._scale_h_curve)
    , _angle_mode(other._angle_mode)
    , _angle_curve(other._angle_curve)
    , _events(other._events)
    , _next_event(other._next_event)
{
}

std::shared_ptr<AEffect> CTransformEffect::Clone() const
{
    return std::make_shared<CTransformEffect>(*this);
}

void CTransformEffect::Load(const CXmlNode& node)
{
    _duration = node.GetAttrAsFloat("duration", 1.0f);
    _ani_mode = parsers::ParseAniMode(node.GetAttrAsString("ani_mode", ""));

    EffectChangeMode mode = effect_change_off;
    bool linear = false;
    std::vector<core::point2<float>> points;
    ParsePathData(node, "Path", "x", "y", mode, linear, points);
    if (points.empty())
        SetPath(mode);
    else
        SetPath(mode, points, linear);

    std::vector<float> keys;
    std::vector<float> values;
    std::vector<float> second;
    linear = false;
    ParseSplineData(node, "Walk", "t", "path", nullptr, mode, linear, keys, values, second);
    if (keys.empty())
        SetWalk();
    else
        SetWalk(keys, values, linear);

    linear = false;
    ParseSplineData(node, "Scale", "t", "w", "h", mode, linear, keys, values, second);
    SetScale(mode, keys, values, second, linear);
    linear = false;
    ParseSplineData(node, "Transparency", "t", "alpha", nullptr, mode, linear, keys, values, second);
    SetTransparency(mode, keys, values, linear);
    linear = false;
    ParseSplineData(node, "Rotation", "t", "angle", nullptr, mode, linear, keys, values, second);
    SetAngle(mode, keys, values, linear);

    _events.clear();
    const CXmlNodeList list = node.SelectFirstNode("Events").SelectNodes("Point");
    for (std::size_t i = 0; i < list.GetLength(); ++i) {
        const CXmlNode point = list[i];
        Event event;
        event.time = point.GetAttrAsFloat("t", 0.0f);
        int id = 0;
        std::string command;
        if (point.GetAttr("event", id, 0)) {
            event.kind = Event::local;
            event.id = id;
        } else if (point.GetAttr("global_event", id, 0)) {
            event.kind = Event::global;
            event.id = id;
        } else if (point.GetAttr("command", command, "") && command == "play_sound") {
            event.kind = Event::play_sound;
        }
        event.param = point.GetAttrAsString("param", "");
        event.param2 = point.GetAttrAsString("param2", "");
        _events.push_back(event);
    }
}

void CTransformEffect::TellTarget(int change_mask)
{
    if (_playing && _target)
        _target->OnEffectUpdate(true, true, change_mask);
}

void CTransformEffect::SetPath(
    EffectChangeMode mode, const std::vector<core::point2<float>>& points, bool linear)
{
    _path_mode = mode;
    if (!points.empty())
        _path.build(points, Builder(linear), k_path_step);
    TellTarget(change_move);
}

void CTransformEffect::SetPath(EffectChangeMode mode)
{
    if (mode == _path_mode)
        return;
    _path_mode = mode;
    TellTarget(change_move);
}

void CTransformEffect::SetWalk(const std::vector<float>& keys, const std::vector<float>& values, bool linear)
{
    _walk_curve.build(keys, values, Builder(linear));
    TellTarget(change_move);
}

void CTransformEffect::SetWalk()
{
    _walk_curve.build({ 0.0f, 1.0f }, { 0.0f, 1.0f }, &core::build_linear_spline);
}

void CTransformEffect::SetScale(EffectChangeMode mode, const std::vector<float>& keys,
    const std::vector<float>& x_values, const std::vector<float>& y_values, bool linear)
{
    _scale_mode = mode;
    _scale_w_curve.build(keys, x_values, Builder(linear));
    _scale_h_curve.build(keys, y_values, Builder(linear));
    TellTarget(change_scale);
}

void CTransformEffect::SetTransparency(
    EffectChangeMode mode, const std::vector<float>& keys, const std::vector<float>& values, bool linear)
{
    _transparency_mode = mode;
    _transparency_curve.build(keys, values, Builder(linear));
    TellTarget(change_transparency);
}

void CTransformEffect::SetAngle(
    EffectChangeMode mode, const std::vector<float>& keys, const std::vector<float>& values, bool linear)
{
    _angle_mode = mode;
    _angle_curve.build(keys, values, Builder(linear));
    TellTarget(change_rotation);
}

void CTransformEffect::DoAttach()
{
    if (_ani_mode & ani_autostart)
        Play();
}

void CTransformEffect::DoRewind(Where where)
{
    const bool backward = (_ani_mode & ani_backward) != 0;
    const auto last = static_cast<unsigned>(_events.size()) - 1u;
    if (where == where_start) {
        _time = backward ? PassLength() : 0.0f;
        _next_event = backward ? last : 0u;
        _direction = backward ? -1 : 1;
        return;
    }
    _time = backward ? 0.0f : PassLength();
    _next_event = backward ? 0u : last;
    if (_ani_mode & ani_pingpong)
        _direction = -_direction;
}

float CTransformEffect::PassLength() const
{
    // A pass of no length (or of a length that is no number) lasts an instant:
    // it ends at the first update, and nothing divides by zero.
    return _duration > k_min_pass ? _duration : k_min_pass;
}

void CTransformEffect::DoUpdate(float dt, int change_mask, EffectTargetSummator& sums)
{
    if (std::isfinite(dt))
        _time += static_cast<float>(_direction) * dt;
    const bool pingpong = (_ani_mode & ani_pingpong) != 0;
    const bool backward = (_ani_mode & ani_backward) != 0;
    const float length = PassLength();
    // Events are those of the pass that ran in this update, also when it turned
    // at its end: a ping-pong effect's event at the turning point fires too.
    const int pass_direction = _direction;
    bool finished = false;
    bool forward_end = false;
    if (dt > 0.0f) {
        if (_direction > 0 && !(_time < length)) {
            _time = length;
            forward_end = true;
            if (pingpong) {
                _direction = -1;
                finished = backward;
            } else {
                finished = true;
            }
        } else if (_direction < 0 && _time <= 0.0f) {
            _time = 0.0f;
            if (pingpong) {
                _direction = 1;
                finished = !backward;
            } else {
                finished = true;
            }
        }
    }
    const float t = _time / length;

    if ((change_mask & change_move) && _path_mode != effect_change_off) {
        const core::point2<float> p = _path(_walk_curve(t));
        sums.mask |= change_move;
        Apply(_path_mode, p.x, sums.base_x, sums.add_x);
        Apply(_path_mode, p.y, sums.base_y, sums.add_y);
    }
    if ((change_mask & change_transparency) && _transparency_mode != effect_change_off) {
        sums.mask |= change_transparency;
        Apply(_transparency_mode, _transparency_curve(t), sums.base_transparency, sums.add_transparency);
    }
    if ((change_mask & change_scale) && _scale_mode != effect_change_off) {
        sums.mask |= change_scale;
        Apply(_scale_mode, _scale_w_curve(t), sums.base_scale_x, sums.add_scale_x);
        Apply(_scale_mode, _scale_h_curve(t), sums.base_scale_y, sums.add_scale_y);
    }
    if ((change_mask & change_rotation) && _angle_mode != effect_change_off) {
        sums.mask |= change_rotation;
        Apply(_angle_mode, _angle_curve(t), sums.base_angle, sums.add_angle);
    }

    // An event's receiver may change the effect; the index is checked afresh
    // before each one, and each is delivered from a copy.
    while (_playing && _next_event < _events.size()) {
        const Event event = _events[_next_event];
        if (pass_direction > 0 ? t < event.time : t > event.time)
            break;
        _next_event += static_cast<unsigned>(pass_direction);
        Deliver(event);
    }

    if (finished && _playing && (_finish || !(_ani_mode & ani_loop))) {
        // This frame still shows the final values: the sums of the pass are kept
        // across the recalculation that stopping makes.
        const EffectTargetSummator kept = sums;
        const std::shared_ptr<AEffect> keep = weak_from_this().lock();
        Break();
        sums = kept;
        _time = forward_end ? 0.0f : length;
    }
}

void CTransformEffect::Deliver(const Event& event)
{
    switch (event.kind) {
    case Event::local:
        if (_target)
            _target->OnEffectEvent(event.id, event.param, event.param2);
        break;
    case Event::global:
        if (engine::observers.available())
            engine::observers->Broadcast(event.id, event.param, event.param2);
        break;
    case Event::play_sound:
        if (engine::media.available())
            engine::media->PlaySample(event.param.as_string());
        break;
    default:
        break;
    }
}

} // namespace quarn
