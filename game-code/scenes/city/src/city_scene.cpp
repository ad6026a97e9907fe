/*
 * Runs a visit to the city view as a chain of crossings. DoPreRun requests the entering crossing
 * that fits the entry parameter, DoUpdateAfterWidgets drives it through ProcessCross, and a press
 * requests the matching exit, which ends the run with its code. The faded crossings keep their
 * place in the state's step counter and wait on the fader between steps. The city and the label
 * may be absent, so their uses are guarded; the fader is used unchecked and needs DoInit to have
 * run first.
 */
#include "velmora/scenes/city/city_scene.h"

#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/scenes/city/blink_effect.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/widgets/screen_fader.h"

using namespace quarn;

namespace {

const char* const k_city_file = "settings/scenes/city/city.xml";
const char* const k_city_particles = "settings/particles_city.xml";

} // namespace

CCityScene* CCityScene::Create(const std::shared_ptr<CCommonCity>& city)
{
    return new CCityScene(city);
}

CCityScene::CCityScene(const std::shared_ptr<CCommonCity>& city)
    : AScene("City")
    , AObserver(k_event_press)
    , _city(city)
{
}

CCityScene::~CCityScene()
{
    // Called while the object is still a CCityScene; from a base destructor, virtual calls would
    // no longer reach this class's overrides.
    Destroy();
}

bool CCityScene::DoInit()
{
    const CXmlFile file(k_city_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode(GetId().c_str());
    const CXmlNode label = root.SelectFirstNode("ClickButtonLabel");
    if (label.IsValid() && engine::rm::locale_cache.available()) {
        // The label is not attached as a widget, so this class updates and renders it itself.
        _click_label = std::make_shared<CLabel>(label.GetAttrAsString("string", ""),
            engine::rm::locale_cache->GetStyle(label.GetAttrAsString("style", "")),
            label.GetAttrAsFloat("left", 0.0f), label.GetAttrAsFloat("top", 0.0f), 0.0f, 0.0f, 0.0f);
        _click_label->AttachEffect(
            std::make_shared<CBlinkEffect>(label.GetAttrAsFloat("blink_period", 0.0f)));
        // Stays hidden until an entering crossing shows it.
        ShowLabel(false);
    }
    _fader = std::make_shared<CScreenFader>(100, CScreenFader::k_black, 250, false);
    AttachWidget(_fader);
    // A crossing already under way is left to set the state itself.
    if (!_state.IsCrossing())
        _state.SetState(cs_viewing);
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
    return true;
}

void CCityScene::DoPreRun()
{
    if (_city) {
        _city->AttachToScene(this);
        _city->Show();
    }
    switch (GetEntryParameter()) {
    case k_entry_best_city:
        // The city is shared, so the best one is built for this visit only; DoPostRun tests the
        // same entry parameter and rebuilds the current one.
        if (_city)
            _city->Reconstruct(CUser::CT_BEST);
        _state.RequestCross(&CCityScene::CrossEnterWithFade);
        break;
    case k_entry_faded:
        _state.RequestCross(&CCityScene::CrossEnterWithFade);
        break;
    case k_entry_plain:
        _state.RequestCross(&CCityScene::CrossEnter);
        break;
    default:
        // No crossing could ever end such a visit: back to the menu at once.
        if (kernel::log.available())
            kernel::log->Error("City scene: entry %d is none of 1, 2 or 3; back to the menu.",
                static_cast<int>(GetEntryParameter()));
        _state.RequestCross(&CCityScene::CrossRefuse);
        break;
    }
}

void CCityScene::DoPostRun()
{
    if (GetEntryParameter() == k_entry_best_city && _city)
        _city->Reconstruct(CUser::CT_CURRENT);
    if (_click_label) {
        for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(_click_label->GetAttachedEffects());
             ++slot)
            _click_label->Execute(slot, &AEffect::Break);
    }
}

void CCityScene::ShowLabel(bool show)
{
    // DoRenderAfterWidgets reads this flag, which stays false when there is no label.
    _label_shown = show && _click_label;
    if (!_click_label)
        return;
    _click_label->SetVisible(show);
    if (show) {
        for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(_click_label->GetAttachedEffects());
             ++slot)
            _click_label->Execute(slot, &AEffect::Play);
    }
}

void CCityScene::CrossEnter()
{
    _fader->SetFade(0);
    ShowLabel(true);
    if (_city)
        _city->AllowConstructionInfo(true);
    _state.SetState(cs_viewing);
}

void CCityScene::CrossEnterWithFade()
{
    // Step 0 runs once; step 1 is then polled on later updates until the fader uncovers the city,
    // and only then does the state become cs_viewing.
    switch (_state.GetCrossStep()) {
    case 0:
        // Textures are dropped and the particles loaded before the fade in starts.
        PrecacheScreen(nullptr, k_city_particles, true);
        _fader->FadeIn(CScreenFader::k_black, 0);
        _state.SetCrossStep(1);
        break;
    case 1:
        // A tap leaves once the city reads; the fade lifts on by itself.
        if (!_fader->Uncovers())
            break;
        ShowLabel(true);
        if (_city)
            _city->AllowConstructionInfo(true);
        _state.SetState(cs_viewing);
        break;
    default:
        break;
    }
}

void CCityScene::CrossExit()
{
    ShowLabel(false);
    if (_city)
        _city->AllowConstructionInfo(false);
    // The crossing is closed before the run ends, so none is left pending in the state record.
    _state.EndCross();
    EndRun(k_exit_plain);
}

void CCityScene::CrossRefuse()
{
    _state.EndCross();
    EndRun(k_exit_refused);
}

void CCityScene::CrossExitWithFade()
{
    switch (_state.GetCrossStep()) {
    case 0:
        if (_city)
            _city->AllowConstructionInfo(false);
        _fader->FadeTo(CScreenFader::k_black);
        _state.SetCrossStep(1);
        break;
    case 1:
        // Unlike the entering fade, this one waits until the fader is completely done before the
        // run ends.
        if (!_fader->IsIdle())
            break;
        ShowLabel(false);
        _state.EndCross();
        EndRun(k_exit_faded);
        break;
    default:
        break;
    }
}

void CCityScene::DoPressMainButton()
{
    // The way in decides the way out: entries 2 and 3 leave with a fade and code 2, entry 1 at
    // once with code 1. Another entry requests nothing here, since DoPreRun has already requested
    // CrossRefuse.
    switch (GetEntryParameter()) {
    case k_entry_faded:
    case k_entry_best_city:
        _state.RequestCross(&CCityScene::CrossExitWithFade);
        break;
    case k_entry_plain:
        _state.RequestCross(&CCityScene::CrossExit);
        break;
    default:
        break;
    }
    if (_city)
        _city->CloseInfoDialog();
    // Hides the invitation at the press itself, without waiting for the fade to finish.
    if (_click_label)
        ShowLabel(false);
}

void CCityScene::DoReleaseOtherButton()
{
    if (_city)
        _city->CloseInfoDialog();
}

void CCityScene::OnEvent(int id, const core::param&, const core::param&)
{
    if (id == k_event_press)
        DoPressMainButton();
}

bool CCityScene::ProcessMouse(float dt)
{
    // With an info dialog open, the press only closes it: returning here skips the base handling,
    // so this call does not also treat it as a press to leave.
    if (kernel::mouse.available() && kernel::mouse->IsPressed(btn::main) && _city
        && _city->IsContructionInfoVisible()) {
        _city->CloseInfoDialog();
        return true;
    }
    return AScene::ProcessMouse(dt);
}

bool CCityScene::DoUpdateAfterWidgets(float dt)
{
    if (_click_label)
        _click_label->Update(dt);
    // A child widget as well: the fader moves twice a frame.
    _fader->Update(dt);
    // Runs after the fader's update, so a waiting step tests this frame's fade.
    _state.ProcessCross();
    // Read after the crossing, which may just have called EndRun.
    return GetSceneState() == scene_running;
}

void CCityScene::DoRenderAfterWidgets()
{
    if (_click_label && _label_shown)
        _click_label->Render();
}
