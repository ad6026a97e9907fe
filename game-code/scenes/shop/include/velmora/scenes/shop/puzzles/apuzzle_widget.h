#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/widget.h"
#include "velmora/model/depots/puzzle_desc.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AEmitter;
class CSprite;
class CXmlNode;
} // namespace quarn

class IPuzzleListener;

// The base of the plan puzzles: the finish sequence (sound, emitter over the
// picture, the full-colour picture fading in), auto-solving, the item sounds
// and the help page. A kind builds its items from the description and reports
// its win; the host follows through IPuzzleListener.
class APuzzleWidget : public quarn::AWidget {
public:
    enum State : int {
        STATE_NONE = 0,
        STATE_PLAYING = 1,
        STATE_AUTO_SOLVE_PENDING = 2,
        STATE_AUTO_SOLVING = 3,
        STATE_SOLVED = 4,
        STATE_FINISHING = 5,
        STATE_FINISHED = 6,
    };

    // The widget of the kind the type names, from the node's child element of
    // that kind; empty for a type of no kind.
    static std::shared_ptr<APuzzleWidget> CreatePuzzle(
        const std::string& type, const quarn::CXmlNode& node, IPuzzleListener* listener);

    ~APuzzleWidget() override;

    // Starts (or restarts) the puzzle; the description's offset moves the widget
    // from where its XML placed it.
    void Init(const PuzzleDesc& desc);
    // The puzzle solves itself, once nothing moves; only while the player plays.
    void AutoSolve();
    bool IsAutoSolved() const { return _auto_solved; }
    State GetState() const { return _state; }
    bool IsMoving() const { return DoIsMoving(); }
    std::size_t GetEmitterCount() const { return _emitters.size(); }
    const std::vector<std::shared_ptr<quarn::AEmitter>>& GetEmitters() const { return _emitters; }
    virtual std::string GetInfoPageId() const { return _info_page; }

    bool Update(float dt) override;
    void Render() override;

    // Starts an emitter drawn over the puzzle until the next Init; a scale of 0
    // leaves its size.
    void AddEmitter(const std::string& alias, float x, float y, float scale);

protected:
    APuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);

    virtual void DoInit(const PuzzleDesc& desc) = 0;
    virtual bool DoIsMoving() const = 0;
    virtual void DoOnSolvedStartTimerEnd() = 0;
    virtual bool DoIsFinishAnimationPlaying() const = 0;
    virtual void DoAutoSolve() = 0;
    virtual quarn::core::vector2f GetSolvedPictureOffset() const { return {}; }

    bool IsAnyEmitterActive() const;
    void MarkPuzzleSolved();
    void StartPuzzleFinish();
    void PlayItemSelectSound() const { PlaySingle(_item_select_sound); }
    void PlayItemMoveSound() const { PlaySingle(_item_move_sound); }
    void PlayItemSolvedSound() const { PlaySingle(_item_solved_sound); }

    // A sprite of the kind; one of no look when the sprite cache lacks it.
    static std::shared_ptr<quarn::CSprite> MakeSprite(const std::string& alias, float x, float y);

    const PuzzleDesc& Desc() const { return _desc; }
    const std::shared_ptr<quarn::CSprite>& SolvedPicture() const { return _solved_picture; }
    float AppearDuration() const { return _appear_duration; }
    // Plays the sample once however often a frame asks; an empty alias plays nothing.
    static void PlaySingle(const std::string& alias);

private:
    State _state = STATE_NONE;
    bool _auto_solved = false;
    IPuzzleListener* _listener;
    quarn::core::elapse_timer<quarn::app_time> _picture_timer;
    unsigned _picture_delay_ms = 0;
    std::shared_ptr<quarn::CSprite> _solved_picture;
    std::vector<std::shared_ptr<quarn::AEmitter>> _emitters;
    std::string _solved_sprite;
    float _appear_delay = 0.0f;
    float _appear_duration = 0.0f;
    std::string _over_picture;
    quarn::core::vector2f _over_picture_offset;
    std::string _item_select_sound;
    std::string _item_move_sound;
    std::string _item_solved_sound;
    std::string _puzzle_solved_sound;
    std::string _info_page;
    PuzzleDesc _desc;
};
