/*
 * Shows one sprite, which may be animated or carry effects, and swaps its texture for a greyed one
 * while the control is disabled. _texture keeps the coloured texture and _gray_texture the greyed
 * one, made when first needed; MakeEnabled and MakeDisabled switch between them and resume or
 * pause the animation. Changes of picture or playback go through ChangeLook, which lifts the
 * disabled look, makes the change and puts the look back. Without a sprite the control draws
 * nothing.
 */
#include "quarn/gui/gui_image.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

CGuiImage::CGuiImage(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_pointer)
{
    Init(node);
    DesignModeInit(&node);
}

// The sprite is cloned, while the texture handles are copied. The pause flag goes along, so a copy
// made while disabled can resume its animation once enabled.
CGuiImage::CGuiImage(const CGuiImage& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiImage>(other)
    , _sprite(core::clone(other._sprite))
    , _texture(other._texture)
    , _gray_texture(other._gray_texture)
    , _paused_animation(other._paused_animation)
{
}

CGuiImage::~CGuiImage() = default;

void CGuiImage::Init(const CXmlNode& node)
{
    // A node with a video attribute gets no sprite, and nothing later creates one. MakeEnabled and
    // MakeDisabled use _sprite unchecked, so their callers must test it first.
    if (!node.GetAttrAsString("video", "").empty() || !engine::rm::sprite_cache.available())
        return;
    const std::string alias = node.GetAttrAsString("sprite", "");
    _sprite = std::make_shared<CSprite>(engine::rm::sprite_cache->Get(alias.c_str()), GetLeft(), GetTop(),
        GetWidth(), GetHeight(), node.GetAttrAsFloat("angle", 0.0f));
    if (_sprite->GetTexture() && kernel::log.available()) {
        if (_sprite->GetWidth() == 0.0f)
            kernel::log->Debug("Gui image %s: zero width.", GetId().c_str());
        if (_sprite->GetHeight() == 0.0f)
            kernel::log->Debug("Gui image %s: zero height.", GetId().c_str());
    }
    // The sprite's size after construction becomes the control's, whatever the node asked for.
    SetSize(_sprite->GetWidth(), _sprite->GetHeight());
    const std::string mode = node.GetAttrAsString("mode", "");
    if (!mode.empty()) {
        if (CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation()) {
            animation->SetMode(parsers::ParseAniMode(mode));
            // The start frame is read only for modes with this flag; for others the attribute has
            // no effect.
            if (animation->GetMode() & ani_fixed_start)
                animation->SetStartFrame(static_cast<std::uint32_t>(node.GetAttrAsInt("start_frame", 0)));
        }
    }
    // Must precede MakeDisabled below, which greys _texture; MakeEnabled later puts _texture back.
    _texture = _sprite->GetTexture();
    _gray_texture = texture_handle();
    const CXmlNode transformation = node.SelectFirstNode("Transformation");
    if (transformation.IsValid()) {
        // The effect starts at once, even on a disabled image: MakeDisabled pauses just the frame
        // animation.
        _sprite->AttachEffect(std::make_shared<CTransformEffect>(transformation));
        _sprite->Execute(AGfxObject::all_slots, &AEffect::Play);
    }
    if (!IsEnabled())
        MakeDisabled();
}

void CGuiImage::MakeDisabled()
{
    if (!_gray_texture && _texture && engine::rm::texture_cache.available())
        _gray_texture = engine::rm::texture_cache->GetGrayed(_texture);
    _sprite->SetTexture(_gray_texture);
    CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation();
    // Only a running animation is paused and flagged. One that was already paused stays unflagged,
    // so MakeEnabled will not resume it, and a repeated call leaves the flag as it was.
    if (animation && animation->IsPlaying() && !animation->IsPaused()) {
        animation->SetPaused(true);
        _paused_animation = true;
    }
}

void CGuiImage::MakeEnabled()
{
    _sprite->SetTexture(_texture);
    // A texture made at run time changes under the same handle: grey it afresh.
    if (_texture && _texture->GetName().empty())
        _gray_texture = texture_handle();
    if (_paused_animation) {
        CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation();
        if (animation && animation->IsPlaying())
            animation->SetPaused(false);
        _paused_animation = false;
    }
}

// Lets change work on the coloured texture and on an animation no longer held by the disabled
// look; IsEnabled stays false throughout. Play on a disabled image goes like this: MakeEnabled
// lifts the pause, Start runs, and MakeDisabled pauses the animation again and sets the flag, so
// it plays once the control is enabled.
template <class Change> void CGuiImage::ChangeLook(Change change)
{
    if (!_sprite)
        return;
    if (!IsEnabled())
        MakeEnabled();
    change();
    if (!IsEnabled())
        MakeDisabled();
}

void CGuiImage::SetImage(const SpriteDesc& kind)
{
    ChangeLook([&] {
        _sprite->SetKind(kind);
        _texture = _sprite->GetTexture();
        // The grey texture was made from the previous picture; dropping it has MakeDisabled make
        // one from the new _texture.
        _gray_texture = texture_handle();
    });
}

void CGuiImage::SetImage(const texture_handle& texture, const core::rect2<float>& rect)
{
    ChangeLook([&] {
        _sprite->SetTexture(texture);
        _sprite->SetTexRect(rect);
        _texture = _sprite->GetTexture();
        _gray_texture = texture_handle();
    });
}

void CGuiImage::Play()
{
    ChangeLook([&] {
        if (CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation())
            animation->Start();
    });
}

void CGuiImage::Break()
{
    ChangeLook([&] {
        CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation();
        if (animation && animation->IsPlaying()) {
            // Once stopped, the animation is not flagged by MakeDisabled, so enabling the control
            // does not set it going again.
            animation->Stop();
            animation->ResetToStart();
        }
    });
}

void CGuiImage::SetAlpha(std::uint32_t alpha)
{
    if (_sprite)
        _sprite->SetAlpha(alpha);
}

void CGuiImage::SetTransparency(float transparency)
{
    if (_sprite)
        _sprite->TransparentTo(transparency);
}

void CGuiImage::AttachEffect(std::shared_ptr<AEffect> effect)
{
    if (_sprite)
        _sprite->AttachEffect(std::move(effect));
}

bool CGuiImage::IsAnyPlaying() const
{
    if (!_sprite)
        return false;
    if (_sprite->GetPlayingEffects() > 0)
        return true;
    const CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation();
    // A paused animation does not count, so an image whose animation was paused by MakeDisabled
    // reports true only for its effects.
    return animation && animation->IsPlaying() && !animation->IsPaused();
}

bool CGuiImage::DoContains(float x, float y) const
{
    return _sprite && _sprite->Contains(x, y, static_cast<std::uint32_t>(GetMouseTransparency()));
}

bool CGuiImage::DoMove(float& x, float& y)
{
    if (_sprite)
        _sprite->MoveTo(x, y);
    return true;
}

void CGuiImage::DoEnable()
{
    if (_sprite)
        MakeEnabled();
}

void CGuiImage::DoDisable()
{
    if (_sprite)
        MakeDisabled();
}

void CGuiImage::DoPressMainButton()
{
    ReportDown();
}

void CGuiImage::DoReleaseMainButton()
{
    ReportUpAndClick();
}

void CGuiImage::DoPressOtherButton()
{
    ReportDownAux();
}

void CGuiImage::DoReleaseOtherButton()
{
    ReportUpAndClickAux();
}

bool CGuiImage::DoUpdate(float dt)
{
    if (!_sprite)
        return false;
    _sprite->Update(dt);
    return true;
}

void CGuiImage::DoRender()
{
    if (_sprite)
        _sprite->Render();
}

void CGuiImage::DoPrecacheResources()
{
    // Goes through the two handles because the sprite is given just one of them at a time, and the
    // other would be missed.
    if (_texture)
        _texture->Precache();
    if (_gray_texture)
        _gray_texture->Precache();
}

void CGuiImage::DoDiscardResources()
{
    if (_texture)
        _texture->Discard(false);
    if (_gray_texture)
        _gray_texture->Discard(false);
}

std::shared_ptr<AWidget> CGuiImage::DoClone() const
{
    return std::make_shared<CGuiImage>(*this);
}

std::string CGuiImage::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("image", node, "sprite");
}

core::rect2<float> CGuiImage::DesignModeGetRect() const
{
    // With no sprite, the control's own place and size are used: left 10 and width 30 put the
    // right edge at 40.
    if (!_sprite)
        return { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
    return _sprite->GetBounds();
}

} // namespace quarn
