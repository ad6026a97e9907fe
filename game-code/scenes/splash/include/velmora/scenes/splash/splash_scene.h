#pragma once

#include "quarn/gui/scene.h"
#include "quarn/kernel/channel.h"
#include "velmora/widgets/scene_state_ex.h"

#include <memory>
#include <string>

class CInitDialog;
class CSplashDialog;
class IGameInit;

// The first scene of a run: the splash entries one after another, then the
// start-up music and the game's start-up stages behind the loading dialog; it
// ends with result 0 once loading has closed, its music still playing for the
// menu to take over.
class CSplashScene : public quarn::AScene {
public:
    enum StateType : int { state_none = 0, state_cross = 3 };
    enum SplashPhase : int { phase_constructed = 0, phase_splashes = 1, phase_loading = 2 };

    static CSplashScene* Create(IGameInit* stages);

    explicit CSplashScene(IGameInit* stages);
    ~CSplashScene() override;

    SplashPhase GetSplashPhase() const { return _splash_phase; }
    const quarn::channel_handle& GetMusicChannel() const { return _music_channel; }
    const std::shared_ptr<CSplashDialog>& GetSplashDialog() const { return _splash_dialog; }
    const std::shared_ptr<CInitDialog>& GetInitDialog() const { return _init_dialog; }
    const CSceneStateEx<CSplashScene, StateType, state_cross>& GetSceneStateRecord() const { return _state; }

protected:
    // The element Splash of "settings/scenes/splash/splash.xml": Music,
    // SplashDialog and the optional InitDialog.
    bool DoInit() override;
    void DoDestroy() override { }
    void DoPreRun() override;
    // Fades the music out over its fade time.
    void DoPostRun() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    void CrossSplash();
    void CrossInitResources();
    // Starts the start-up music, faded in from silence.
    void StartMusic();

    CSceneStateEx<CSplashScene, StateType, state_cross> _state;
    SplashPhase _splash_phase = phase_constructed;
    std::string _music_alias;
    int _music_volume = 0;
    float _music_fade_time = 0.0f;
    quarn::channel_handle _music_channel;
    std::shared_ptr<CSplashDialog> _splash_dialog;
    std::shared_ptr<CInitDialog> _init_dialog;
    IGameInit* _game_init;
};
