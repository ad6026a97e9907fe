#pragma once

// The shop's widgets on the real engine: a pointer the test moves, the device
// services recording the analytics events with their parameters, and a
// listener of the plan puzzles.
#include "fake_mouse.h"
#include "panel_engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "recording_ios.h"
#include "velmora/scenes/shop/puzzles/puzzle_listener.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

class PuzzleCalls : public IPuzzleListener {
public:
    void OnPuzzleSolved() override { calls.push_back("solved"); }
    void OnPuzzleStartFinish() override { calls.push_back("finish"); }
    void OnPuzzleFinished() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

class ShopEngine : public PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        _mouse_slot = std::make_unique<LentSlot<kernel::layer, IMouse>>(kernel::mouse, &mouse);
        _ios_slot = std::make_unique<LentSlot<os::layer, IOsIOS>>(os::ios, &ios);
    }
    void TearDown() override
    {
        _ios_slot.reset();
        _mouse_slot.reset();
        PanelEngine::TearDown();
    }

    static void SetAmount(ResourceType type, int amount)
    {
        data::user->IncreaseResource(type, amount - data::user->GetResource(type));
    }

    FakeMouse mouse;
    AnalyticsIos ios;

private:
    std::unique_ptr<LentSlot<kernel::layer, IMouse>> _mouse_slot;
    std::unique_ptr<LentSlot<os::layer, IOsIOS>> _ios_slot;
};

} // namespace quarn::test
