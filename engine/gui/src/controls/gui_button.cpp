/*
 * Builds a button out of optional parts, a panel, a glyph and two captions, and recolours it as
 * its state changes. The button owns the parts and does not attach them to a container, so it
 * passes moves, updates and drawing on to them itself. Init reads the kind's description and fills
 * a colour table each for the glyph and the captions, indexed by button state. DoSetBtnState then
 * sets the new colour at once or starts a fade, which DoUpdate carries on until the colour is
 * reached.
 */
#include "quarn/gui/gui_button.h"

#include "quarn/core/argb.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>

namespace quarn {

namespace {

// XML writes AARRGGBB; labels and sprites keep 0xAABBGGRR.
std::uint32_t SwapRedBlue(std::uint32_t color)
{
    // Alpha and green stay where they are while the other two bytes trade places: 0xFF112233
    // becomes 0xFF332211. Zero stays zero, so a colour left out still reads as unset in
    // FillColors.
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

// normal, hover, pressed, disabled from a label's own colour and the kind's picks.
void FillColors(std::uint32_t (&colors)[4], std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed,
    std::uint32_t disabled)
{
    // A pick of 0 means none was given: hover and pressed then take the label's own colour,
    // disabled the built-in one. With normal 0xFFFFFFFF, hover 0 and pressed 0xFF0000FF, hover
    // becomes 0xFFFFFFFF and pressed stays 0xFF0000FF.
    colors[button_normal] = normal;
    colors[button_hover] = hover ? hover : normal;
    colors[button_pressed] = pressed ? pressed : normal;
    colors[button_disabled] = disabled ? disabled : GuiButtonDesc::default_disabled_color;
}

} // namespace

CGuiButton::CGuiButton(const CXmlNode& node, IGuiEventReceiver* receiver)
    : AGuiBaseButton(node, receiver)
{
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiButtonDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetButton(kind.c_str());
    GuiButtonDesc own;
    if (desc) {
        int threshold = 0;
        if (node.GetAttr("mouse_transparency", threshold, 0)) {
            if (threshold != desc->glyph.mouse_transparency) {
                // The description belongs to the cache, so the node's own threshold goes into a
                // copy and other buttons of the kind keep theirs.
                own = *desc;
                own.glyph.mouse_transparency = threshold;
                desc = &own;
            }
        }
        // The node goes along so that its Caption can override the kind's.
        Init(desc, &node);
    } else {
        // With no kind, or one the cache does not have, the node itself is read as the
        // description.
        parsers::ParseGuiButtonDesc(node, own);
        Init(&own, nullptr);
    }
    DesignModeInit(&node);
}

CGuiButton::CGuiButton(
    const GuiButtonDesc* desc, float x, float y, const core::ustring& caption, IGuiEventReceiver* receiver)
    : AGuiBaseButton(desc, x, y, receiver)
{
    // Init runs in this constructor, not in the base one: a virtual call made while the base is
    // being built would not reach this class's DoSetBtnState.
    Init(desc, nullptr);
    // A description without a caption leaves no label to format, and the text is dropped.
    if (_caption && !caption.empty())
        _caption->SetFormat(caption);
    DesignModeInit(nullptr);
}

// Each part is cloned, so that the copy moves and recolours its own; a missing part stays missing.
CGuiButton::CGuiButton(const CGuiButton& other)
    : AGuiBaseButton(other)
    , GuiControlCreator<CGuiButton>(other)
    , _panel(other._panel ? other._panel->Clone() : nullptr)
    , _glyph(other._glyph ? other._glyph->Clone() : nullptr)
    , _caption(core::clone(other._caption))
    , _caption2(core::clone(other._caption2))
    , _color_ani_steps(other._color_ani_steps)
    , _color_ani_counter(other._color_ani_counter)
    , _glyph_color_from(other._glyph_color_from)
    , _caption_color_from(other._caption_color_from)
{
    std::copy(std::begin(other._glyph_colors), std::end(other._glyph_colors), std::begin(_glyph_colors));
    std::copy(
        std::begin(other._caption_colors), std::end(other._caption_colors), std::begin(_caption_colors));
    std::copy(
        std::begin(other._caption2_colors), std::end(other._caption2_colors), std::begin(_caption2_colors));
    SetBtnState(IsEnabled() ? button_normal : button_disabled);
}

CGuiButton::~CGuiButton() = default;

void CGuiButton::Init(const GuiButtonDesc* desc, const CXmlNode* node)
{
    // Comes first because the base may take the size from the kind, and the panel and glyph below
    // are made with that size. Without a description the button is left with no parts.
    if (!AGuiBaseButton::Init(desc))
        return;
    const float left = GetLeft();
    const float top = GetTop();
    if (desc->has_panel)
        _panel = std::make_shared<CGuiPanel>(
            &desc->panel, left + desc->panel_offset.x, top + desc->panel_offset.y, GetWidth(), GetHeight());
    if (desc->has_glyph) {
        _glyph = std::make_shared<CGuiGlyph>(&desc->glyph, left + desc->glyph_offset.x,
            top + desc->glyph_offset.y, GetEventReceiver(), GetWidth(), GetHeight());
        // Needs the state values to run without gaps from normal to disabled, as they also index
        // the table.
        for (int s = button_normal; s <= button_disabled; ++s)
            _glyph_colors[s] = _glyph->GetColor(static_cast<ButtonState>(s));
    }

    const CXmlNode caption_node = node ? node->SelectFirstNode("Caption") : CXmlNode();
    std::uint32_t hover = 0;
    std::uint32_t pressed = 0;
    std::uint32_t disabled = GuiButtonDesc::default_disabled_color;
    if (caption_node.IsValid()) {
        // The kind's label is the starting point that the Caption node is parsed over.
        GuiLabelDesc label = desc->caption;
        parsers::ParseGuiLabelDesc(caption_node, label);
        const core::vector2f offset = caption_node.GetAttrAsVectorFloat("offset", desc->caption_offset);
        const CXmlNode color = caption_node.SelectFirstNode("Color");
        // A Color node replaces the kind's picks as a whole: if it gives hover alone, pressed is 0
        // and falls back to the label's own colour, not to the kind's pressed colour.
        if (color.IsValid()) {
            hover = SwapRedBlue(static_cast<std::uint32_t>(color.GetAttrAsHex("hover", 0)));
            pressed = SwapRedBlue(static_cast<std::uint32_t>(color.GetAttrAsHex("pressed", 0)));
            disabled = SwapRedBlue(static_cast<std::uint32_t>(
                color.GetAttrAsHex("disabled", static_cast<int>(GuiButtonDesc::default_disabled_color))));
        } else if (desc->has_caption) {
            hover = desc->caption_hover_color;
            pressed = desc->caption_pressed_color;
            disabled = desc->caption_disabled_color;
        }
        _caption.reset(CreateLabel(label, left + offset.x, top + offset.y));
    } else if (desc->has_caption) {
        hover = desc->caption_hover_color;
        pressed = desc->caption_pressed_color;
        disabled = desc->caption_disabled_color;
        _caption.reset(
            CreateLabel(desc->caption, left + desc->caption_offset.x, top + desc->caption_offset.y));
    }
    if (_caption)
        FillColors(_caption_colors, _caption->GetColor(), hover, pressed, disabled);

    if (desc->has_caption2) {
        _caption2.reset(
            CreateLabel(desc->caption2, left + desc->caption2_offset.x, top + desc->caption2_offset.y));
        if (_caption2)
            FillColors(_caption2_colors, _caption2->GetColor(), desc->caption2_hover_color,
                desc->caption2_pressed_color, desc->caption2_disabled_color);
    }
    _color_ani_steps = desc->color_ani_steps;
    SetBtnState(IsEnabled() ? button_normal : button_disabled);
}

// The colour after steps - counter parts of the way: with 4 steps, counter 3 gives a quarter of
// the way and counter 2 half. steps must not be 0; DoUpdate gets here only while a fade runs, and
// a fade starts only with at least 1 step. Clamping keeps rounding from pushing a channel out of 0
// to 1.
std::uint32_t CGuiButton::GetTransitColor(std::uint32_t from, std::uint32_t to, int counter, int steps)
{
    core::argb a;
    a.Set(from);
    core::argb b;
    b.Set(to);
    const float k = static_cast<float>(steps - counter);
    core::argb mix = a + (b - a) / static_cast<float>(steps) * k;
    mix.a = std::clamp(mix.a, 0.0f, 1.0f);
    mix.r = std::clamp(mix.r, 0.0f, 1.0f);
    mix.g = std::clamp(mix.g, 0.0f, 1.0f);
    mix.b = std::clamp(mix.b, 0.0f, 1.0f);
    return mix.Get();
}

void CGuiButton::SetGlyphSpriteColor(std::uint32_t color)
{
    if (_glyph && _glyph->GetSprite())
        _glyph->GetSprite()->SetColor(color);
}

void CGuiButton::DoSetBtnState(ButtonState state)
{
    const std::size_t s = Index(state);
    if (_caption) {
        if (_color_ani_steps < 1) {
            _caption->SetColor(_caption_colors[s]);
        } else if (_caption->GetColor() != _caption_colors[s]) {
            // Starting from the label's present colour lets a state change in the middle of a fade
            // go on without a jump.
            _caption_color_from = _caption->GetColor();
            _color_ani_counter = _color_ani_steps;
        }
    }
    // The second caption takes no part in the fade and switches at once.
    if (_caption2)
        _caption2->SetColor(_caption2_colors[s]);
    if (_glyph) {
        // Read before the glyph takes the new state; a fade puts this colour back on the sprite
        // and moves on from it.
        _glyph_color_from = _glyph->GetColor();
        _glyph->SetBtnState(state);
        if (_color_ani_steps < 1) {
            SetGlyphSpriteColor(_glyph_colors[s]);
        } else if (_glyph_color_from != _glyph_colors[s]) {
            SetGlyphSpriteColor(_glyph_color_from);
            _color_ani_counter = _color_ani_steps;
        }
    }
}

bool CGuiButton::DoContains(float x, float y) const
{
    // With a glyph, its hit test decides alone, even for points inside the button's rectangle.
    // Without one the rectangle counts, all four edges included.
    if (_glyph)
        return _glyph->Contains(x, y);
    return x >= GetLeft() && x <= GetLeft() + GetWidth() && y >= GetTop() && y <= GetTop() + GetHeight();
}

bool CGuiButton::DoMove(float& x, float& y)
{
    // GetLeft and GetTop still give the old place here, so the difference is how far each part has
    // to go, and its offset from the corner is kept.
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    if (_panel)
        _panel->MoveTo(_panel->GetLeft() + dx, _panel->GetTop() + dy);
    if (_glyph)
        _glyph->MoveTo(_glyph->GetLeft() + dx, _glyph->GetTop() + dy);
    if (_caption)
        _caption->MoveBy(dx, dy);
    if (_caption2)
        _caption2->MoveBy(dx, dy);
    return true;
}

bool CGuiButton::DoUpdate(float dt)
{
    // The counter drops once per update whatever dt is, so a fade lasts a number of updates, not a
    // time. With 4 steps the updates see 3 and 2, which mix, then 1, which sets the final colour,
    // and 0, which sets it again.
    if (_color_ani_counter != 0) {
        --_color_ani_counter;
        const std::size_t s = Index(GetBtnState());
        if (_color_ani_counter < 2) {
            if (_caption)
                _caption->SetColor(_caption_colors[s]);
            SetGlyphSpriteColor(_glyph_colors[s]);
        } else {
            if (_caption)
                _caption->SetColor(GetTransitColor(
                    _caption_color_from, _caption_colors[s], _color_ani_counter, _color_ani_steps));
            SetGlyphSpriteColor(
                GetTransitColor(_glyph_color_from, _glyph_colors[s], _color_ani_counter, _color_ani_steps));
        }
    }
    if (_panel)
        _panel->Update(dt);
    if (_glyph)
        _glyph->Update(dt);
    if (_caption)
        _caption->Update(dt);
    if (_caption2)
        _caption2->Update(dt);
    return true;
}

void CGuiButton::DoRender()
{
    // Drawn from back to front: the panel lies under the glyph, and the captions come on top.
    if (_panel)
        _panel->Render();
    if (_glyph)
        _glyph->Render();
    if (_caption)
        _caption->Render();
    if (_caption2)
        _caption2->Render();
}

void CGuiButton::DoPrecacheResources()
{
    if (_glyph)
        _glyph->PrecacheResources();
    if (_panel)
        _panel->PrecacheResources();
    // Qualified because the widget's own PrecacheResources hides the free function of that name
    // inside the class.
    quarn::PrecacheResources(_caption);
}

void CGuiButton::DoDiscardResources()
{
    if (_glyph)
        _glyph->DiscardResources();
    if (_panel)
        _panel->DiscardResources();
    quarn::DiscardResources(_caption);
}

std::shared_ptr<AWidget> CGuiButton::DoClone() const
{
    return std::make_shared<CGuiButton>(*this);
}

std::string CGuiButton::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("glyph", node, "kind");
}

} // namespace quarn
