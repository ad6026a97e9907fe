/*
 * Plays a scripted intro in which timeline events show, hide, move, scale and fade widgets, type
 * labels and play sounds. DoUpdate advances the timeline, and DoInternalUpdate passes active
 * events to handlers; general events are split by widget class into child events queued on the
 * timeline. Pictures are changed directly, while controls are drawn through transforms held in
 * _ctrl_effects. A click requests a skip: the screen is captured, the timeline runs fast to a skip
 * point, and the captured image covers the new state while its transition plays.
 */
#include "velmora/scenes/common/intro_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_label.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/effect_target_summator.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/scenes/common/intro_transform_effect.h"
#include "velmora/scenes/common/sound_effect.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/scenes/common/timeline_event.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

namespace {

constexpr float k_skip_step = 0.1f;
// Shared by the steps that advance an effect and by Render, so that they all ask for the same
// properties.
constexpr int k_transform_mask = quarn::change_move | quarn::change_transparency | quarn::change_scale;
constexpr std::uint32_t k_target_memory = 127;

// Turns a signed scale offset into a factor, symmetric around zero: 0 gives 1, 1 gives 2 and -1
// gives 0.5. The result stays positive for negative input, so a widget is never mirrored.
float ScaleFactor(float value)
{
    return value >= 0.0f ? value + 1.0f : 1.0f / (1.0f - value);
}

float WorldWidth()
{
    return quarn::kernel::graphics.available() ? static_cast<float>(quarn::kernel::graphics->GetWorldWidth())
                                               : 0.0f;
}

float WorldHeight()
{
    return quarn::kernel::graphics.available() ? static_cast<float>(quarn::kernel::graphics->GetWorldHeight())
                                               : 0.0f;
}

// A two-key linear curve from start to end.
std::shared_ptr<CIntroTransformEffect> NewEffect(float duration)
{
    auto effect = std::make_shared<CIntroTransformEffect>();
    effect->SetDuration(duration);
    return effect;
}

// The path holds the two end points, and the walk maps time 0 to 1 onto progress 0 to 1 along it,
// which makes the speed constant.
void SetMove(CIntroTransformEffect& effect, const quarn::core::point2<float>& from,
    const quarn::core::point2<float>& to)
{
    effect.SetPath(quarn::effect_change_absolute, { from, to }, true);
    effect.SetWalk({ 0.0f, 1.0f }, { 0.0f, 1.0f }, true);
}

void SetScale(
    CIntroTransformEffect& effect, const quarn::core::size2<float>& from, const quarn::core::size2<float>& to)
{
    effect.SetScale(quarn::effect_change_absolute, { 0.0f, 1.0f }, { from.width, to.width },
        { from.height, to.height }, true);
}

void SetFade(CIntroTransformEffect& effect, float from, float to)
{
    effect.SetTransparency(quarn::effect_change_absolute, { 0.0f, 1.0f }, { from, to }, true);
}

} // namespace

CIntroDialog::CIntroDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
    // Pictures may use render targets only when the reported video memory is above the limit; a
    // single picture can still opt out with target_disabled.
    const bool targets = quarn::kernel::graphics.available()
        && quarn::kernel::graphics->GetVideoMemorySize() > k_target_memory;
    const quarn::CXmlNodeList pictures = node.SelectNodes("Picture");
    for (std::size_t i = 0; i < pictures.GetLength(); ++i) {
        const quarn::CXmlNode& item = pictures[i];
        auto picture = std::make_shared<quarn::CPicture>(item, nullptr);
        picture->SetTargetAllowed(targets && !item.GetAttrAsBool("target_disabled", false));
        const quarn::core::point2<float> pos = item.GetAttrAsPointFloat("pos", {});
        picture->MoveTo(pos.x, pos.y);
        const quarn::core::point2<float> hot_spot = item.GetAttrAsPointFloat("hot_spot", {});
        picture->SetHotSpot(hot_spot.x, hot_spot.y);
        const quarn::core::point2<float> scale = item.GetAttrAsPointFloat("scale", {});
        picture->Execute(&quarn::AGfxObject::ScaleTo, scale.x, scale.y);
        picture->Execute(&quarn::AGfxObject::TransparentTo, item.GetAttrAsFloat("transparency", 0.0f));
        AttachWidget(picture);
    }
    const quarn::CXmlNode fader = node.SelectFirstNode("Fader");
    if (fader.IsValid()) {
        _fader = std::make_shared<CScreenFader>(fader);
        AttachWidget(_fader);
    }
    // The timeline receives the fader, so the fader has to be created first; it is null when the
    // node has no Fader child.
    _timeline = std::make_unique<CTimeline>(node.SelectFirstNode("Timeline"), _fader);
    // The target covers the whole world area because it later holds a full picture of the screen
    // for the skip transition. Without graphics it stays unset, and skipping works without a
    // transition.
    if (quarn::kernel::graphics.available())
        _target = quarn::kernel::graphics->CreateTarget(quarn::kernel::graphics->GetWorldWidth(),
            quarn::kernel::graphics->GetWorldHeight(), false, false);
}

CIntroDialog::~CIntroDialog()
{
    // Released in this order: the fader, the captured screen, the target, the lent transforms.
    _fader.reset();
    // The sprite draws the target's texture, so it goes before the target does.
    _frozen_screen.reset();
    _target = quarn::target_handle();
    _ctrl_effects.clear();
}

// Gives the transform lent to a control while its event runs, or null for an id that has none at
// the moment.
std::shared_ptr<CIntroTransformEffect> CIntroDialog::GetControlEffect(const std::string& id) const
{
    const auto found = _ctrl_effects.find(id);
    return found == _ctrl_effects.end() ? nullptr : found->second;
}

// Resets playback so the dialog can be opened again: transforms left from an earlier run would
// otherwise still be applied by Render, and an old click would trigger a skip.
void CIntroDialog::DoOpen()
{
    _timeline->Rewind();
    _ctrl_effects.clear();
    _skipping = false;
    _skip_requested = false;
}

bool CIntroDialog::IsTransitionPlaying() const
{
    return _frozen_screen && _frozen_screen->IsAnyPlaying();
}

// Only records the request; DoUpdate carries it out, because the skip has to render the screen and
// run the timeline between frames. The control clicked makes no difference.
void CIntroDialog::OnControlClick(quarn::CGuiControl*)
{
    // A click during the transition would skip the stretch it shows.
    if (IsTransitionPlaying())
        return;
    _skip_requested = true;
}

// Sounds are cancelled here because the timeline takes no further steps that could stop them once
// the dialog is closed.
void CIntroDialog::Finish()
{
    _timeline->CancelSounds();
    Close();
}

// Draws the dialog into _target through the normal Render. _skipping must be false at this point,
// or Render would also draw the frozen sprite, whose texture is the very target being written.
void CIntroDialog::CaptureScreen()
{
    if (!_target || !quarn::kernel::graphics.available())
        return;
    quarn::IGraphics& graphics = *quarn::kernel::graphics.get();
    graphics.BeginScene(_target);
    graphics.Clear(0, 3);
    Render();
    graphics.EndScene();
}

// Returns false only in the update that finishes the dialog, by timeline end or Escape. Those two
// checks come before the skip, so a pending click cannot delay closing.
bool CIntroDialog::DoUpdate(float dt)
{
    if (IsClosed())
        return true;
    if (_timeline->IsComplete()) {
        Finish();
        return false;
    }
    if (quarn::kernel::keyboard.available() && quarn::kernel::keyboard->IsPressed(quarn::key::escape)) {
        Finish();
        return false;
    }
    if (_skip_requested && _timeline->HasActualSkipPoint()) {
        _skip_requested = false;
        _skipping = false;
        // Widgets take this frame's step before the capture, so the frozen image matches the
        // moment the skip begins.
        UpdateWidgets(dt);
        CaptureScreen();
        // Set after the capture and before the run: it makes the skip point handler respond and
        // lets Render draw the frozen image.
        _skipping = true;
        _timeline->SkipOn();
        // The end of the timeline bounds the run, whatever the skip point does.
        while (DoInternalUpdate(k_skip_step, true) && !_timeline->IsComplete())
            UpdateWidgets(k_skip_step);
        _timeline->SkipOff();
        return true;
    }
    // A click with no skip point ahead is forgotten.
    _skip_requested = false;
    if (IsTransitionPlaying()) {
        _frozen_screen->Update(dt);
        // The timeline is held at the skip point while the transition plays, so nothing after it
        // is missed behind the frozen image.
        if (_skipping)
            return true;
    } else {
        // Once the transition is over, Render stops drawing the frozen image and the timeline goes
        // on in this same update.
        _skipping = false;
    }
    DoInternalUpdate(dt, false);
    return true;
}

// Advances the timeline and runs each active event once. The result turns false only through a
// skip point reached during a skip; the return values of the other handlers are not used.
bool CIntroDialog::DoInternalUpdate(float step, bool fast)
{
    _timeline->Update(step, fast);
    bool result = true;
    // The count is fixed before the loop, and handlers add their child events to _new_events, so
    // the list being walked by index does not change under them.
    const std::size_t count = _timeline->_events.size();
    for (std::size_t i = 0; i < count; ++i) {
        const EventPtr event = _timeline->_events[i];
        // Handlers treat state 1 as the start, 2 as running and 3 as the last step; other states
        // need no work.
        if (event->_state < 1 || event->_state > 3)
            continue;
        switch (event->_type) {
        case tet_show:
            ExecuteShowEvent(event);
            break;
        case tet_hide:
            ExecuteHideEvent(event);
            break;
        case tet_transform:
            ExecuteTransformEvent(event, tet_pict_transform, tet_ctrl_transform);
            break;
        case tet_move:
            ExecuteTransformEvent(event, tet_pict_move, tet_ctrl_move);
            break;
        case tet_scale:
            ExecuteTransformEvent(event, tet_pict_scale, tet_ctrl_scale);
            break;
        case tet_fade:
            ExecuteTransformEvent(event, tet_pict_fade, tet_ctrl_fade);
            break;
        case tet_type_label:
            ExecuteTypeLabelEvent(event);
            break;
        case tet_play_music:
            ExecutePlayMusicEvent(event, fast);
            break;
        case tet_play_sound:
            ExecutePlaySoundEvent(event, fast);
            break;
        case tet_set_skip_point:
            result = ExecuteSetSkipPointEvent(event);
            break;
        case tet_pict_transform:
            ExecuteInternalPictTransformEvent(event, step);
            break;
        case tet_pict_move:
        case tet_pict_scale:
        case tet_pict_fade:
            ExecuteInternalPictChangeEvent(event);
            break;
        case tet_ctrl_transform:
            ExecuteInternalCtrlTransformEvent(event, step);
            break;
        case tet_ctrl_move:
        case tet_ctrl_scale:
        case tet_ctrl_fade:
            ExecuteInternalCtrlChangeEvent(event);
            break;
        case tet_fader_fade:
            ExecuteInternalFaderFadeEvent(event);
            break;
        default:
            break;
        }
    }
    return result;
}

void CIntroDialog::LogStateError()
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("CIntroDialog: incorrect event execution state.");
}

// Queues a child event that starts at its parent's time. It goes to _new_events because this is
// called while DoInternalUpdate walks _events.
void CIntroDialog::AddEvent(int type, const EventPtr& parent, std::vector<std::string> ids)
{
    _timeline->_new_events.push_back(std::make_shared<CTimelineEvent>(
        static_cast<TimelineEventType>(type), parent->_time, std::move(ids), parent, false));
}

// Sorts ids by the class of their widget, testing picture, control and fader in that order, so
// each id lands in one list at most. An unknown id gives a null widget, fails all three casts and
// is dropped.
void CIntroDialog::SplitWidgets(const std::vector<std::string>& ids, std::vector<std::string>& pictures,
    std::vector<std::string>& controls, std::vector<std::string>& faders) const
{
    for (const std::string& id : ids) {
        const std::shared_ptr<quarn::AWidget> widget = FindWidget(id);
        if (dynamic_cast<quarn::CPicture*>(widget.get()))
            pictures.push_back(id);
        else if (dynamic_cast<quarn::CGuiControl*>(widget.get()))
            controls.push_back(id);
        else if (dynamic_cast<CScreenFader*>(widget.get()))
            faders.push_back(id);
    }
}

// Showing is a single action, so a show event seen in state 2 or 3 is logged as an error and opens
// nothing.
bool CIntroDialog::ExecuteShowEvent(const EventPtr& event)
{
    if (event->_state != 1) {
        LogStateError();
        return true;
    }
    for (const std::string& id : event->_ids) {
        if (const auto widget = FindWidget(id))
            widget->Open();
    }
    return true;
}

bool CIntroDialog::ExecuteHideEvent(const EventPtr& event)
{
    if (event->_state == 1) {
        for (const std::string& id : event->_ids) {
            if (const auto widget = FindWidget(id)) {
                widget->Close();
                widget->DiscardResources();
            }
        }
    }
    return true;
}

// Does not change widgets itself: it starts one child event for each class that has ids. One event
// can therefore name pictures and controls together, although the two are animated in different
// ways.
bool CIntroDialog::ExecuteTransformEvent(const EventPtr& event, int picture_kind, int control_kind)
{
    if (event->_state != 1)
        return true;
    std::vector<std::string> pictures;
    std::vector<std::string> controls;
    std::vector<std::string> faders;
    SplitWidgets(event->_ids, pictures, controls, faders);
    if (!pictures.empty())
        AddEvent(picture_kind, event, std::move(pictures));
    if (!controls.empty())
        AddEvent(control_kind, event, std::move(controls));
    // A fader takes part in fades only; in a move, scale or general transform its id is ignored.
    if (!faders.empty() && event->_type == tet_fade)
        AddEvent(tet_fader_fade, event, std::move(faders));
    return true;
}

bool CIntroDialog::ExecuteTypeLabelEvent(const EventPtr& event)
{
    if (event->_state != 1 || !event->_effect)
        return true;
    for (const std::string& id : event->_ids) {
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindWidget(id));
        if (!label)
            continue;
        quarn::CLabel& text = label->GetLabel();
        // Text starts hidden, so the typing effect reveals it from nothing even if the label was
        // already fully shown.
        text.SetVisibleRate(0.0f, true);
        // An effect belongs to one object: each label types with a copy of its own.
        text.DetachEffects(false);
        text.AttachEffect(event->_effect->Clone());
        text.Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    }
    return true;
}

// A fast run never starts music but still stops it in state 3, so music begun before a skip does
// not play on when its event ends inside the skipped stretch. Sounds follow the same rule.
bool CIntroDialog::ExecutePlayMusicEvent(const EventPtr& event, bool fast)
{
    if (!event->_sound)
        return true;
    if (event->_state == 1 && !fast)
        event->_sound->PlayAsMusic();
    else if (event->_state == 3)
        event->_sound->Stop();
    return true;
}

bool CIntroDialog::ExecutePlaySoundEvent(const EventPtr& event, bool fast)
{
    if (!event->_sound)
        return true;
    if (event->_state == 1 && !fast)
        event->_sound->Play();
    else if (event->_state == 3)
        event->_sound->Stop();
    return true;
}

// Skip points matter only during a skip; normal playback passes them without effect. Returning
// false ends the fast run in DoUpdate, also when there is no target and hence no transition to
// show.
bool CIntroDialog::ExecuteSetSkipPointEvent(const EventPtr& event)
{
    if (event->_state != 1 || !_skipping)
        return true;
    if (!_target)
        return false;
    // The texture holds the screen captured before the run, stretched over the whole world area so
    // it hides the jump.
    _frozen_screen = std::make_shared<quarn::CSprite>(_target->GetTexture(),
        quarn::core::rect2<float> { 0.0f, 0.0f, WorldWidth(), WorldHeight() }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    if (event->_effect) {
        // The event keeps its effect for the next play; the sprite takes a copy.
        _frozen_screen->AttachEffect(event->_effect->Clone());
        _frozen_screen->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    }
    return false;
}

bool CIntroDialog::ExecuteInternalPictTransformEvent(const EventPtr& event, float dt)
{
    // The timeline ends the event a frame before its effect's end: the last
    // step (state 3) still applies, so a picture ends on the written values.
    if ((event->_state != 2 && event->_state != 3) || !event->_pict_effect)
        return true;
    quarn::EffectTargetSummator sums;
    // The effect is advanced once per event, outside the loop: advancing it for each id would make
    // it run faster with more pictures.
    event->_pict_effect->Advance(dt, k_transform_mask, sums);
    for (const std::string& id : event->_ids) {
        const auto picture = std::dynamic_pointer_cast<quarn::CPicture>(FindWidget(id));
        if (!picture)
            continue;
        // The mask tells which properties the effect drives; the others keep their values, so
        // separate move, scale and fade events can work on one picture at once. Movement goes
        // through the hot spot, not the position.
        if (sums.mask & quarn::change_move)
            picture->SetHotSpot(sums.base_x + sums.add_x, sums.base_y + sums.add_y);
        if (sums.mask & quarn::change_scale)
            picture->Execute(&quarn::AGfxObject::ScaleTo, sums.base_scale_x + sums.add_scale_x,
                sums.base_scale_y + sums.add_scale_y);
        if (sums.mask & quarn::change_transparency)
            picture->Execute(
                &quarn::AGfxObject::TransparentTo, sums.base_transparency + sums.add_transparency);
    }
    return true;
}

// Turns a change into a running transform for each picture. Each needs an effect of its own
// because an end that is not set comes from that picture's current value: a fade with only a
// target of 1 starts at 0.3 for a picture now at 0.3.
bool CIntroDialog::ExecuteInternalPictChangeEvent(const EventPtr& event)
{
    if (event->_state != 1)
        return true;
    for (const std::string& id : event->_ids) {
        const auto picture = std::dynamic_pointer_cast<quarn::CPicture>(FindWidget(id));
        if (!picture)
            continue;
        const auto effect = NewEffect(event->_duration);
        switch (event->_type) {
        case tet_pict_move: {
            const quarn::core::point2<float> current = picture->GetHotSpot();
            SetMove(*effect, event->_from.set ? event->_from.position : current,
                event->_to.set ? event->_to.position : current);
            break;
        }
        case tet_pict_scale: {
            const quarn::core::point2<float> scale = picture->GetScale();
            const quarn::core::size2<float> current { scale.x, scale.y };
            SetScale(*effect, event->_from.set ? event->_from.scale : current,
                event->_to.set ? event->_to.scale : current);
            break;
        }
        default: {
            const float current = picture->GetTransparency();
            SetFade(*effect, event->_from.set ? event->_from.transparency : current,
                event->_to.set ? event->_to.transparency : current);
            break;
        }
        }
        // The child carries a single id, matching the effect built from that picture's values.
        auto internal = std::make_shared<CTimelineEvent>(
            tet_pict_transform, event->_time, std::vector<std::string> { id }, event, false);
        internal->_pict_effect = effect;
        _timeline->_new_events.push_back(internal);
    }
    return true;
}

// Lends the effect to the controls in state 1, advances it in state 2 and takes it back in state
// 3. After that Render draws the controls without a transform, so the end values do not persist.
bool CIntroDialog::ExecuteInternalCtrlTransformEvent(const EventPtr& event, float dt)
{
    if (!event->_ctrl_effect)
        return true;
    switch (event->_state) {
    case 1:
        for (const std::string& id : event->_ids)
            _ctrl_effects[id] = event->_ctrl_effect;
        break;
    case 2: {
        quarn::EffectTargetSummator sums;
        // The sums are discarded because this call only moves the effect's time on; Render reads
        // the values again with a zero step.
        event->_ctrl_effect->Advance(dt, k_transform_mask, sums);
        break;
    }
    default:
        for (const std::string& id : event->_ids)
            _ctrl_effects.erase(id);
        break;
    }
    return true;
}

// Controls share one effect per event, unlike pictures, since unset ends use fixed defaults and
// not values read from each control. Move and scale default to zero offsets.
bool CIntroDialog::ExecuteInternalCtrlChangeEvent(const EventPtr& event)
{
    if (event->_state != 1)
        return true;
    const auto effect = NewEffect(event->_duration);
    switch (event->_type) {
    case tet_ctrl_move: {
        const quarn::core::point2<float> none { 0.0f, 0.0f };
        SetMove(*effect, event->_from.set ? event->_from.position : none,
            event->_to.set ? event->_to.position : none);
        break;
    }
    case tet_ctrl_scale: {
        const quarn::core::size2<float> natural { 0.0f, 0.0f };
        SetScale(*effect, event->_from.set ? event->_from.scale : natural,
            event->_to.set ? event->_to.scale : natural);
        break;
    }
    default:
        // An unset end counts as fully transparent, as Render uses one minus transparency for
        // alpha. With only a target of 0 the control fades in from invisible.
        SetFade(*effect, event->_from.set ? event->_from.transparency : 1.0f,
            event->_to.set ? event->_to.transparency : 1.0f);
        break;
    }
    auto internal
        = std::make_shared<CTimelineEvent>(tet_ctrl_transform, event->_time, event->_ids, event, false);
    internal->_ctrl_effect = effect;
    _timeline->_new_events.push_back(internal);
    return true;
}

bool CIntroDialog::ExecuteInternalFaderFadeEvent(const EventPtr& event)
{
    if (event->_state == 1)
        _timeline->StartFaderFade(*event);
    return true;
}

void CIntroDialog::Render()
{
    if (!IsClosed()) {
        DoPreRender();
        // Checked again because DoPreRender may have closed the dialog.
        if (!IsClosed()) {
            DoRender();
            quarn::IGraphics* graphics
                = quarn::kernel::graphics.available() ? quarn::kernel::graphics.get() : nullptr;
            ForEach([this, graphics](const std::shared_ptr<quarn::AWidget>& widget) {
                const auto found = _ctrl_effects.find(widget->GetId());
                if (found == _ctrl_effects.end() || !graphics) {
                    widget->Render();
                    return;
                }
                quarn::EffectTargetSummator sums;
                // A zero step reads the current values without moving the effect on, so drawing
                // the same frame twice, as a capture does, leaves the timing alone.
                found->second->Advance(0.0f, k_transform_mask, sums);
                graphics->SetTransform(0.0f, 0.0f, sums.base_x + sums.add_x, sums.base_y + sums.add_y, 0.0f,
                    ScaleFactor(sums.base_scale_x + sums.add_scale_x),
                    ScaleFactor(sums.base_scale_y + sums.add_scale_y));
                // Transparency is the opposite of alpha: 0.25 draws the widget at 0.75.
                graphics->SetAlphaFactor(1.0f - (sums.base_transparency + sums.add_transparency));
                widget->Render();
                graphics->SetTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                // The factor is shared graphics state, so it is put back before the next widget
                // draws.
                graphics->SetAlphaFactor(1.0f);
            });
            DoRenderAfterWidgets();
            DoPostRender();
        }
    }
    // Drawn last so that it covers the widgets, which already stand at the skip point underneath.
    if (_skipping && _frozen_screen)
        _frozen_screen->Render();
}

// The frozen sprite is not an attached widget, so its resources are released here by hand.
void CIntroDialog::DoDiscardResources()
{
    if (_frozen_screen)
        _frozen_screen->DiscardResources();
}
