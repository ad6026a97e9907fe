/*
 * Draws a button as a single picture chosen by its state. Init makes a sprite for each look named
 * in the description, and DoSetBtnState points _sprite at the one for the current state; updating,
 * drawing and hit tests then go through _sprite. Hover and pressed may share the normal sprite,
 * and the disabled look may be made on first use, so the sprite members are not always separate
 * objects. A focus sprite, if there is one, is drawn over the picture while the control has focus.
 */
#include "quarn/gui/gui_glyph.h"

#include "quarn/objects/clone.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

namespace {

// Returned by both GetColor methods when there is no sprite to ask. A sprite's own colour may
// equal it, so it is no proof that the sprite is missing.
constexpr std::uint32_t k_no_color = 0xFFFFFFFFu;

} // namespace

CGuiGlyph::CGuiGlyph(const CXmlNode& node, IGuiEventReceiver* receiver)
    : AGuiBaseButton(node, receiver)
{
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiGlyphDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetGlyph(kind.c_str());
    GuiGlyphDesc own;
    if (desc) {
        int threshold = 0;
        if (node.GetAttr("mouse_transparency", threshold, 0)) {
            // The cached description is const and serves the whole kind, so a differing threshold
            // goes into a local copy. With 10 in the cache and 50 on the node, this glyph gets 50
            // and the cache entry keeps 10.
            if (threshold != desc->mouse_transparency) {
                own = *desc;
                own.mouse_transparency = threshold;
                desc = &own;
            }
        }
    } else if (parsers::ParseGuiGlyphDesc(node, own)) {
        desc = &own;
    }
    Init(desc);
    DesignModeInit(&node);
}

CGuiGlyph::CGuiGlyph(
    const GuiGlyphDesc* desc, float x, float y, IGuiEventReceiver* receiver, float width, float height)
    : AGuiBaseButton(desc, x, y, receiver)
{
    // The size must be set before Init, because MakeSprite reads it for each sprite.
    SetSize(width, height);
    Init(desc);
    DesignModeInit(nullptr);
}

// Each member is cloned on its own, so a hover or pressed look that shared the source's normal
// sprite becomes a separate object in the copy.
CGuiGlyph::CGuiGlyph(const CGuiGlyph& other)
    : AGuiBaseButton(other)
    , GuiControlCreator<CGuiGlyph>(other)
    , _normal_sprite(core::clone(other._normal_sprite))
    , _hover_sprite(core::clone(other._hover_sprite))
    , _pressed_sprite(core::clone(other._pressed_sprite))
    , _disabled_sprite(core::clone(other._disabled_sprite))
    , _focus_sprite(core::clone(other._focus_sprite))
{
    // The copy shows its own sprite of the state the source shows.
    if (other._sprite == other._hover_sprite)
        _sprite = _hover_sprite;
    else if (other._sprite == other._pressed_sprite)
        _sprite = _pressed_sprite;
    else if (other._sprite && other._sprite == other._disabled_sprite)
        _sprite = _disabled_sprite;
    else if (other._sprite)
        _sprite = _normal_sprite;
}

CGuiGlyph::~CGuiGlyph() = default;

// An empty alias gives null, which Init treats as a look that was not supplied.
std::shared_ptr<CSprite> CGuiGlyph::MakeSprite(const std::string& alias) const
{
    if (alias.empty() || !engine::rm::sprite_cache.available())
        return nullptr;
    return std::make_shared<CSprite>(
        engine::rm::sprite_cache->Get(alias.c_str()), GetLeft(), GetTop(), GetWidth(), GetHeight(), 0.0f);
}

void CGuiGlyph::Init(const GuiGlyphDesc* desc)
{
    if (!AGuiBaseButton::Init(desc))
        return;
    SetMouseTransparency(desc->mouse_transparency);
    _normal_sprite = MakeSprite(desc->normal_sprite);
    _hover_sprite = MakeSprite(desc->hover_sprite);
    // Not a clone: both members then hold the same sprite. The disabled look gets no such fallback
    // here; DoSetBtnState makes it when first needed.
    if (!_hover_sprite)
        _hover_sprite = _normal_sprite;
    _pressed_sprite = MakeSprite(desc->pressed_sprite);
    if (!_pressed_sprite)
        _pressed_sprite = _normal_sprite;
    _disabled_sprite = MakeSprite(desc->disabled_sprite);
    _focus_sprite = MakeSprite(desc->focus_sprite);
    // A glyph of no size takes its picture's.
    if (GetWidth() == 0.0f && GetHeight() == 0.0f && _normal_sprite)
        SetSize(_normal_sprite->GetWidth(), _normal_sprite->GetHeight());
    // Comes last, as setting the state picks among the sprites made above.
    SetBtnState(IsEnabled() ? button_normal : button_disabled);
}

std::shared_ptr<CGuiGlyph> CGuiGlyph::Clone() const
{
    return std::dynamic_pointer_cast<CGuiGlyph>(AWidget::Clone());
}

std::uint32_t CGuiGlyph::GetColor(ButtonState state) const
{
    CSprite* sprite = nullptr;
    switch (state) {
    case button_normal:
        sprite = _normal_sprite.get();
        break;
    case button_hover:
        sprite = _hover_sprite.get();
        break;
    case button_pressed:
        sprite = _pressed_sprite.get();
        break;
    case button_disabled:
        // The grey copy may not have been made yet, so the normal sprite answers for it.
        sprite = _disabled_sprite ? _disabled_sprite.get() : _normal_sprite.get();
        break;
    default:
        break;
    }
    if (!sprite)
        return k_no_color;
    sprite->UpdateVerticeAlphas();
    return sprite->GetColor();
}

std::uint32_t CGuiGlyph::GetColor() const
{
    if (!_sprite)
        return k_no_color;
    _sprite->UpdateVerticeAlphas();
    return _sprite->GetColor();
}

void CGuiGlyph::DoSetBtnState(ButtonState state)
{
    switch (state) {
    case button_hover:
        _sprite = _hover_sprite;
        break;
    case button_pressed:
        _sprite = _pressed_sprite;
        break;
    case button_disabled:
        if (!_disabled_sprite && _normal_sprite) {
            // A grey copy of the normal look, made once; without a grey texture it
            // draws its vertex colours only.
            _disabled_sprite = core::clone(_normal_sprite);
            texture_handle gray;
            if (engine::rm::texture_cache.available() && _normal_sprite->GetTexture())
                gray = engine::rm::texture_cache->GetGrayed(_normal_sprite->GetTexture());
            _disabled_sprite->SetTexture(gray);
        }
        _sprite = _disabled_sprite;
        break;
    default:
        _sprite = _normal_sprite;
        break;
    }
    // Setting a state starts the chosen sprite's animation, even when that sprite is already the
    // one shown, as happens when hover falls back to normal.
    if (_sprite) {
        if (CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation()) {
            animation->Start();
        }
    }
}

bool CGuiGlyph::DoContains(float x, float y) const
{
    // The hit area is that of the picture now shown, so it may change with the state.
    return _sprite && _sprite->Contains(x, y, static_cast<std::uint32_t>(GetMouseTransparency()));
}

bool CGuiGlyph::DoMove(float& x, float& y)
{
    // The hidden sprites move too, so a later state change finds its sprite in place. MoveTo is
    // absolute, so a sprite held by two members just lands on the same spot twice; a relative move
    // would shift it twofold.
    for (const auto* sprite :
        { &_normal_sprite, &_disabled_sprite, &_pressed_sprite, &_hover_sprite, &_focus_sprite }) {
        if (*sprite)
            (*sprite)->MoveTo(x, y);
    }
    return true;
}

bool CGuiGlyph::DoUpdate(float dt)
{
    // Sprites of the other states get no time until they are shown.
    if (_sprite)
        _sprite->Update(dt);
    if (_focus_sprite && IsFocused())
        _focus_sprite->Update(dt);
    return true;
}

void CGuiGlyph::DoRender()
{
    if (_sprite)
        _sprite->Render();
    if (_focus_sprite && IsFocused())
        _focus_sprite->Render();
}

void CGuiGlyph::DoPrecacheResources()
{
    // Covers the hidden looks as well, so their resources are ready before a state change. A
    // sprite held by several members gets the call once for each.
    for (const auto* sprite :
        { &_normal_sprite, &_hover_sprite, &_pressed_sprite, &_disabled_sprite, &_focus_sprite }) {
        if (*sprite)
            (*sprite)->PrecacheResources();
    }
}

void CGuiGlyph::DoDiscardResources()
{
    for (const auto* sprite :
        { &_normal_sprite, &_hover_sprite, &_pressed_sprite, &_disabled_sprite, &_focus_sprite }) {
        if (*sprite)
            (*sprite)->DiscardResources();
    }
}

std::shared_ptr<AWidget> CGuiGlyph::DoClone() const
{
    return std::make_shared<CGuiGlyph>(*this);
}

std::string CGuiGlyph::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("glyph", node, "kind");
}

} // namespace quarn
