/*
 * Builds a two-state control from up to three pieces: a box sprite, a check mark sprite drawn
 * while the state is on, and an optional text label. The look comes from a cached description
 * named by the node, or from the node itself. A press arms the control, a release over it flips
 * the state through SetChecked, which tells the receiver, and losing the lock disarms it. Pieces
 * may be null, so the drawing, moving and hit-test code checks them first.
 */
#include "quarn/gui/gui_check_box.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/xml_node.h"
#include "rect_union.h"

namespace quarn {

namespace {

// The caption stands this far right of the box.
constexpr float k_caption_gap = 5.0f;

// An empty sample name means no sound, and a missing media system is passed over silently.
void Play(const std::string& sample)
{
    if (!sample.empty() && engine::media.available())
        engine::media->PlaySample(sample);
}

} // namespace

CGuiCheckBox::CGuiCheckBox(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
    // A kind that the cache does not yield falls through to a description parsed from the node; if
    // that fails too, desc stays null and Init logs an error. desc may point to the local own, so
    // it must not be kept past this constructor.
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiCheckBoxDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetCheckBox(kind.c_str());
    GuiCheckBoxDesc own;
    if (!desc && parsers::ParseGuiCheckBoxDesc(node, own))
        desc = &own;
    Init(desc, node);
    DesignModeInit(&node);
}

// The pieces are cloned because DoMove shifts them by a difference: a piece shared with the source
// would move for both. A press in progress is not taken over from the source.
CGuiCheckBox::CGuiCheckBox(const CGuiCheckBox& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiCheckBox>(other)
    , _checked(other._checked)
    , _box(core::clone(other._box))
    , _check(core::clone(other._check))
    , _caption(core::clone(other._caption))
    , _hover_sound(other._hover_sound)
    , _press_sound(other._press_sound)
{
}

CGuiCheckBox::~CGuiCheckBox() = default;

void CGuiCheckBox::Init(const GuiCheckBoxDesc* desc, const CXmlNode& node)
{
    // With no description the pieces stay null: nothing is drawn and DoContains gives false.
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Check box '%s': kind not set. Control ignored.", GetId().c_str());
        return;
    }
    if (engine::rm::sprite_cache.available()) {
        ISpriteCache& sprites = *engine::rm::sprite_cache.get();
        _box = std::make_shared<CSprite>(sprites.Get(desc->box_sprite.c_str()),
            GetLeft() + desc->box_offset.x, GetTop() + desc->box_offset.y, desc->box_width, desc->box_height);
        _check = std::make_shared<CSprite>(sprites.Get(desc->check_sprite.c_str()),
            GetLeft() + desc->check_offset.x, GetTop() + desc->check_offset.y, desc->check_width,
            desc->check_height);
    }
    _hover_sound = desc->hover_sound;
    _press_sound = desc->pressed_sound;
    const CXmlNode caption = node.SelectFirstNode("Caption");
    if (caption.IsValid()) {
        GuiLabelDesc label;
        parsers::ParseGuiLabelDesc(caption, label);
        const core::vector2f offset = caption.GetAttrAsVectorFloat("offset", core::vector2f());
        _caption.reset(CreateLabel(label, 0.0f, 0.0f));
        if (_caption) {
            // With left 100, box width 20, no offset and a bound starting at -3, the shift is 100
            // + 20 + 5 + 3 = 128, which puts the bound's left edge at 125. Vertically the caption
            // is centred on the box's height. Without a box, both its measures count as 0.
            const float box_width = _box ? _box->GetWidth() : 0.0f;
            const float box_height = _box ? _box->GetHeight() : 0.0f;
            const core::rect2<float> bound = _caption->GetBound();
            const float height = bound.bottom - bound.top;
            // The label's bound may start off its position (alignment): place the bound.
            _caption->MoveBy(GetLeft() + box_width + k_caption_gap + offset.x - bound.left,
                GetTop() + offset.y + (box_height - height) / 2.0f - bound.top);
        }
    }
}

void CGuiCheckBox::SetChecked(bool checked)
{
    if (checked == _checked)
        return;
    // Stored before the event, so the receiver reads the new state, and a nested call with the
    // same value stops at the test above.
    _checked = checked;
    if (GetEventReceiver())
        GetEventReceiver()->OnCheckBoxChange(this);
}

void CGuiCheckBox::DoEnterMouse()
{
    Play(_hover_sound);
    // The base call is what passes the enter event to the receiver.
    CGuiControl::DoEnterMouse();
}

void CGuiCheckBox::DoPressMainButton()
{
    Play(_press_sound);
    _pressed = true;
}

void CGuiCheckBox::DoReleaseMainButton()
{
    // A press that began elsewhere, or a pointer dragged off before release, leaves the state
    // alone. _pressed is cleared in DoLoseLock, not here.
    if (_pressed && IsPointerOver())
        SetChecked(!_checked);
}

void CGuiCheckBox::DoLoseLock()
{
    _pressed = false;
}

bool CGuiCheckBox::DoContains(float x, float y) const
{
    // The box alone is tested; the caption and the check mark do not widen the area.
    return _box && _box->Contains(x, y, static_cast<std::uint32_t>(GetMouseTransparency()));
}

bool CGuiCheckBox::DoMove(float& x, float& y)
{
    // GetLeft and GetTop still give the old position here, so the difference carries each piece
    // along and keeps its own offset.
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    if (_box)
        _box->MoveBy(dx, dy);
    if (_check)
        _check->MoveBy(dx, dy);
    if (_caption)
        _caption->MoveBy(dx, dy);
    return true;
}

bool CGuiCheckBox::DoUpdate(float dt)
{
    if (_box)
        _box->Update(dt);
    if (_caption)
        _caption->Update(dt);
    // The check mark gets no time while it is hidden.
    if (_check && _checked)
        _check->Update(dt);
    return true;
}

void CGuiCheckBox::DoRender()
{
    if (_box)
        _box->Render();
    if (_caption)
        _caption->Render();
    if (_check && _checked)
        _check->Render();
}

void CGuiCheckBox::DoPrecacheResources()
{
    if (_box)
        _box->PrecacheResources();
    if (_check)
        _check->PrecacheResources();
}

void CGuiCheckBox::DoDiscardResources()
{
    if (_box)
        _box->DiscardResources();
    if (_check)
        _check->DiscardResources();
}

std::shared_ptr<AWidget> CGuiCheckBox::DoClone() const
{
    return std::make_shared<CGuiCheckBox>(*this);
}

std::string CGuiCheckBox::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("checkbox", node, "kind");
}

core::rect2<float> CGuiCheckBox::DesignModeGetRect() const
{
    CRectUnion r;
    if (_box)
        r.Add(_box->GetBounds());
    // Counted even while unchecked, so the rectangle does not change with the state.
    if (_check)
        r.Add(_check->GetBounds());
    if (_caption)
        r.Add(_caption->GetBound());
    return r.Get();
}

} // namespace quarn
