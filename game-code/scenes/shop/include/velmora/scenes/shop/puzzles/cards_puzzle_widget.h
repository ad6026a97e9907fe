#pragma once

#include "quarn/core/geometry.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <memory>
#include <string>
#include <vector>

// The cards puzzle: face-down cards over the picture; the player turns up two
// at a time, a matching pair vanishes, a mismatched one turns back down, and
// the picture lies bare when the last pair is gone.
class CCardsPuzzleWidget : public APuzzleWidget {
public:
    enum CardState : int {
        CARD_FACE_DOWN = 0,
        CARD_TURNING_UP = 1,
        CARD_FACE_UP = 2,
        CARD_TURNING_DOWN = 3,
        CARD_VANISHING = 4,
        CARD_GONE = 5,
    };

    struct CardItem {
        void MoveTo(float x, float y);
        void Update(float dt);
        void RenderUnderGrid();
        void RenderOverGrid();
        // Starts the turn of a card lying face down or face up.
        void Rotate();
        // Fades the card and its under sprite out over time seconds.
        void MarkSolved(float time);

        CardState state = CARD_FACE_DOWN;
        float face_up_for = 0.0f; // seconds, while lying face up
        std::shared_ptr<quarn::CSprite> under;
        std::shared_ptr<quarn::CSprite> back;
        std::shared_ptr<quarn::CSprite> face;
        int kind = 0;
    };

    // A mismatched pair lies face up this long, so that both faces can be read.
    static constexpr float k_mismatch_hold = 0.8f;

    CCardsPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);
    ~CCardsPuzzleWidget() override;

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;

    const std::vector<CardItem>& GetCards() const { return _cards; }
    const std::vector<int>& GetSelected() const { return _selected; }
    bool IsHoverShown() const { return _hover_shown; }
    // The centre of a card's cell.
    quarn::core::point2<float> CardCentre(int index) const;

protected:
    void DoInit(const PuzzleDesc& desc) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPressMainButton() override;
    void DoMoveMouse(
        const quarn::core::point2<float>& position, const quarn::core::vector2f& movement) override;
    void DoLeaveMouse() override { _hover_shown = false; }
    void DoAutoSolve() override;
    bool DoIsMoving() const override;
    bool DoIsFinishAnimationPlaying() const override { return false; }
    void DoOnSolvedStartTimerEnd() override { }

private:
    static void SetSprite(
        std::shared_ptr<quarn::CSprite>& target, const std::string& alias, float width, float height);
    // Screen position to column and row; negative results stay as they are.
    void ScrPosToCardPos(int& x, int& y) const;
    // The card under a screen position; -1 off the grid.
    int CardAt(int x, int y) const;
    bool IsInCompletePairs(int index) const;
    std::size_t CompletePairs() const { return _selected.size() / 2 * 2; }
    bool IsTurning(int index) const;
    // Both face up, of different kinds: the pair waits to turn back.
    bool IsHeldMismatch(std::size_t first) const;

    int _max_simultaneous_pairs = 2;
    std::string _under_card_sprite;
    std::string _back_card_sprite;
    std::string _hover_card_sprite;
    float _card_disappear_time = 0.1f;

    std::shared_ptr<quarn::CSprite> _picture;
    std::shared_ptr<quarn::CSprite> _grid;
    quarn::core::vector2f _card_size;
    quarn::core::vector2f _card_step;
    quarn::core::vector2f _card_offset;
    std::shared_ptr<quarn::CSprite> _hover;
    bool _hover_shown = false;
    int _columns = 0;
    int _rows = 0;
    std::vector<CardItem> _cards;
    std::vector<int> _selected;
};
