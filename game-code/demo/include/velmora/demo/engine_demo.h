#pragma once

#include "quarn/engine/engine.h"
#include "quarn/gui/scene.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDemoDialog;

// The engine's demonstration scene, run until the game stands on the engine:
// the background, the chips bobbing in an arc, sparkles animating, the title and
// a wrapped, centred label with a parameter, music, and a chime and a new
// sparkle where the player clicks. Particle effects: a field of twinkles under
// the title, a looping fireworks show, a glow trail circling the chips, a chip
// bursting and stars flying where the player clicks; a chip flies a path of
// its transform effect (settings/engine_demo.xml). The particle script loads one
// file a frame, so the emitters made before it finishes come alive as it does.
// Over it all a dialog from XML opens with a transformation; Space closes and
// opens it.
class CEngineDemo : public quarn::AScene {
public:
    // The scene as the game registers one: initialised and opened.
    static std::shared_ptr<CEngineDemo> Create();

    CEngineDemo();
    ~CEngineDemo() override;

    const std::shared_ptr<CDemoDialog>& GetDialog() const { return _dialog; }

protected:
    bool DoInit() override;
    void DoDestroy() override;
    void DoPreRun() override;
    void DoPostRun() override;
    void DoUseKeys() override;
    void DoPressMainButton() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::shared_ptr<quarn::CSprite> MakeSprite(const char* kind, float x, float y);
    // A running emitter of the particle scripts at (x, y); null without a particles system.
    std::shared_ptr<quarn::AEmitter> MakeEmitter(const char* name, float x, float y, bool loop);
    void LoadParticleStep();

    std::shared_ptr<quarn::CSprite> _background;
    std::vector<std::shared_ptr<quarn::CSprite>> _chips;
    std::vector<std::shared_ptr<quarn::CSprite>> _sparkles;
    std::shared_ptr<quarn::CSprite> _flyer;
    std::vector<std::shared_ptr<quarn::AEmitter>> _effects;
    std::shared_ptr<quarn::AEmitter> _trail;
    // One-shot emitters, dropped once they have played out.
    std::vector<std::shared_ptr<quarn::AEmitter>> _bursts;
    std::uint32_t _particle_files = 0;
    std::uint32_t _particle_files_loaded = 0;
    std::shared_ptr<quarn::CLabel> _title;
    std::shared_ptr<quarn::CLabel> _info;
    std::shared_ptr<CDemoDialog> _dialog;
    float _time = 0.0f;
    int _clicks = 0;
};
