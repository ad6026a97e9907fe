/*
 * Sequences the start of a run as two crossings that the update drives through ProcessCross.
 * CrossSplash opens the splash entries in turn and then requests CrossInitResources, which starts
 * the music, gets the stages run, by the loading dialog or directly, and ends the run. Both keep
 * their place in the cross step and return early while their dialog is still up.
 */
#include "velmora/scenes/splash/splash_scene.h"

#include "quarn/kernel/music.h"
#include "quarn/resources/music_cache.h"
#include "quarn/systems/cursor.h"
#include "quarn/xml/xml_file.h"
#include "velmora/scenes/splash/game_init.h"
#include "velmora/scenes/splash/init_dialog.h"
#include "velmora/scenes/splash/splash_dialog.h"

namespace {

const char* const k_splash_settings = "settings/scenes/splash/splash.xml";

} // namespace

CSplashScene* CSplashScene::Create(IGameInit* stages)
{
    return new CSplashScene(stages);
}

CSplashScene::CSplashScene(IGameInit* stages)
    : AScene("Splash")
    , _state(this)
    , _game_init(stages)
{
}

CSplashScene::~CSplashScene()
{
    // Called here while the object is still a CSplashScene: a virtual call made from the base
    // destructor would no longer reach this class's overrides.
    Destroy();
}

bool CSplashScene::DoInit()
{
    SetSourceFile(k_splash_settings);
    const quarn::CXmlFile document(k_splash_settings, quarn::CXmlFile::file_name);
    const quarn::CXmlNode splash = document.SelectFirstNode(GetId().c_str());
    const quarn::CXmlNode music = splash.SelectFirstNode("Music");
    _music_alias = music.GetAttrAsString("alias", "");
    _music_volume = music.GetAttrAsInt("volume", 0);
    _music_fade_time = music.GetAttrAsFloat("fade_time", 0.0f);

    _splash_dialog = std::make_shared<CSplashDialog>(splash.SelectFirstNode("SplashDialog"), nullptr);
    // Over the whole screen, so that a click reaches the entry's picture wherever it lies.
    _splash_dialog->SetPos(0.0f, 0.0f);
    _splash_dialog->SetSize(GetWidth(), GetHeight());
    AttachWidget(_splash_dialog);
    const quarn::CXmlNode init = splash.SelectFirstNode("InitDialog");
    if (init.IsValid()) {
        _init_dialog = std::make_shared<CInitDialog>(init, _game_init, nullptr);
        AttachWidget(_init_dialog);
    }
    return true;
}

void CSplashScene::DoPreRun()
{
    _state.RequestCross(&CSplashScene::CrossSplash);
    _splash_phase = phase_splashes;
}

void CSplashScene::DoPostRun()
{
    if (_music_channel)
        _music_channel->SlideTo(_music_fade_time, 0, -101, -1.0f);
}

bool CSplashScene::DoUpdateAfterWidgets(float)
{
    _state.ProcessCross();
    return GetSceneState() == scene_running;
}

void CSplashScene::CrossSplash()
{
    // A new dialog starts closed, so the first entry need not wait; later ones wait for the one
    // before to close.
    if (!_splash_dialog->IsClosed())
        return;
    const int step = _state.GetCrossStep();
    // The step is the index of the next entry: with 2 entries, steps 0 and 1 open them and step 2
    // goes on to loading.
    if (static_cast<std::uint32_t>(step) < _splash_dialog->GetSplashCount()) {
        _splash_dialog->Open(static_cast<std::uint32_t>(step));
        _state.SetCrossStep(step + 1);
        return;
    }
    _state.EndCross();
    _state.RequestCross(&CSplashScene::CrossInitResources);
}

void CSplashScene::StartMusic()
{
    if (_music_alias.empty())
        return;
    const quarn::music_handle music = quarn::engine::rm::music_cache->Get(_music_alias.c_str());
    if (!music)
        return;
    _music_channel = music->PlayEx(0, false, false);
    if (_music_channel)
        _music_channel->SlideTo(_music_fade_time, _music_volume, -101, -1.0f);
}

void CSplashScene::CrossInitResources()
{
    switch (_state.GetCrossStep()) {
    case 0:
        _splash_phase = phase_loading;
        StartMusic();
        quarn::engine::cursor->Hide();
        if (_init_dialog) {
            _init_dialog->Open();
            // Skips step 1: the dialog runs the stages itself, and step 1 would run them a second
            // time.
            _state.SetCrossStep(2);
        } else {
            _state.SetCrossStep(1);
        }
        break;
    case 1:
        // Without a loading dialog all stages run in this one call, in order.
        if (_game_init)
            for (std::uint32_t stage = 0; stage < _game_init->GetInitStageCount(); ++stage)
                _game_init->Init(stage);
        _state.SetCrossStep(2);
        break;
    default:
        // The step stays at 2, so this check repeats until the dialog has closed.
        if (_init_dialog && !_init_dialog->IsClosed())
            return;
        if (_init_dialog)
            _init_dialog->GiveBackBackground();
        quarn::engine::cursor->Show();
        _state.EndCross();
        EndRun(0);
        break;
    }
}
