/*
 * Runs the game as a set of scenes keyed by state, one of them current. PreRun reads the settings
 * and enters the splash, Init builds the data and the other scenes stage by stage, and Update
 * passes each frame to the current scene until it finishes, when its result picks the next state
 * from a table. The common dialogs and city are shared between scenes, so they are made before the
 * scenes and released after them. Done saves first and then takes everything down, roughly in the
 * reverse of the building order.
 */
#include "velmora/app/game.h"

#include "quarn/core/profiler.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_run.h"
#include "quarn/os/os_sys.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/os.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/values.h"
#include "quarn/xml/value_parsers.h"
#include "velmora/app/game_image.h"
#include "velmora/app/game_options.h"
#include "velmora/app/game_profile_stage.h"
#include "velmora/app/platform_services.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/city/city_scene.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/scenes/splash/splash_scene.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/more_games.h"

#include <map>
#include <string>

namespace {

const char* const k_particles_script = "Settings/particles.xml";

const char* WindowTitle()
{
    return quarn::kernel::window.available() ? quarn::kernel::window->GetTitle() : "";
}

} // namespace

// The pointer stays owned by _common_dialogs. It is null before stage 11 and after Done, and the
// image code then puts an empty room in its place.
CTrophyRoomDialog* CGame::GetTrophyRoomDialog()
{
    return _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
}

template <class Archive> void CGame::serialize(Archive& archive, const unsigned int version)
{
    SerializeGameImage(archive, *this, version);
}

// Takes the first row that fits and leaves next untouched when none does. Only the city's rows
// look at the previous state, because leaving the city leads back to where the player came from:
// result 1 after the shop gives the shop with entry 3, after the menu the menu with entry 3.
bool CGame::ChooseNextState(StateType current, std::int32_t result, StateType previous, Switch& next)
{
    struct Row {
        StateType current;
        std::int32_t result;
        StateType previous; // state_none: any
        StateType next;
        std::int32_t entry;
    };
    static const Row k_table[] = {
        { state_splash, 0, state_none, state_menu, 1 },
        { state_menu, 1, state_none, state_game, 0 },
        { state_menu, 2, state_none, state_shop, 0 },
        { state_menu, 3, state_none, state_city, 1 },
        { state_menu, 4, state_none, state_city, 3 },
        { state_city, 1, state_game, state_game, 0 },
        { state_city, 1, state_shop, state_shop, 3 },
        { state_city, 1, state_menu, state_menu, 3 },
        { state_city, 2, state_game, state_game, 0 },
        { state_city, 2, state_shop, state_shop, 3 },
        { state_city, 2, state_menu, state_menu, 4 },
        { state_shop, 1, state_none, state_city, 1 },
        { state_shop, 2, state_none, state_menu, 1 },
        { state_shop, 3, state_none, state_game, 0 },
        { state_game, 1, state_none, state_city, 2 },
        { state_game, 2, state_none, state_menu, 1 },
        { state_game, 3, state_none, state_menu, 2 },
        { state_game, 4, state_none, state_shop, 0 },
    };
    for (const Row& row : k_table) {
        if (row.current == current && row.result == result
            && (row.previous == state_none || row.previous == previous)) {
            next = { row.next, row.entry };
            return true;
        }
    }
    return false;
}

// The splash and the city are left out: a period that ends there restarts the timer in Tick
// without running the rules.
bool CGame::RunsUserEvents(StateType state)
{
    return state == state_menu || state == state_shop || state == state_game;
}

void CGame::OnRateEvent(bool rated)
{
    analytics_utils::LogEvent(
        rated ? "Rater Rated" : "Rater Declined", { { "level", analytics_utils::CurrentLevel() } });
}

// The game scene exists from construction, unlike the scenes made in Init, and Done empties it
// without releasing it, so its levels remain available to the profile's image.
CGame::CGame()
    : _game_scene(std::make_shared<CGameScene>())
{
    SetRateCallback(&CGame::OnRateEvent);
}

CGame::~CGame() = default;

// The game settings are read first because their values serve as defaults for whatever the
// player's options file leaves out.
void CGame::PreInit()
{
    const game_options::OptionDefaults defaults
        = game_options::ReadGameSettings(game_options::GameSettingsPath());
    game_options::ReadPlayerOptions(game_options::PlayerOptionsPath(), defaults);
    CrossPromo::Init();
    CrossPromo::Refresh();
    MoreGames::Init();
    MoreGames::Refresh();
}

// Carries out one numbered step of start-up. Stages must run in ascending order, since later ones
// use what earlier ones made without checking: 12 needs the dialogs from 11, and 14 to 16 take the
// city from 13. A number without a case does no work but is still counted in _init_stages_run.
void CGame::Init(std::uint32_t stage)
{
    ++_init_stages_run;
    switch (stage) {
    case 0:
        if (quarn::engine::particles::magic.available()) {
            const std::uint32_t entries = quarn::engine::particles::magic->UseScriptStart(k_particles_script);
            quarn::engine::particles::magic->UseScriptContinue(entries / 8);
        }
        break;
    case 8:
        InitGameSettingsStage();
        break;
    case 9:
        InitProfilesStage();
        InitPlayerStage();
        break;
    case 10:
        InitChipsStage();
        break;
    case 11:
        _common_dialogs = std::make_shared<CCommonDialogs>();
        _common_dialogs->Init(1);
        break;
    case 12:
        _common_dialogs->Init(2);
        break;
    case 13:
        _common_city = std::make_shared<CCommonCity>();
        _common_city->Init();
        break;
    case 14:
        // The scene receives the address of _menu_image, a member of the game, so the image
        // outlasts the scene when Done releases it.
        _menu_scene.reset(CMenuScene::Create(_common_dialogs, _common_city, &_menu_image));
        RegisterState(state_menu, _menu_scene);
        break;
    case 15:
        _city_scene.reset(CCityScene::Create(_common_city));
        RegisterState(state_city, _city_scene);
        break;
    case 16:
        _shop_scene.reset(CShopScene::Create(_common_dialogs, _common_city));
        RegisterState(state_shop, _shop_scene);
        break;
    case 17:
        // The dialogs are handed over before registration, because RegisterState calls the scene's
        // Init and Open at once.
        _game_scene->SetCommonDialogs(_common_dialogs);
        RegisterState(state_game, _game_scene);
        break;
    case 18:
        InitUserEventsStage();
        break;
    case 19:
        if (quarn::engine::rm::sound_cache.available())
            quarn::engine::rm::sound_cache->Precache(0u);
        break;
    case 20: {
        // Loading the profile fills the player, the chips, the user events and the scenes, so it
        // waits for all the stages above. The timer starts only afterwards, which keeps the timed
        // rules from running on a player not yet loaded.
        InitCurrentProfileStage(*this);
        _user_events_timer.Start(k_user_events_period_ms);
        quarn::kernel::log->Info("Game initialized in %5.3f seconds", quarn::profiler::read_timer(1));
        quarn::kernel::log->Info("Total init time %5.3f seconds", quarn::profiler::read_timer(2));
        const std::string version = quarn::engine::values->FindVal<std::string>("game_version", "");
        quarn::kernel::log->InfoBold("Running %s %s...", WindowTitle(), version.c_str());
        const std::string os_version = quarn::os::sys.available() ? quarn::os::sys->GetOsVersion() : "";
        const std::string app_version = quarn::os::ios.available() ? quarn::os::ios->GetAppVersion() : "";
        analytics_utils::LogEvent(
            "StartGame", { { "OsVersion", os_version }, { "GameVersion", app_version } });
        break;
    }
    default:
        break;
    }
}

// Called in the middle of a load, after the player's section and before the game scene's, so the
// city is rebuilt from the player just read. The city is missing before stage 13.
void CGame::OnProfileStateLoaded()
{
    _prev_state = state_none;
    if (_common_city)
        _common_city->Reconstruct(CUser::CT_CURRENT);
}

// Adds a scene or replaces the one registered for the state, then initialises and opens it. When
// the replaced scene is current, the new one takes over its run with the same entry parameter,
// while _cur_state and _prev_state stay as they are. A null scene is stored but not opened; if it
// replaces the current scene, no scene is current afterwards and Update answers false.
void CGame::RegisterState(StateType state, const std::shared_ptr<quarn::AScene>& scene)
{
    const auto found = _states.find(state);
    // The last test matters when a null scene is registered while nothing is current: the two null
    // pointers would compare equal and pass for a running scene.
    const bool replaces_current = found != _states.end() && found->second == _cur_scene && _cur_scene;
    std::int32_t entry = 0;
    if (found != _states.end() && found->second != scene) {
        // The old scene leaves cleanly: out of its run when current, closed, and
        // no longer reachable, so nothing holds a second scene open unregistered.
        const std::shared_ptr<quarn::AScene> old = found->second;
        if (replaces_current) {
            entry = old->GetEntryParameter();
            old->PostRun();
            _cur_scene.reset();
        }
        if (old)
            old->InstantClose();
        found->second = scene;
    } else if (found == _states.end()) {
        _states.emplace(state, scene);
    }
    if (!scene)
        return;
    scene->Init();
    scene->Open();
    if (replaces_current) {
        _cur_scene = scene;
        scene->SetEntryParameter(entry);
        scene->PreRun();
        scene->Update(0.0f);
    }
}

// Ends the current scene's run and starts that of the scene registered for the state. Asking for
// the state already current succeeds without restarting it, and the new entry parameter is
// ignored. An unregistered state answers false and leaves the current scene running.
bool CGame::SwitchToState(StateType state, std::int32_t entry)
{
    if (state == _cur_state)
        return true;
    // ChooseNextState needs this to find the way back: going from shop to city stores the shop
    // here, so the city's result 1 returns there.
    _prev_state = _cur_state;
    const auto found = _states.find(state);
    if (found == _states.end())
        return false;
    if (_cur_scene)
        _cur_scene->PostRun();
    _cur_state = state;
    _cur_scene = found->second;
    // The state was registered with a null scene. The old scene's run has already ended, so the
    // state becomes state_none to match the empty _cur_scene.
    if (!_cur_scene) {
        _cur_state = state_none;
        return false;
    }
    if (quarn::kernel::log.available())
        quarn::kernel::log->Info("Scene %s entered with parameter %d.", _cur_scene->GetId().c_str(), entry);
    // The parameter is set before PreRun so that the scene can act on it there, and the update of
    // zero time comes before the scene's first Render.
    _cur_scene->SetEntryParameter(entry);
    _cur_scene->PreRun();
    _cur_scene->Update(0.0f);
    return true;
}

std::shared_ptr<quarn::AScene> CGame::GetRegisteredScene(StateType state) const
{
    const auto found = _states.find(state);
    return found == _states.end() ? nullptr : found->second;
}

// Passes the splash's music to the menu and drops the splash for good. The channel must be handed
// over before the reset. The splash itself lives on through _cur_scene until SwitchToState has
// called its PostRun.
void CGame::HandOverSplash()
{
    if (_splash_scene && _menu_scene && _splash_scene->GetMusicChannel())
        _menu_scene->InheritMusic(_splash_scene->GetMusicChannel());
    if (const quarn::CGameValue* position = quarn::engine::values->Find("default_mouse_pos")) {
        const quarn::core::point2<int> at
            = quarn::parsers::ParsePointInt(position->_value.as_string(), { 0, 0 });
        if (quarn::kernel::mouse.available())
            quarn::kernel::mouse->SetPos(at.x, at.y);
    }
    _splash_scene.reset();
    _states.erase(state_splash);
}

// Answers true while the run goes on, and false when no scene is current, when the finished
// scene's result has no row in the table, or when the switch fails.
bool CGame::Update(float dt)
{
    if (!_cur_scene)
        return false;
    // Tick is called in each state, not just those that want the rules, because the call itself
    // restarts a timer whose period has passed.
    if (_user_events_timer.Tick(RunsUserEvents(_cur_state))) {
        if (data::user_events.avail())
            data::user_events->ProcessTimePass();
        ++_user_event_runs;
    }
    if (_cur_scene->Update(dt))
        return true;

    Switch next;
    if (!ChooseNextState(_cur_state, _cur_scene->GetResult(), _prev_state, next))
        return false;
    // Must come before the switch, which changes _cur_state and ends the splash's run.
    if (_cur_state == state_splash)
        HandOverSplash();
    return SwitchToState(next.state, next.entry);
}

void CGame::ProcessDebugKeys()
{
    // A negative value means the setting has not been read yet. It is then kept as 0 or 1, so a
    // later change of use_cheats has no effect.
    if (_use_cheats < 0)
        _use_cheats = quarn::engine::values->FindVal<int>("use_cheats", 0) != 0 ? 1 : 0;
    if (_use_cheats == 0)
        return;
    // A key taken by the common cheats is not broadcast, so observers do not act on it a second
    // time.
    if (_common_dialogs && ProcessCommonCheats())
        return;
    quarn::engine::observers->Broadcast(k_debug_key_event);
}

void CGame::ProcessInput(float dt)
{
    if (!_cur_scene)
        return;
    ProcessDebugKeys();
    _cur_scene->ProcessInput(dt);
}

// False only while the splash is current and in its phase_splashes. After HandOverSplash
// _splash_scene is null, and the second test keeps it from being dereferenced should _cur_scene be
// null too.
bool CGame::IsDrawingDecorator() const
{
    return !(_cur_scene == _splash_scene && _splash_scene
        && _splash_scene->GetSplashPhase() == CSplashScene::phase_splashes);
}

void CGame::Render()
{
    if (!_cur_scene)
        return;
    // The decorator is drawn after the scene and so lies over it.
    _cur_scene->Render();
    if (IsDrawingDecorator())
        _decorator.Render();
}

// The settings and options are in force before the splash is created, and the splash must be
// registered before SwitchToState can find it.
void CGame::PreRun()
{
    quarn::kernel::log->InfoBold("Initializing %s...", WindowTitle());
    PreInit();
    _decorator.Adjust();
    _splash_scene.reset(CSplashScene::Create(this));
    RegisterState(state_splash, _splash_scene);
    SwitchToState(state_splash, 0);
}

void CGame::PostRun()
{
    quarn::kernel::log->InfoBold("Exiting %s...", WindowTitle());
    if (_cur_scene)
        _cur_scene->PostRun();
    // Cleared so that Done, which also ends a scene still running, does not call PostRun twice.
    _cur_scene.reset();
    Done();
    const std::string url = quarn::engine::values.available()
        ? quarn::engine::values->FindVal<std::string>("exit_url", "")
        : std::string();
    if (!url.empty() && quarn::os::run.available())
        quarn::os::run->OpenUrl(url);
}

bool SaveGameFiles()
{
    // Both results are taken before they are combined, so a failure to save the game data does not
    // stop the options from being written.
    const bool data = SaveGameData();
    // Before the first frame the engine's own options hold, not the player's.
    const bool options = !game_options::PlayerOptionsRead()
        || game_options::WritePlayerOptions(game_options::PlayerOptionsPath());
    return data && options;
}

void CGame::Done()
{
    // Saving comes first, while the player's data and the scenes still exist. The options are
    // forgotten only afterwards, since SaveGameFiles skips them once they count as unread.
    SaveGameFiles();
    game_options::ForgetPlayerOptions();
    data::DestroyUserEvents();
    // A scene still running (the run ended without PostRun) lets go of the game
    // data it holds before the data go.
    if (_cur_scene) {
        _cur_scene->PostRun();
        _cur_scene.reset();
    }
    // The scene's levels stay for the profile's image; its widgets go with the data.
    _states.erase(state_game);
    _game_scene->Destroy();
    _game_scene->SetCommonDialogs(nullptr);
    _shop_scene.reset();
    _city_scene.reset();
    _menu_scene.reset();
    // The map shares ownership of the scenes, so they are let go only when it is cleared. That has
    // to happen before the city and dialogs they were created with, and the game data, are
    // released.
    _states.clear();
    _common_city.reset();
    _common_dialogs.reset();
    DestroyGameDataStages();
    CrossPromo::Destroy();
    MoreGames::Destroy();
}

bool CGame::Awake()
{
    // Audio stays silent only when the iOS service is present and reports other games active;
    // without the service it starts.
    if (!(quarn::os::ios.available() && quarn::os::ios->IsOtherGamesActive()))
        quarn::kernel::audio->Start();
    if (_cur_scene)
        _cur_scene->Awake();
    if (data::user.avail())
        data::user->OnAppActivated();
    return true;
}

bool CGame::Hibernate()
{
    quarn::kernel::audio->Pause();
    if (_cur_scene)
        _cur_scene->Hibernate();
    return true;
}

// Resumes much as Awake does, but also adjusts the decorator again and does not tell the player's
// data that the app was activated.
bool CGame::Restore()
{
    if (!(quarn::os::ios.available() && quarn::os::ios->IsOtherGamesActive()))
        quarn::kernel::audio->Start();
    if (_cur_scene)
        _cur_scene->Restore();
    _decorator.Adjust();
    return true;
}
