/*
 * Runs a staged find-the-pair puzzle on top of the common puzzle base, which owns the finish
 * sequence and reports to the host. The search state decides what a frame or a press may do, and
 * the base sees the widget as at rest in one state alone, the wait for the player. Two item lists
 * are kept apart, the current scatter and the vanishing one, and each is asked through the same
 * fade test whether its transition is over. The two chosen items are held as indices into a list,
 * so they mean something only while that list stays as it was.
 */
#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// The search puzzle: item pictures scattered over the picture, exactly two of
// them alike; touching that pair clears the scatter and brings the next,
// until the last stage's pair is found.
class CSearchPuzzleWidget : public APuzzleWidget {
public:
    enum SearchState : int {
        SEARCH_START = 0,
        SEARCH_WAIT = 1,
        SEARCH_MATCHING = 2,
        SEARCH_NEXT_STAGE = 3,
        SEARCH_SOLVED = 4,
        SEARCH_DONE = 5,
    };

    struct Item {
        Item(const std::string& alias, const quarn::core::point2<float>& at);
        void Update(float dt);
        void Render();

        std::shared_ptr<quarn::CSprite> sprite;
        std::shared_ptr<quarn::AEmitter> emitter;
    };

    // Places, offsets from the picture, from which a scatter is drawn.
    struct Layout {
        std::vector<quarn::core::point2<float>> places;
        quarn::core::vector2f pos_deviation;
        float min_pair_x_diff = 0.0f;
        float min_pair_y_diff = 0.0f;
        float min_pair_distance = 0.0f;
    };

    CSearchPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener);
    ~CSearchPuzzleWidget() override;

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;

    SearchState GetSearchState() const { return _search_state; }
    unsigned GetStage() const { return _stage; }
    const std::vector<Item>& GetScatter() const { return _items; }
    const std::vector<Layout>& GetLayouts() const { return _layouts; }

protected:
    void DoInit(const PuzzleDesc& desc) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPressMainButton() override;
    void DoAutoSolve() override;
    // Every state but the wait counts as moving, SEARCH_DONE included, so a widget not yet
    // initialised also reports true. Auto-solving starts only once nothing moves, so it depends on
    // this answer.
    bool DoIsMoving() const override { return _search_state != SEARCH_WAIT; }
    // No closing animation of its own holds up the finish, and the hook below adds nothing to it.
    bool DoIsFinishAnimationPlaying() const override { return false; }
    void DoOnSolvedStartTimerEnd() override { }

private:
    void GenerateItems();
    bool PlaceItem(const PuzzleDesc::SearchItemDesc& item, const quarn::core::point2<float>& at,
        const quarn::core::vector2f& deviation);
    int GetMouseOverItem() const;
    void StartItemsAppearing();
    void StartItemsDisappearing();
    bool IsAppearingFinished() const { return IsFaded(_items); }
    bool IsDisappearingFinished() const { return IsFaded(_vanishing_items); }
    static bool IsFaded(const std::vector<Item>& items);
    // The mark is taken by reference, so one method can fill either the first or the second mark.
    void Select(int index, std::shared_ptr<quarn::AEmitter>& mark);
    void StartMatching();
    void Judge();

    unsigned _stage = 0;
    SearchState _search_state = SEARCH_DONE;
    unsigned _stages = 0;
    std::shared_ptr<quarn::CSprite> _picture;
    std::vector<Item> _items;
    std::vector<Item> _vanishing_items;
    // Being a set, it keeps an index once even if it is added twice.
    std::set<unsigned> _used_pair_items;
    // Starts at -1, which is no valid index, so nothing counts as chosen.
    int _first = -1;
    int _second = -1;
    std::shared_ptr<quarn::AEmitter> _first_mark;
    std::shared_ptr<quarn::AEmitter> _second_mark;
    quarn::core::elapse_timer<quarn::app_time> _appear_timer;
    unsigned _appear_delay_ms = 0;
    quarn::core::elapse_timer<quarn::app_time> _match_timer;
    unsigned _match_time_ms = 0;
    std::vector<Layout> _layouts;
    std::string _item_select_emitter;
    quarn::core::vector2f _item_select_offset;
    std::string _item_appear_emitter;
    quarn::core::vector2f _item_appear_offset;
    float _item_appear_delay = 0.0f;
    float _item_appear_duration = 0.0f;
    float _item_matching_duration = 0.0f;
    float _item_disappear_duration = 0.0f;
    std::string _layout_disappearing_sound;
    std::string _item_mismatch_sound;
};
