/*
 * A slider that maps positions along a track to an int between _min and _max. Init builds back,
 * fill, arrows and thumb from a description and fixes _track_start and _track_length, the line on
 * which the thumb's centre travels. Arrow presses step the value; presses on the back and drags
 * turn a coordinate into one through ValueAt. Both routes end in SetValue, which clamps, tells the
 * receiver, moves the thumb and then cuts the fill at the thumb's centre. _active_glyph is the
 * part being held, _hover_glyph the one under the pointer.
 */
#include "quarn/gui/gui_track_bar.h"

#include "quarn/gui/gui_glyph.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_node.h"
#include "rect_union.h"

#include <algorithm>
#include <limits>

namespace quarn {

namespace {

std::shared_ptr<CGuiGlyph> CloneGlyph(const std::shared_ptr<CGuiGlyph>& glyph)
{
    return glyph ? glyph->Clone() : nullptr;
}

core::point2<float> PointerPos()
{
    return kernel::mouse.available() ? kernel::mouse->GetPos() : core::point2<float>();
}

} // namespace

CGuiTrackBar::CGuiTrackBar(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
    const std::string kind = node.GetAttrAsString("kind", "");
    // A description found by kind wins; otherwise the node itself is parsed. The local own is
    // declared outside the if because desc may point to it while Init runs.
    const GuiTrackBarDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetTrackBar(kind.c_str());
    GuiTrackBarDesc own;
    if (!desc && parsers::ParseGuiTrackBarDesc(node, own))
        desc = &own;
    Init(desc, node);
    DesignModeInit(&node);
}

// Sprites and glyphs are cloned, so moving or resizing the copy leaves the source alone. _pressed,
// _active_glyph and _hover_glyph are left out, as they would tie the copy to the source's press
// and glyphs.
CGuiTrackBar::CGuiTrackBar(const CGuiTrackBar& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiTrackBar>(other)
    , _back(core::clone(other._back))
    , _fill(core::clone(other._fill))
    , _arrow1(CloneGlyph(other._arrow1))
    , _arrow2(CloneGlyph(other._arrow2))
    , _thumb(CloneGlyph(other._thumb))
    , _horizontal(other._horizontal)
    , _tiled(other._tiled)
    , _track_length(other._track_length)
    , _track_start(other._track_start)
    , _min(other._min)
    , _max(other._max)
    , _value(other._value)
    , _step(other._step)
    , _fill_tex_rect(other._fill_tex_rect)
    , _fill_size(other._fill_size)
{
}

CGuiTrackBar::~CGuiTrackBar() = default;

float CGuiTrackBar::ThumbLength() const
{
    if (!_thumb)
        return 0.0f;
    return _horizontal ? _thumb->GetWidth() : _thumb->GetHeight();
}

void CGuiTrackBar::Init(const GuiTrackBarDesc* desc, const CXmlNode& node)
{
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Track bar '%s': kind not set. Control ignored.", GetId().c_str());
        return;
    }
    // The description's size is used only when the node gives neither width nor height. Size and
    // _horizontal must be settled before CreateBack and the second arrow, which measure from the
    // bar's far end.
    if (GetWidth() == 0.0f && GetHeight() == 0.0f)
        SetSize(desc->width, desc->height);
    _horizontal = !desc->vertical;
    const float left = GetLeft();
    const float top = GetTop();
    if (desc->has_back)
        CreateBack(desc->back);
    if (desc->has_arrows) {
        const GuiTrackBarDesc::Arrow& a1 = desc->arrows[0];
        const GuiTrackBarDesc::Arrow& a2 = desc->arrows[1];
        _arrow1 = std::make_shared<CGuiGlyph>(
            &a1.glyph, left + a1.offset.x, top + a1.offset.y, nullptr, 0.0f, 0.0f);
        // The second arrow ends at the bar's end: placed once its size is known.
        _arrow2 = std::make_shared<CGuiGlyph>(&a2.glyph, left, top, nullptr, 0.0f, 0.0f);
        const float x2
            = _horizontal ? left + GetWidth() - _arrow2->GetWidth() + a2.offset.x : left + a2.offset.x;
        const float y2
            = _horizontal ? top + a2.offset.y : top + GetHeight() - _arrow2->GetHeight() + a2.offset.y;
        _arrow2->MoveTo(x2, y2);
    }
    if (desc->has_thumb) {
        const float x
            = _horizontal ? left + desc->thumb_margin[0] + desc->thumb_offset.x : left + desc->thumb_offset.x;
        const float y
            = _horizontal ? top + desc->thumb_offset.y : top + desc->thumb_margin[0] + desc->thumb_offset.y;
        _thumb = std::make_shared<CGuiGlyph>(&desc->thumb, x, y, nullptr, 0.0f, 0.0f);
    }
    float m1 = 0.0f;
    float m2 = 0.0f;
    if (desc->has_thumb) {
        m1 = desc->thumb_margin[0];
        m2 = desc->thumb_margin[1];
    } else if (desc->has_back) {
        m1 = desc->back.margin[0];
        m2 = desc->back.margin[1];
    }
    const float t = ThumbLength();
    // The track is the path of the thumb's centre, so half a thumb is lost at each end. Left 0,
    // width 200, margins of 10 and a thumb of 20 give a length of 160 and a start of 20: the
    // centre runs from 20 to 180.
    _track_length = (_horizontal ? GetWidth() : GetHeight()) - m1 - m2 - t;
    _track_start = (_horizontal ? left : top) + m1 + t / 2.0f;
    const CXmlNode value = node.SelectFirstNode("Value");
    if (value.IsValid()) {
        _min = value.GetAttrAsInt("min", 0);
        _max = value.GetAttrAsInt("max", 0);
        _step = value.GetAttrAsInt("step", 0);
    }
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->DesignModeHide();
    }
    UpdateFilledBack();
}

// Needs _horizontal and the control's size already set. A tiled back repeats the sprite between
// the margins and gets no fill; otherwise one sprite covers the whole span, and a fill may be laid
// over it.
void CGuiTrackBar::CreateBack(const GuiTrackBarDesc::Back& back)
{
    _tiled = back.tiled;
    _back.clear();
    if (!engine::rm::sprite_cache.available())
        return;
    const SpriteDesc& kind = engine::rm::sprite_cache->Get(back.sprite.c_str());
    const float start = (_horizontal ? GetLeft() : GetTop()) + back.margin[0];
    const float end = (_horizontal ? GetLeft() + GetWidth() : GetTop() + GetHeight()) - back.margin[1];
    if (_tiled) {
        // From 0 to 100 with tiles of 30, tiles start at 0, 30, 60 and 90. The last would reach
        // 120, so 20 is taken off and 10 remains.
        for (float at = start; at < end;) {
            const float x = _horizontal ? at + back.offset.x : GetLeft() + back.offset.x;
            const float y = _horizontal ? GetTop() + back.offset.y : at + back.offset.y;
            auto tile = std::make_shared<CSprite>(kind, x, y);
            const float size = _horizontal ? tile->GetWidth() : tile->GetHeight();
            if (!(size > 0.0f))
                break; // a tile of no size would never reach the end
            at += size;
            if (at > end) {
                // The last tile stops exactly at the end margin.
                const float excess = at - end;
                // Texture rectangle and size shrink by the same amount, so the cut tile is cropped
                // rather than squeezed.
                core::rect2<float> r = tile->GetTexRect();
                if (_horizontal) {
                    r.right -= excess;
                    tile->SetTexRect(r);
                    tile->Resize(-excess, 0.0f, true);
                } else {
                    r.bottom -= excess;
                    tile->SetTexRect(r);
                    tile->Resize(0.0f, -excess, true);
                }
            }
            _back.push_back(std::move(tile));
        }
        return;
    }
    const float x = _horizontal ? start + back.offset.x : GetLeft() + back.offset.x;
    const float y = _horizontal ? GetTop() + back.offset.y : start + back.offset.y;
    const float width = _horizontal ? end - start : 0.0f;
    const float height = _horizontal ? 0.0f : end - start;
    _back.push_back(std::make_shared<CSprite>(kind, x, y, width, height));
    if (!back.fill_sprite.empty()) {
        auto fill = std::make_shared<CSprite>(
            engine::rm::sprite_cache->Get(back.fill_sprite.c_str()), x, y, width, height);
        // The full texture rectangle and size are kept because UpdateFilledBack shrinks the
        // sprite: each cut is worked out from these, not from a fill already cut.
        _fill_tex_rect = fill->GetTexRect();
        _fill_size = { fill->GetWidth(), fill->GetHeight() };
        _fill.push_back(std::move(fill));
    }
}

// An unchanged value returns early, so a drag that stays within one value sends no events. If _min
// is above _max, the result is _min.
void CGuiTrackBar::SetValue(int value)
{
    value = std::max(std::min(value, _max), _min);
    if (value == _value)
        return;
    _value = value;
    // The receiver is called with _value already new but the thumb still in its old place. If it
    // sets another value here, the thumb still ends at the latest one, because UpdateThumb reads
    // _value afresh.
    if (GetEventReceiver())
        GetEventReceiver()->OnTrackBarChange(this);
    UpdateThumb();
    UpdateFilledBack();
}

// The reverse of UpdateThumb. With a start of 20, a length of 160 and a range of 0 to 10,
// coordinate 100 gives 5. The cast drops the fraction, so 115 gives 5.9 and also 5, and 10 is
// reached only at 180. Coordinates off the track give values outside the range, which SetValue
// clamps.
int CGuiTrackBar::ValueAt(float coordinate) const
{
    // A length of zero makes this an infinity or NaN. The negated tests below catch both before
    // the cast to int, which would be undefined for them.
    const double f = (static_cast<double>(coordinate) - _track_start) / _track_length;
    const double value = _min + f * (static_cast<double>(_max) - _min);
    // Off any bar a pointer can reach (or a bar of no length): the ends of int.
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

void CGuiTrackBar::StepBy(int direction)
{
    // In a wide type: a step from content may be as large as an int holds.
    const long long value = static_cast<long long>(_value) + static_cast<long long>(direction) * _step;
    // std::clamp needs a low bound no higher than the high one, hence the inner max for a range
    // given backwards. A value of 5, a step of 10 and a _max of 10 give 15, held to 10.
    SetValue(static_cast<int>(std::clamp<long long>(value, _min, std::max(_min, _max))));
}

void CGuiTrackBar::UpdateThumb()
{
    if (!_thumb)
        return;
    // An empty range keeps the thumb at the start.
    const float f = _max != _min ? static_cast<float>(_value - _min) / static_cast<float>(_max - _min) : 0.0f;
    const float p = _track_start + f * _track_length - ThumbLength() / 2.0f;
    if (_horizontal)
        _thumb->MoveTo(p, GetTop());
    else
        _thumb->MoveTo(GetLeft(), p);
}

void CGuiTrackBar::UpdateFilledBack()
{
    // The cut follows the thumb's centre, so without a thumb the fill keeps its full length.
    if (_fill.empty() || !_thumb)
        return;
    CSprite& fill = *_fill.front();
    core::rect2<float> r = _fill_tex_rect;
    if (_horizontal) {
        const float centre = _thumb->GetLeft() + _thumb->GetWidth() / 2.0f;
        // The share is measured from the fill's own start: a fill at 10, 180 wide, with the
        // thumb's centre at 100 gives 0.5, so half the texture is shown over a width of 90. A
        // centre outside the fill is clamped to its ends.
        const float f = _fill_size.width > 0.0f
            ? std::clamp((centre - fill.GetX()) / _fill_size.width, 0.0f, 1.0f)
            : 0.0f;
        r.right = r.left + f * (_fill_tex_rect.right - _fill_tex_rect.left);
        fill.SetTexRect(r);
        fill.Resize(f * _fill_size.width, fill.GetHeight());
        fill.SetVisible(r.right - r.left > 0.0f);
    } else {
        // As the horizontal bar along y: from the groove's top down to the thumb's centre.
        const float centre = _thumb->GetTop() + _thumb->GetHeight() / 2.0f;
        const float f = _fill_size.height > 0.0f
            ? std::clamp((centre - fill.GetY()) / _fill_size.height, 0.0f, 1.0f)
            : 0.0f;
        r.bottom = r.top + f * (_fill_tex_rect.bottom - _fill_tex_rect.top);
        fill.SetTexRect(r);
        fill.Resize(fill.GetWidth(), f * _fill_size.height);
        fill.SetVisible(r.bottom - r.top > 0.0f);
    }
}

void CGuiTrackBar::UpdateHoverGlyph(const core::point2<float>& point)
{
    std::shared_ptr<CGuiGlyph> candidate;
    // Parts are tried in the reverse of drawing order, so the one on top wins. While the button is
    // down only the held part can be hovered, so dragging across an arrow does not affect it.
    if (!_pressed) {
        for (const std::shared_ptr<CGuiGlyph>* glyph : { &_thumb, &_arrow2, &_arrow1 }) {
            if (*glyph && (*glyph)->Contains(point)) {
                candidate = *glyph;
                break;
            }
        }
    } else if (_active_glyph && _active_glyph->Contains(point)) {
        candidate = _active_glyph;
    }
    if (candidate == _hover_glyph)
        return;
    if (_hover_glyph)
        _hover_glyph->LeaveMouse();
    _hover_glyph = candidate;
    if (_hover_glyph)
        _hover_glyph->EnterMouse();
}

void CGuiTrackBar::DoEnterMouse()
{
    UpdateHoverGlyph(PointerPos());
    CGuiControl::DoEnterMouse();
}

void CGuiTrackBar::DoLeaveMouse()
{
    if (_hover_glyph) {
        _hover_glyph->LeaveMouse();
        _hover_glyph.reset();
    }
    CGuiControl::DoLeaveMouse();
}

void CGuiTrackBar::DoPressMainButton()
{
    _pressed = true;
    const core::point2<float> at = PointerPos();
    if (_arrow1 && _arrow1->Contains(at)) {
        _active_glyph = _arrow1;
        StepBy(-1);
    } else if (_arrow2 && _arrow2->Contains(at)) {
        _active_glyph = _arrow2;
        StepBy(1);
    } else if (_thumb && _thumb->Contains(at)) {
        _active_glyph = _thumb;
    } else if (!_back.empty() && _track_length != 0.0f) {
        // A press on the back jumps to that spot and then holds the thumb, so the same press can
        // go on as a drag. The length is tested first because ValueAt divides by it.
        SetValue(ValueAt(Along(at)));
        _active_glyph = _thumb;
    }
    if (_active_glyph)
        _active_glyph->Press(true, false);
}

void CGuiTrackBar::DoMoveMouse(const core::point2<float>& position, const core::vector2f&)
{
    // A held arrow does not drag. On a bar without a thumb both pointers are null after a press on
    // the back, so the comparison holds and the value still follows the pointer.
    if (_active_glyph == _thumb && _pressed && _track_length != 0.0f)
        SetValue(ValueAt(Along(position)));
    UpdateHoverGlyph(position);
}

void CGuiTrackBar::DoReleaseMainButton()
{
    _pressed = false;
    if (_active_glyph) {
        _active_glyph->Press(false, false);
        _active_glyph.reset();
    }
}

// Losing the lock ends the press as a release does; otherwise _pressed would stay set and later
// moves could go on dragging.
void CGuiTrackBar::DoLoseLock()
{
    DoReleaseMainButton();
}

// The hit area is the sprites and glyphs, not the control's rectangle. The fill needs no test, as
// it is created at the back's own position and size.
bool CGuiTrackBar::DoContains(float x, float y) const
{
    for (const std::shared_ptr<CSprite>& sprite : _back) {
        if (sprite->Contains(x, y, 0))
            return true;
    }
    for (const CGuiGlyph* glyph : { _arrow2.get(), _arrow1.get(), _thumb.get() }) {
        if (glyph && glyph->Contains(x, y))
            return true;
    }
    return false;
}

bool CGuiTrackBar::DoMove(float& x, float& y)
{
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    for (const std::shared_ptr<CSprite>& sprite : _back)
        sprite->MoveBy(dx, dy);
    for (const std::shared_ptr<CSprite>& sprite : _fill)
        sprite->MoveBy(dx, dy);
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->MoveTo(glyph->GetLeft() + dx, glyph->GetTop() + dy);
    }
    // The start is an absolute coordinate, so it moves with the bar: 20 becomes 70 after a shift
    // of 50. Without this ValueAt and UpdateThumb would work from the old place.
    _track_start += _horizontal ? dx : dy;
    return true;
}

void CGuiTrackBar::DoEnable()
{
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->Enable();
    }
}

void CGuiTrackBar::DoDisable()
{
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->Disable();
    }
}

bool CGuiTrackBar::DoUpdate(float dt)
{
    for (const std::shared_ptr<CSprite>& sprite : _back)
        sprite->Update(dt);
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->Update(dt);
    }
    for (const std::shared_ptr<CSprite>& sprite : _fill)
        sprite->Update(dt);
    return true;
}

// The thumb is drawn last and so lies on top; the search order in UpdateHoverGlyph depends on
// this.
void CGuiTrackBar::DoRender()
{
    for (const std::shared_ptr<CSprite>& sprite : _back)
        sprite->Render();
    for (const std::shared_ptr<CSprite>& sprite : _fill)
        sprite->Render();
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->Render();
    }
}

void CGuiTrackBar::DoPrecacheResources()
{
    for (const std::shared_ptr<CSprite>& sprite : _back)
        sprite->PrecacheResources();
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->PrecacheResources();
    }
}

void CGuiTrackBar::DoDiscardResources()
{
    for (const std::shared_ptr<CSprite>& sprite : _back)
        sprite->DiscardResources();
    for (CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            glyph->DiscardResources();
    }
}

std::shared_ptr<AWidget> CGuiTrackBar::DoClone() const
{
    return std::make_shared<CGuiTrackBar>(*this);
}

std::string CGuiTrackBar::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("trackbar", node, "kind");
}

core::rect2<float> CGuiTrackBar::DesignModeGetRect() const
{
    CRectUnion r;
    for (const std::shared_ptr<CSprite>& sprite : _back)
        r.Add(sprite->GetBounds());
    for (const CGuiGlyph* glyph : { _arrow1.get(), _arrow2.get(), _thumb.get() }) {
        if (glyph)
            r.Add(glyph->DesignModeGetRect());
    }
    return r.Get();
}

} // namespace quarn
