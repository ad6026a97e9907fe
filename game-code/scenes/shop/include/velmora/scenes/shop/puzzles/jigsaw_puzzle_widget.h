#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The jigsaw puzzle: scattered pieces dragged onto their places, where they
// snap when dropped close enough; in rotation puzzles a tap (or the second
// finger) turns the held piece by a quarter, and only upright pieces snap. A
// board under the pieces (its "board" sprite) shows where the picture goes.
class CJigsawPuzzleWidget : public APuzzleWidget {
public:
    struct Item {
        void Update(float dt);
        void Render();
        // Snaps the piece to its place when it lies within the tolerance; an
        // upright-only put leaves a turned piece alone.
        bool Put(float tolerance, bool upright_only);

        std::shared_ptr<quarn::CSprite> sprite;
        quarn::core::point2<float> dest;
        int index = 0;
        bool placed = false;
    };

    CJigsawPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);
    ~CJigsawPuzzleWidget() override;

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;
    std::string DesignModeGetState() const override;
    std::string GetInfoPageId() const override;

    const std::vector<Item>& GetItems() const { return _items; }
    bool IsDragging() const { return _dragging; }
    const quarn::core::rect2<float>& GetActiveArea() const { return _active_area; }
    // Null when the widget names no board.
    const std::shared_ptr<quarn::CSprite>& GetBoard() const { return _board; }
    // Every piece placed and at rest, and every emitter died.
    bool IsPuzzleSolved() const;

protected:
    void DoInit(const PuzzleDesc& desc) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoAutoSolve() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoPressOtherButton() override;
    void DoMoveMouse(
        const quarn::core::point2<float>& position, const quarn::core::vector2f& movement) override;
    void DoLoseLock() override { DoReleaseMainButton(); }
    bool DoIsMoving() const override { return _dragging; }
    bool DoIsFinishAnimationPlaying() const override { return false; }
    void DoOnSolvedStartTimerEnd() override { }
    quarn::core::vector2f GetSolvedPictureOffset() const override;

private:
    void PutItem(std::size_t i);
    void RotateItemUnderMouse();
    void SetItemUnderMousePos();
    void GenerateSelectedSprite(const quarn::CSprite& piece);
    std::size_t FirstFree() const;

    quarn::core::point2<float> _dest_pos;
    float _match_offset = 0.0f;
    float _move_to_place_speed = 0.0f;
    std::uint32_t _selected_color = 0;
    float _rotation_time = 0.1f;
    std::string _info_page_rotate;
    std::string _board_sprite;
    std::shared_ptr<quarn::CSprite> _board;

    std::vector<Item> _items;
    quarn::core::rect2<float> _active_area;
    bool _dragging = false;
    quarn::core::vector2f _grab_offset;
    std::shared_ptr<quarn::CSprite> _selected_sprite;
    quarn::core::elapse_timer<quarn::app_time> _press_timer;
    unsigned _tap_time_ms = 350;
    bool _moved = false;
};
