/*
 * Draws a trophy as acquired or not, with a hover picture above it, and can play the change to
 * acquired as a timed appearance. _shown and _shown_hover point at the current two of four
 * sprites. Acquire switches them and, unless instant, starts the emitter, the sound, the disabled
 * picture's fade and a delay timer; DoUpdate calls Reveal when the delay is over and ends the
 * appearance once the emitter is gone. While _appearing is set, both main pictures are drawn and
 * hovering is ignored.
 */
#include "velmora/widgets/controls/gui_trophy.h"

#include "quarn/core/frame_due.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "velmora/widgets/effects/mouse_in_out_effect.h"
#include "velmora/widgets/effects/transparency_effect.h"

// Both hover times are shared by all trophies and stay zero until something sets them.
float CGuiTrophy::_enter_mouse_time = 0.0f;
float CGuiTrophy::_leave_mouse_time = 0.0f;

namespace {

// Drops every effect and sets the transparency (0 opaque, 1 invisible).
void Settle(const std::shared_ptr<quarn::CSprite>& picture, float transparency)
{
    if (!picture)
        return;
    // Effects go first, since one still attached could change the transparency again.
    picture->DetachEffects(false);
    picture->TransparentTo(transparency);
}

void FadeWith(const std::shared_ptr<quarn::CSprite>& picture, float seconds, float from, float to)
{
    if (picture)
        picture->AttachEffect(std::make_shared<CTransparencyEffect>(0.0f, seconds, from, to, true, true));
}

} // namespace

CGuiTrophy::CGuiTrophy(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, quarn::keyboard_none, quarn::mouse_input_pointer)
    , _hint_offset(node.GetAttrAsVectorFloat("hint_offset", {}))
{
    const quarn::CXmlNode sprites = node.SelectFirstNode("Sprites");
    _enabled_picture = MakePicture(sprites.GetAttrAsString("enabled", ""), false);
    _disabled_picture = MakePicture(sprites.GetAttrAsString("disabled", ""), false);
    _hover_enabled = MakePicture(sprites.GetAttrAsString("hover_enabled", ""), true);
    _hover_disabled = MakePicture(sprites.GetAttrAsString("hover_disabled", ""), true);
    // A trophy starts out not acquired. These two share ownership with the sprites above, so a
    // change to one shows through the other.
    _shown = _disabled_picture;
    _shown_hover = _hover_disabled;

    const quarn::CXmlNode appear = node.SelectFirstNode("Appear");
    _emitter_name = appear.GetAttrAsString("emitter", "");
    _emitter_offset = appear.GetAttrAsVectorFloat("offset", {});
    _sound = appear.GetAttrAsString("sound", "");
    _disabled_disappear_time = appear.GetAttrAsFloat("disabled_disappear_time", 0.0f);
    _enabled_delay = appear.GetAttrAsFloat("enabled_delay", 0.0f);
    _enabled_appear_time = appear.GetAttrAsFloat("enabled_appear_time", 0.0f);
    DesignModeInit(&node);
}

CGuiTrophy::~CGuiTrophy() = default;

std::shared_ptr<quarn::CSprite> CGuiTrophy::MakePicture(const std::string& alias, bool hidden) const
{
    // Without a sprite cache there are no pictures at all, which is why the code tests each
    // pointer before using it.
    if (!quarn::engine::rm::sprite_cache.available())
        return nullptr;
    auto picture = std::make_shared<quarn::CSprite>(
        quarn::engine::rm::sprite_cache->Get(alias.c_str()), GetLeft(), GetTop());
    if (hidden)
        picture->TransparentTo(1.0f);
    return picture;
}

void CGuiTrophy::Acquire(bool instant)
{
    // An animated call during an appearance gets past this check and the next, and starts the
    // appearance over.
    if (_acquired && !_appearing)
        return;
    // The appearance is cut short. _appearing stays set until the next DoUpdate, which finds
    // neither timer nor emitter and clears it.
    if (_appearing && instant) {
        FinishAcquireEffects();
        return;
    }
    if (!instant) {
        if (!_emitter_name.empty() && quarn::engine::particles_system.available())
            _emitter = quarn::engine::particles_system->CreateEmitter(
                _emitter_name, GetLeft() + _emitter_offset.x, GetTop() + _emitter_offset.y, true);
        if (!_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySingle(_sound);
        if (_disabled_picture) {
            _disabled_picture->DetachEffects(false);
            if (_disabled_disappear_time > 0.0f)
                FadeWith(_disabled_picture, _disabled_disappear_time, 0.0f, 1.0f);
            else
                _disabled_picture->TransparentTo(1.0f);
        }
        _appear_timer.start();
        // Seconds to milliseconds, the unit the timer is compared in: a delay of 0.5 becomes 500.
        _appear_delay = static_cast<std::uint32_t>(_enabled_delay * 1000.0f);
        // Invisible until Reveal, as DoRender already draws this picture during the appearance.
        Settle(_enabled_picture, 1.0f);
        _appearing = true;
    } else {
        Settle(_enabled_picture, 0.0f);
    }
    _shown = _enabled_picture;
    _shown_hover = _hover_enabled;
    // The hover picture just switched in may still carry an old fade, so it starts again from
    // invisible.
    Settle(_shown_hover, 1.0f);
    _acquired = true;
}

void CGuiTrophy::FinishAcquireEffects()
{
    // Stopped so that DoUpdate does not call Reveal later and fade in a picture that is already
    // opaque.
    _appear_timer.stop();
    Settle(_enabled_picture, 0.0f);
    _emitter.reset();
}

void CGuiTrophy::Disable()
{
    // Ends a running appearance first, or its timer could still call Reveal, which acts on
    // whatever _shown points at by then.
    FinishAcquireEffects();
    _shown = _disabled_picture;
    Settle(_shown, 0.0f);
    _shown_hover = _hover_disabled;
    Settle(_shown_hover, 1.0f);
    _acquired = false;
}

void CGuiTrophy::Reveal()
{
    // The stopped timer marks the reveal as done, so DoUpdate calls this once for each appearance.
    _appear_timer.stop();
    if (_enabled_appear_time == 0.0f)
        Settle(_shown, 0.0f);
    else
        FadeWith(_shown, _enabled_appear_time, 1.0f, 0.0f);
}

bool CGuiTrophy::DoUpdate(float dt)
{
    // An enabled picture still fading in when the appearance ends goes on here, because _shown has
    // pointed at it since Acquire.
    if (!_appearing) {
        if (_shown)
            _shown->Update(dt);
        if (_shown_hover)
            _shown_hover->Update(dt);
        return true;
    }
    if (_disabled_picture)
        _disabled_picture->Update(dt);
    if (_enabled_picture)
        _enabled_picture->Update(dt);
    if (_emitter) {
        _emitter->Update(dt);
        if (!_emitter->IsAlive())
            _emitter.reset();
    }
    // Asks for a frame at the end of the delay, so the reveal does not wait on something else
    // moving.
    quarn::frame_due::when(_appear_timer, _appear_delay);
    if (_appear_timer.is_running() && _appear_timer.time() >= _appear_delay)
        Reveal();
    if (!_emitter) {
        // An appearance whose emitter is missing or died early still shows the
        // trophy it acquired rather than leaving it invisible.
        if (_appear_timer.is_running())
            Reveal();
        // The emitter's end closes the appearance, not the fade's; from now on the disabled
        // picture is neither updated nor drawn.
        _appearing = false;
    }
    return true;
}

void CGuiTrophy::DoRender()
{
    if (_appearing) {
        if (_disabled_picture)
            _disabled_picture->Render();
        if (_enabled_picture)
            _enabled_picture->Render();
        if (_emitter)
            _emitter->Render();
        return;
    }
    if (_shown)
        _shown->Render();
    if (_shown_hover)
        _shown_hover->Render();
}

bool CGuiTrophy::DoContains(float x, float y) const
{
    // The cup is pointed at where it is drawn: a room without hover pictures
    // (their sprites are then empty) still shows each cup's hint.
    const auto threshold = static_cast<std::uint32_t>(GetMouseTransparency());
    for (const auto* picture : { &_shown_hover, &_shown })
        if (*picture && (*picture)->Contains(x, y, threshold))
            return true;
    return false;
}

void CGuiTrophy::FadeHover(bool entered)
{
    if (!_shown_hover)
        return;
    float start = 0.0f;
    // A fade cut off halfway passes its transparency on, so a pointer that quickly comes and goes
    // does not make the picture jump.
    if (_shown_hover->GetPlayingEffects() > 0) {
        start = _shown_hover->GetTransparency();
        _shown_hover->DetachEffects(false);
    }
    _shown_hover->AttachEffect(
        std::make_shared<CMouseInOutEffect>(start, entered, entered ? _enter_mouse_time : _leave_mouse_time));
}

void CGuiTrophy::DoEnterMouse()
{
    if (_appearing)
        return;
    FadeHover(true);
    if (GetEventReceiver())
        GetEventReceiver()->OnControlMouseEnter(this);
}

void CGuiTrophy::DoLeaveMouse()
{
    if (_appearing)
        return;
    FadeHover(false);
    if (GetEventReceiver())
        GetEventReceiver()->OnControlMouseLeave(this);
}

bool CGuiTrophy::DoMove(float& x, float& y)
{
    // All four move, not just the shown pair, so a later Acquire or Disable finds its pictures in
    // place.
    for (const auto* picture : { &_enabled_picture, &_disabled_picture, &_hover_enabled, &_hover_disabled })
        if (*picture)
            (*picture)->MoveTo(x, y);
    return true;
}

void CGuiTrophy::DoPressOtherButton()
{
    if (GetEventReceiver())
        GetEventReceiver()->OnControlDownAux(this, quarn::btn::second);
}

void CGuiTrophy::DoReleaseOtherButton()
{
    if (GetEventReceiver())
        GetEventReceiver()->OnControlUpAux(this, quarn::btn::second);
}

std::string CGuiTrophy::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "trophy control";
}

quarn::core::rect2<float> CGuiTrophy::DesignModeGetRect() const
{
    // With no picture to measure, design mode still gets a small rectangle of 10 by 10.
    if (!_enabled_picture)
        return { GetLeft(), GetTop(), GetLeft() + 10.0f, GetTop() + 10.0f };
    return { GetLeft(), GetTop(), GetLeft() + _enabled_picture->GetWidth(),
        GetTop() + _enabled_picture->GetHeight() };
}
