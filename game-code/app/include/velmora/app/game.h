#pragma once

#include "quarn/systems/runnable.h"
#include "velmora/app/user_event_timer.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene_image.h"
#include "velmora/scenes/splash/game_init.h"
#include "velmora/widgets/wide_screen_decorator.h"

#include <boost/serialization/version.hpp>
#include <cstdint>
#include <map>
#include <memory>

namespace quarn {
class AScene;
}
class CCityScene;
class CCommonCity;
class CCommonDialogs;
class CMenuScene;
class CTrophyRoomDialog;
class CShopScene;
class CSplashScene;

// The application object the frame loop runs. It owns everything above the
// engine that lives for the whole run: the shared dialogs and city view, one
// scene per scene state and the registry mapping a state to its scene. Each
// frame it updates the current scene; when that scene ends its run, the switch
// table picks the next state from the current one and the scene's result. The
// splash scene runs its 21 start-up stages one per frame.
class CGame : public quarn::IRunnable, public IGameInit {
public:
    enum StateType : int {
        state_none = 0,
        state_splash = 1,
        state_menu = 2,
        state_city = 3,
        state_shop = 4,
        state_game = 5,
    };

    // Where a scene's end leads.
    struct Switch {
        StateType state = state_none;
        std::int32_t entry = 0;
    };

    static constexpr std::uint32_t k_init_stage_count = 21;
    static constexpr std::uint32_t k_user_events_period_ms = 10000;

    // The switch table: the next state and its entry parameter after a scene of
    // the current state ended with the result; for the city, previous is the state
    // it was entered from. False ends the run.
    static bool ChooseNextState(StateType current, std::int32_t result, StateType previous, Switch& next);
    // The time-passing user-event rules run in the menu, the shop and the game.
    static bool RunsUserEvents(StateType state);
    // The rating prompt's answer, logged as an analytics event.
    static void OnRateEvent(bool rated);

    CGame();
    ~CGame() override;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The game settings and the player's options.
    void PreInit();
    std::uint32_t GetInitStageCount() const override { return k_init_stage_count; }
    void Init(std::uint32_t stage) override;
    // Stores the scene under the state, initialises and opens it. A scene already
    // registered under the state is left (when current, the new one takes over
    // its run) and replaced.
    void RegisterState(StateType state, const std::shared_ptr<quarn::AScene>& scene);
    // Leaves the current scene for the state's; true also when already there.
    bool SwitchToState(StateType state, std::int32_t entry);
    // Saves the player and the options, then drops the scenes and the game data;
    // the options are read again by the next run.
    void Done();

    void ProcessInput(float dt) override;
    bool Update(float dt) override;
    void Render() override;
    void PreRun() override;
    void PostRun() override;
    bool Awake() override;
    bool Hibernate() override;
    bool Terminate() override { return true; }
    bool Restore() override;

    StateType GetState() const { return _cur_state; }
    StateType GetPrevState() const { return _prev_state; }
    const std::shared_ptr<quarn::AScene>& GetCurrentScene() const { return _cur_scene; }
    // The scene registered under the state; null when none.
    std::shared_ptr<quarn::AScene> GetRegisteredScene(StateType state) const;
    const std::shared_ptr<CCommonDialogs>& GetCommonDialogs() const { return _common_dialogs; }
    const std::shared_ptr<CCommonCity>& GetCommonCity() const { return _common_city; }
    const CUserEventTimer& GetUserEventTimer() const { return _user_events_timer; }
    const CWideScreenDecorator& GetDecorator() const { return _decorator; }
    // Not while the splash shows its entries.
    bool IsDrawingDecorator() const;
    // How often the time-passing user-event rules ran.
    std::uint32_t GetUserEventRuns() const { return _user_event_runs; }
    // How many of the start-up stages have run.
    std::uint32_t GetInitStagesRun() const { return _init_stages_run; }

    // What a profile's image keeps of the game: see user/game_image.h.
    CTrophyRoomDialog* GetTrophyRoomDialog();
    CGameScene& GetGameScene() { return *_game_scene; }
    CMenuSceneImage& GetMenuScene() { return _menu_image; }
    // Forgets the previous scene state and rebuilds the city from the player's city.
    void OnProfileStateLoaded();
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

private:
    // The splash's music goes to the menu, the mouse to its start, the splash away.
    void HandOverSplash();
    void ProcessDebugKeys();

    CWideScreenDecorator _decorator;
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
    std::shared_ptr<CSplashScene> _splash_scene;
    std::shared_ptr<CMenuScene> _menu_scene;
    std::shared_ptr<CCityScene> _city_scene;
    std::shared_ptr<CShopScene> _shop_scene;
    // Made with the game object, since a profile's image holds its levels; built
    // and registered by the start-up.
    std::shared_ptr<CGameScene> _game_scene;
    std::map<StateType, std::shared_ptr<quarn::AScene>> _states;
    std::shared_ptr<quarn::AScene> _cur_scene;
    StateType _cur_state = state_none;
    StateType _prev_state = state_none;
    CUserEventTimer _user_events_timer;
    std::uint32_t _user_event_runs = 0;
    std::uint32_t _init_stages_run = 0;
    // The use_cheats switch, read on the first input with a scene.
    int _use_cheats = -1;
    // The saved part of the menu scene, kept with the profile's image.
    CMenuSceneImage _menu_image;
};

// Writes every file the run keeps: the current profile (its trophy password
// with it), the hiscores and the player's options, as the end of the run and
// the shell's save do; each only once the run has read it, so that an end early
// in the start keeps the files as they were. False when any could not be
// written (each logged with its path and the reason).
bool SaveGameFiles();

BOOST_CLASS_VERSION(CGame, 103)
