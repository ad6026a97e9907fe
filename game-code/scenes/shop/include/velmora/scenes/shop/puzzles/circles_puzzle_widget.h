#pragma once

#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <memory>
#include <string>
#include <vector>

// The circles puzzle: the picture cut into concentric rings, each turned away
// from its place by a multiple of the step; a press turns a ring by one step,
// rings at even and odd positions in opposite directions, until all rest at 0.
class CCirclesPuzzleWidget : public APuzzleWidget {
public:
    struct Item {
        void Render();
        // Starts the turn by delta degrees over time seconds; a ring already
        // turning is left alone.
        void Rotate(float delta, float time);

        std::shared_ptr<quarn::CSprite> sprite;
        float angle = 0.0f; // logical angle in [0, 360); 0 is home
        bool locked = false;
    };

    CCirclesPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);
    ~CCirclesPuzzleWidget() override;

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;

    const std::vector<Item>& GetItems() const { return _items; }
    // Every ring locked and at rest.
    bool IsPuzzleSolved() const;

protected:
    void DoInit(const PuzzleDesc& desc) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPressMainButton() override;
    void DoAutoSolve() override;
    bool DoIsMoving() const override;
    bool DoIsFinishAnimationPlaying() const override { return false; }
    void DoOnSolvedStartTimerEnd() override { }

private:
    float _rotate_time = 0.3f;
    std::vector<Item> _items;
};
