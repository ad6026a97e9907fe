#pragma once

#include <memory>
#include <vector>

#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/systems/runnable.h"

namespace quarn::desktop {

// The engine's demonstration scene, run until the game stands on the engine:
// the background, the chips bobbing in an arc, sparkles animating, the title and
// a wrapped, centred label with a parameter, music, and a chime and a new
// sparkle where the player clicks.
class CEngineDemo : public IRunnable {
public:
    CEngineDemo();

    void ProcessInput(float dt) override;
    bool Update(float dt) override;
    void Render() override;
    void PreRun() override;
    void PostRun() override;
    bool Awake() override { return true; }
    bool Hibernate() override { return true; }
    bool Terminate() override { return true; }
    bool Restore() override { return true; }

private:
    std::shared_ptr<CSprite> MakeSprite(const char* kind, float x, float y);

    std::shared_ptr<CSprite> _background;
    std::vector<std::shared_ptr<CSprite>> _chips;
    std::vector<std::shared_ptr<CSprite>> _sparkles;
    std::shared_ptr<CLabel> _title;
    std::shared_ptr<CLabel> _info;
    float _time = 0.0f;
    int _clicks = 0;
};

} // namespace quarn::desktop
