#pragma once

#include "quarn/core/geometry.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
class CTransformEffect;
} // namespace quarn

// The move puzzle: the picture cut into a grid of tiles dealt so that none is
// home; the player swaps two misplaced tiles at a time (two presses, or a
// press on one and a release over the other) until every tile is home.
class CMovePuzzleWidget : public APuzzleWidget {
public:
    struct PuzzleItem {
        void MoveTo(float x, float y);
        void Update(float dt);
        void RenderWithoutBorder();
        void RenderBorder();

        std::shared_ptr<quarn::CSprite> picture;
        std::shared_ptr<quarn::CSprite> wrong_place; // null once the tile is home
        std::shared_ptr<quarn::CSprite> border;
        int piece = 0; // the picture part the cell shows; home when it is the cell
    };
    // Grid size (columns, rows) to a sprite alias; 0 x 0 is the default.
    using SpriteMap = std::map<std::pair<int, int>, std::string>;

    CMovePuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);
    ~CMovePuzzleWidget() override;

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;

    const std::vector<PuzzleItem>& GetItems() const { return _items; }
    int GetSelectedCell() const { return _selected_cell; }
    bool IsHoverShown() const { return _hover_shown; }
    // The centre of a cell, where its tile rests.
    quarn::core::point2<float> CellCentre(int cell) const;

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
    void DoLeaveMouse() override;
    bool DoIsMoving() const override { return !_moving.empty(); }
    bool DoIsFinishAnimationPlaying() const override;
    void DoOnSolvedStartTimerEnd() override;

private:
    static void LoadSpriteAliases(const quarn::CXmlNode& node, const char* child, SpriteMap& map);
    const std::string& GetAppropriateSprite(const SpriteMap& map) const;
    quarn::core::point2<float> GetMidPoint(
        const quarn::core::point2<float>& a, const quarn::core::point2<float>& b) const;
    void MovePuzzle(int cell, const std::shared_ptr<quarn::CTransformEffect>& effect);
    void Swap(int i, int j);
    void HighlightPuzzleUnderMouse();
    // The cell under a position; -1 outside the grid.
    int CellAt(float x, float y) const;
    int CellUnderPointer() const;
    bool IsHome(int cell) const { return _items[static_cast<std::size_t>(cell)].piece == cell; }
    bool AllHome() const;
    std::shared_ptr<quarn::CTransformEffect> MovementAlong(
        const quarn::core::point2<float>& from, const quarn::core::point2<float>& to) const;
    // A frame sprite of the map's alias: centred hot spot, the size of a cell.
    std::shared_ptr<quarn::CSprite> MakeCellSprite(const SpriteMap& map) const;
    void EndMovement();

    SpriteMap _wrong_place_sprites;
    SpriteMap _border_sprites;
    SpriteMap _hover_sprites;
    SpriteMap _selected_sprites;
    std::shared_ptr<quarn::CTransformEffect> _movement;
    quarn::core::point2<float> _movement_offset;
    float _grating_disappear_time = 0.0f;
    std::string _vertical_emitter;
    quarn::core::vector2f _ver_offset;
    std::string _horizontal_emitter;
    quarn::core::vector2f _hor_offset;

    std::vector<PuzzleItem> _items;
    quarn::core::size2<float> _cell_size;
    int _columns = 0;
    int _rows = 0;
    int _selected_cell = -1;
    std::shared_ptr<quarn::CSprite> _selected_frame;
    std::shared_ptr<quarn::CSprite> _hover_frame;
    bool _hover_shown = false;
    std::vector<std::shared_ptr<quarn::CSprite>> _moving;
    int _swap_first = -1;
    int _swap_second = -1;
};
