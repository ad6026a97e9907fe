// The common dialogs holder over the shipped content and the game data: its two stages, the
// order it gives the dialogs in a scene, the hint dialogs it turns and places,
// and the intro it reloads; and that the content offers every widget and hint
// page the dialogs and the rules look up.
#include "panel_engine.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/game_scene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The smallest concrete scene the holder can attach its dialogs to. It adds no widgets of its own,
// so what Children() returns is what AttachToScene or ReloadIntro put there.
class Scene : public quarn::AScene {
public:
    explicit Scene(const std::string& name)
        : AScene(name)
    {
    }
    // Destroy is called here and not left to the base, because inside a base class destructor a
    // virtual call no longer reaches this class's DoDestroy.
    ~Scene() override { Destroy(); }

    // The ids of the children, in the scene's order.
    std::string Children() const
    {
        // The space goes in only before the second and later ids, so an empty scene gives "" and
        // the expected strings need no trailing space.
        std::string ids;
        for (const auto& child : GetWidgets())
            ids += (ids.empty() ? "" : " ") + child->GetId();
        return ids;
    }

protected:
    bool DoInit() override { return true; }
    // The widgets are detached, not destroyed: the holder keeps shared pointers to them and goes
    // on using them. The tests declare the holder before the scenes, so the scenes are destroyed
    // first, while the dialogs still exist.
    void DoDestroy() override { DetachAllWidgets(); }
};

// The game's data and player exist, as they do when the game builds the holder.
class CommonDialogs : public quarn::test::PanelEngine {
protected:
    // The registry value that decides whether stage 2 builds the reward dialog: 0 builds it, 1
    // leaves its slot alone. Tests that depend on the reward set it before Init.
    static void SetVlm1(int value) { SetValue("vlm1", value); }
    // Which slots hold a dialog, as "top pause help epoch | reward info city mode arrow room".
    static std::string Filled(const CCommonDialogs& d)
    {
        // The table's order is the one the expected strings are written in; it is not the order of
        // the dialogs in a scene. A holder given only stage 1 reads "top pause help epoch". The
        // intro and _more_games are left out, so a test has to check them on their own.
        const std::pair<const char*, bool> slots[]
            = { { "top", d._top_panel != nullptr }, { "pause", d._pause_dialog != nullptr },
                  { "help", d._help_dialog != nullptr }, { "epoch", d._epoch_selector != nullptr },
                  { "reward", d._facebook_reward != nullptr }, { "info", d._info_hint != nullptr },
                  { "city", d._city_hint != nullptr }, { "mode", d._game_mode_hint != nullptr },
                  { "arrow", d._arrow_hint != nullptr }, { "room", d._trophy_room != nullptr } };
        std::string filled;
        for (const auto& slot : slots) {
            if (slot.second)
                filled += (filled.empty() ? "" : " ") + std::string(slot.first);
        }
        return filled;
    }
};

TEST_F(CommonDialogs, StagesBuildTheirDialogsAndTheRewardOnlyWithoutTheRulesVariant)
{
    // The first four rows show that stages 1 and 2 in turn fill the same slots as k_stage_all,
    // with and without the reward. The next two show what one stage fills alone, and the last that
    // the stage numbers 0 and 3 fill nothing.
    const struct {
        std::vector<std::uint32_t> stages;
        int vlm1;
        const char* filled;
    } cases[] = {
        { { 1, 2 }, 0, "top pause help epoch reward info city mode arrow room" },
        { { CCommonDialogs::k_stage_all }, 0, "top pause help epoch reward info city mode arrow room" },
        { { 1, 2 }, 1, "top pause help epoch info city mode arrow room" },
        { { CCommonDialogs::k_stage_all }, 1, "top pause help epoch info city mode arrow room" },
        { { 1 }, 0, "top pause help epoch" },
        { { 2 }, 0, "reward info city mode arrow room" },
        { { 0, 3 }, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string("vlm1 ") + std::to_string(c.vlm1) + ", stages from " + std::to_string(c.stages[0]));
        SetVlm1(c.vlm1);
        // A new holder for each row: slots keep their dialogs between calls of Init, so a shared
        // one would show what earlier rows had built.
        CCommonDialogs dialogs;
        for (std::uint32_t stage : c.stages)
            dialogs.Init(stage);
        EXPECT_EQ(Filled(dialogs), c.filled);
        // Init leaves these two slots empty at any of the stages tried here; the intro appears
        // only with ReloadIntro.
        EXPECT_EQ(dialogs._intro_dialog, nullptr);
        EXPECT_EQ(dialogs._more_games, nullptr);
    }
    // Checked once after the rows, so it also holds that the stage numbers 0 and 3 are passed over
    // without a logged problem.
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(CommonDialogs, WithTheRulesVariantTheRewardKeepsWhatItHeld)
{
    // The reward has to be built with the value at 0 before it turns to 1. The second Init(2) then
    // passes over the reward's slot without clearing it, while the info hint's slot gets a new
    // dialog.
    SetVlm1(0);
    CCommonDialogs dialogs;
    dialogs.Init(2);
    // These copies keep the first dialogs alive. Without them a rebuilt dialog could land at the
    // freed address, and comparing pointers would prove nothing.
    const auto reward = dialogs._facebook_reward;
    const auto info = dialogs._info_hint;
    SetVlm1(1);
    dialogs.Init(2);
    EXPECT_EQ(dialogs._facebook_reward, reward);
    EXPECT_NE(dialogs._info_hint, info) << "a filled slot is rebuilt";
}

TEST_F(CommonDialogs, AttachingMovesEveryDialogInItsOrderAndNullDetachesThem)
{
    for (int vlm1 : { 0, 1 }) {
        SCOPED_TRACE(vlm1);
        SetVlm1(vlm1);
        CCommonDialogs dialogs;
        dialogs.Init(CCommonDialogs::k_stage_all);
        // Both scenes come after the holder, so they go first at the end of the round and can
        // still detach the dialogs it holds.
        Scene menu("Menu");
        Scene game("Game");
        dialogs.AttachToScene(&menu);
        // Sorted by their orders; the three info hints and the arrow share one,
        // so the attach order decides among them. The room lies above the
        // scenes' black curtain, which they fade to before opening it. The help
        // stands over the menu's dim, which lies above the pause.
        const std::string all = vlm1 == 0
            ? "ID_GAME_TOP_PANEL ID_PAUSE_DIALOG ID_EPOCH_SELECTOR ID_HELP_DIALOG "
              "ID_FACEBOOK_REWARD ID_INFO_HINT ID_CITY_HINT "
              "ID_GAME_MODE_HINT ID_ARROW_HINT ID_TROPHY_ROOM"
            : "ID_GAME_TOP_PANEL ID_PAUSE_DIALOG ID_EPOCH_SELECTOR ID_HELP_DIALOG "
              "ID_INFO_HINT ID_CITY_HINT ID_GAME_MODE_HINT ID_ARROW_HINT ID_TROPHY_ROOM";
        EXPECT_EQ(menu.Children(), all);
        EXPECT_EQ(dialogs._scene, &menu);

        // There is no detaching in between: attaching to another scene must itself empty the first
        // one, and give the second the same order.
        dialogs.AttachToScene(&game);
        EXPECT_EQ(menu.Children(), "");
        EXPECT_EQ(game.Children(), all);

        // Null takes the dialogs out of their scene but leaves them in their slots, which is why
        // the pause dialog can still be asked for its container below.
        dialogs.AttachToScene(nullptr);
        EXPECT_EQ(game.Children(), "");
        EXPECT_EQ(dialogs._scene, nullptr);
        EXPECT_EQ(dialogs._pause_dialog->GetContainer(), nullptr);
    }
}

// The intro lies outside what AttachToScene moves. ReloadIntro builds a new one and puts it in the
// scene the holder was given last, so an intro can stay in one scene while the other dialogs are
// already in the next.
TEST_F(CommonDialogs, TheIntroJoinsTheSceneLastGivenAndStaysThere)
{
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);
    dialogs.UnloadIntro(); // nothing to unload
    EXPECT_EQ(dialogs._intro_dialog, nullptr);

    Scene menu("Menu");
    Scene game("Game");
    dialogs.AttachToScene(&menu);
    // The scene is given before the reload, since the reload is the moment the intro picks its
    // container.
    dialogs.ReloadIntro();
    ASSERT_NE(dialogs._intro_dialog, nullptr);
    EXPECT_EQ(dialogs._intro_dialog->GetContainer(), &menu);
    EXPECT_TRUE(dialogs._intro_dialog->IsClosed());
    dialogs.AttachToScene(&game);
    EXPECT_EQ(dialogs._intro_dialog->GetContainer(), &menu) << "the intro is not moved";

    // The copy keeps the replaced intro alive, so that its container can still be read after the
    // reload and the new intro cannot share its address.
    const auto first = dialogs._intro_dialog;
    dialogs.ReloadIntro();
    EXPECT_NE(dialogs._intro_dialog, first);
    EXPECT_EQ(first->GetContainer(), nullptr);
    // The game was given while the first intro stayed in the menu; the reload is what brings the
    // change into effect.
    EXPECT_EQ(dialogs._intro_dialog->GetContainer(), &game);

    dialogs.UnloadIntro();
    EXPECT_NE(dialogs._intro_dialog, nullptr) << "the object stays in its slot";
    EXPECT_EQ(dialogs._intro_dialog->GetContainer(), nullptr);

    // With no scene given, a reload still builds an intro, one without a container.
    dialogs.AttachToScene(nullptr);
    dialogs.ReloadIntro();
    EXPECT_EQ(dialogs._intro_dialog->GetContainer(), nullptr);
}

TEST_F(CommonDialogs, CloseAllClosesEveryHeldDialogButTheIntro)
{
    for (bool instant : { false, true }) {
        SCOPED_TRACE(instant);
        CCommonDialogs dialogs;
        dialogs.Init(CCommonDialogs::k_stage_all);
        // Init leaves the intro's slot empty, so it is filled here to have an intro that CloseAll
        // could wrongly close.
        dialogs.ReloadIntro();
        // The loops below use each entry without a null check, so the reward must have been built:
        // with vlm1 at 1 a new holder would have null in that slot. A dialog added to the holder
        // has to be added here too, or its closing goes untested.
        const std::shared_ptr<quarn::AWidget> held[] = { dialogs._top_panel, dialogs._pause_dialog,
            dialogs._help_dialog, dialogs._epoch_selector, dialogs._facebook_reward, dialogs._info_hint,
            dialogs._city_hint, dialogs._game_mode_hint, dialogs._arrow_hint, dialogs._trophy_room };
        // The dialogs are opened first, as one that was closed from the start would pass the
        // checks below without being closed by anything. No scene is attached, so opening and
        // closing work here without a container.
        for (const auto& widget : held)
            widget->InstantOpen();
        dialogs._intro_dialog->InstantOpen();
        if (instant)
            dialogs.InstantCloseAll();
        else
            dialogs.CloseAll();
        for (const auto& widget : held) {
            SCOPED_TRACE(widget->GetId());
            // A dialog with a closing transformation goes on closing in the frames to come.
            EXPECT_TRUE(instant ? widget->IsClosed() : !widget->IsOpen());
        }
        EXPECT_TRUE(dialogs._intro_dialog->IsOpen());
    }
}

TEST_F(CommonDialogs, HintDialogsComeTurnedToTheirPageAndUnknownTypesEmpty)
{
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);
    // Two points, 40 apart in y. The checks after the loop expect the arrow's anchor at the first
    // of them, (500, 600).
    const HintTarget target { { 500, 600 }, { 500, 640 } };
    // None of the pages is 0, so a page control left standing at its page 0 would fail.
    const struct {
        int type;
        unsigned long page;
        std::shared_ptr<quarn::CGuiDialogEx> expected;
    } cases[] = {
        { HINT_INFO, 3, dialogs._info_hint },
        { HINT_CITY, 1, dialogs._city_hint },
        { HINT_GAMEMODE, 1, dialogs._game_mode_hint },
        { HINT_ARROW, 4, dialogs._arrow_hint },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto dialog
            = dialogs.GetHintDialog(static_cast<UserEventHintDialogType>(c.type), c.page, target);
        EXPECT_EQ(dialog, c.expected);
        EXPECT_EQ(dialog->GetWidget<quarn::CGuiPageControl>("ID_HINTS")->GetPageIndex(), c.page);
        EXPECT_TRUE(dialog->IsClosed()) << "the scene opens it";
    }
    // The anchor is open although its dialog is still closed: GetHintDialog chooses and places the
    // arrow, and opening the dialog is left to the caller.
    const auto anchor = dialogs._arrow_hint->FindWidget("ID_ANCHOR_BL");
    EXPECT_FALSE(anchor->IsClosed());
    EXPECT_FLOAT_EQ(anchor->GetLeft(), 500.0f);
    EXPECT_FLOAT_EQ(anchor->GetTop(), 600.0f);

    // Types without a dialog give null and exactly one logged problem each, so the count is read
    // anew in each round. Page 0 is asked for on purpose: the info hint must still stand at page 3
    // from the loop above, which shows that nothing was turned.
    for (int type : { 0, 5 }) {
        SCOPED_TRACE(type);
        const unsigned problems = Problems();
        EXPECT_EQ(dialogs.GetHintDialog(static_cast<UserEventHintDialogType>(type), 0, target), nullptr);
        EXPECT_EQ(Problems(), problems + 1) << "logged";
        EXPECT_EQ(dialogs._info_hint->GetWidget<quarn::CGuiPageControl>("ID_HINTS")->GetPageIndex(), 3u);
    }
}

// Each arrow hint the shipped rules show in the game has something to point at.
// Placed as the game scene places it over any cell of any shipped level where
// its rule can fire, an arrow at the board keeps its box inside the screen and
// off the board, with its text whole inside it; one arrow's tip touches the cell
// it points at, and neither box nor arrow lies over the cells it points at (both
// cells of a move for the hints that point at a move).
TEST_F(CommonDialogs, EveryArrowHintOfTheRulesStaysOffTheBoardAndPointsAtItsTarget)
{
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);
    // The lookup is done once: GetHintDialog moves this same panel each time, so its rectangle is
    // read again after each placement.
    const auto panel = dialogs._arrow_hint->GetWidget("ID_PANEL");
    const auto screen_width = static_cast<float>(quarn::kernel::graphics->GetWorldWidth());
    const auto screen_height = static_cast<float>(quarn::kernel::graphics->GetWorldHeight());
    using Rect = quarn::core::rect2<float>;
    // Both lists of anchors together, because the check below counts the open arrows over the two
    // of them. The shaft is kept apart, since it is not an arrow with a tip.
    std::vector<const char*> arrows(
        std::begin(CArrowHintDialog::k_anchors), std::end(CArrowHintDialog::k_anchors));
    arrows.insert(arrows.end(), std::begin(CArrowHintDialog::k_side_anchors),
        std::end(CArrowHintDialog::k_side_anchors));
    for (const char* id : arrows)
        ASSERT_NE(dialogs._arrow_hint->GetWidget<quarn::CGuiImage>(id), nullptr) << id;
    ASSERT_NE(dialogs._arrow_hint->GetWidget<quarn::CGuiImage>(CArrowHintDialog::k_shaft), nullptr);
    // The pages met at the board are gathered here and their texts checked after the loops, as the
    // text depends on the page and not on the cell.
    std::set<int> pages;
    // Counts the placements checked, so that the test cannot pass when the filters below let no
    // rule, level or cell through.
    int placed = 0;
    for (const UserEventData& rule : data::user_events->GetEvents()) {
        // What the hint points at follows from the rule's condition, not from its action, so one
        // aim serves all the actions of a rule.
        const CGameScene::HintAim aim = CGameScene::AimOfHint(rule.if_data.type);
        for (const UserEventThenData& action : rule.then_data) {
            if ((action.type != THEN_SHOW_HINT && action.type != THEN_SHOW_TUTORIAL)
                || action.int_id != HINT_ARROW || action.scene != "Game")
                continue;
            SCOPED_TRACE(rule.id);
            EXPECT_NE(aim, CGameScene::HintAim::nothing)
                << "the game finds nothing to point at: it never shows";
            // Hints aimed at a panel have no cell to be measured against, so they skip the
            // placement checks and their pages stay out of the text check as well.
            if (aim == CGameScene::HintAim::nothing || aim == CGameScene::HintAim::panel)
                continue;
            pages.insert(action.page);
            // A set, because a level file that comes up under several numbers or modes needs to be
            // gone through only once.
            std::set<std::string> files;
            for (int mode = GM_ADVENTURE; mode <= GM_EXTRAS; ++mode) {
                // A rule with GM_NONE applies in each mode; any other value limits it to its own.
                if (rule.mode != GM_NONE && rule.mode != mode)
                    continue;
                const std::uint32_t last = data::game::common->GetLevelsCount(mode);
                // Levels count from 1, so a from_level of 0 starts at 1, and a to_level of 0 sets
                // no upper end. For example, from 0 to 3 with 10 levels gives 1, 2 and 3, and from
                // 8 to 0 gives 8, 9 and 10.
                for (std::uint32_t level = std::max(rule.from_level, 1u);
                     level <= last && (rule.to_level == 0 || level <= rule.to_level); ++level)
                    files.insert(data::game::common->GetLevelFileName(level, mode));
            }
            for (const std::string& file : files) {
                SCOPED_TRACE(file);
                const quarn::CXmlFile xml(file.c_str(), quarn::CXmlFile::file_name);
                const CLevelDepot level(xml.SelectFirstNode("Level"));
                ASSERT_TRUE(level.IsValid());
                const HintKeepClear board = level.ScrHintKeepClear();
                // The cell's rectangle on the screen. With cells of 40 by 40, one whose left top
                // is (100, 200) gives 100, 200, 140, 240.
                const auto cell_rect = [&level](std::uint32_t cell) {
                    const auto at = level.CellToScrLeftTop(cell);
                    return Rect { at.x, at.y, at.x + level._cell_width, at.y + level._cell_height };
                };
                for (std::uint32_t cell = 0; cell < level._cell_count; ++cell) {
                    // A move's two cells: this one and the one below or beside it.
                    std::vector<std::uint32_t> seconds { cell };
                    const auto below = level.PosToCell(level.CellToPos(cell).x, level.CellToPos(cell).y + 1);
                    if (aim == CGameScene::HintAim::upright_move)
                        seconds = { below };
                    // Only the neighbours below and to the right are tried. A pair to the left or
                    // above is met when the loop stands at its other cell, and the rectangle built
                    // below relies on the second cell never lying above the first.
                    if (aim == CGameScene::HintAim::move)
                        seconds = { below,
                            level.PosToCell(level.CellToPos(cell).x + 1, level.CellToPos(cell).y) };
                    for (const std::uint32_t second : seconds) {
                        // At the board's edge there is no neighbour, so that pair is left out; a
                        // cell in the last row has none below it.
                        if (second == k_none)
                            continue;
                        const HintTarget target = level.MoveToScrHintTarget(cell, second);
                        // The rule's own offset is applied to the target, and the board is passed
                        // as the area to keep clear. Leaving out either would test other places
                        // than those of the game.
                        const auto dialog
                            = dialogs.GetHintDialog(HINT_ARROW, static_cast<unsigned long>(action.page),
                                CGameScene::AnchorForHint(target, action.offset), board);
                        // The panel and the arrows were looked up in the held arrow dialog, so the
                        // rectangles below mean something only if this is the dialog that was just
                        // placed.
                        ASSERT_EQ(dialog, dialogs._arrow_hint);
                        const Rect shown { panel->GetLeft(), panel->GetTop(),
                            panel->GetLeft() + panel->GetWidth(), panel->GetTop() + panel->GetHeight() };
                        // Asserted, not expected: a bad placement tends to repeat over many cells,
                        // and the first one ends the test with its cell and box.
                        ASSERT_TRUE(shown.left >= 0.0f && shown.top >= 0.0f && shown.right < screen_width
                            && shown.bottom < screen_height)
                            << "cell " << cell << ": box " << shown.left << "," << shown.top << " "
                            << shown.right << "," << shown.bottom << " off the screen";
                        ASSERT_FALSE(shown.overlaps(board.board))
                            << "cell " << cell << ": box " << shown.left << "," << shown.top << " "
                            << shown.right << "," << shown.bottom << " over the board";

                        const Rect first = cell_rect(cell);
                        const Rect last = cell_rect(second);
                        // The two cells joined into one rectangle. With cells of 40 by 40, the one
                        // at (100, 200) and its right neighbour at (140, 200) give 100, 200, 180,
                        // 240; with the one below, at (100, 240), they give 100, 200, 140, 280.
                        const Rect pointed { std::min(first.left, last.left), first.top,
                            std::max(first.right, last.right), last.bottom };
                        // Whatever is drawn for the hint and could hide a cell: the box first,
                        // then the open arrow and, if it is open, the shaft.
                        std::vector<Rect> covers { shown };
                        int shown_arrows = 0;
                        for (const char* id : arrows) {
                            const auto arrow = dialog->GetWidget<quarn::CGuiImage>(id);
                            if (arrow->IsClosed())
                                continue;
                            ++shown_arrows;
                            // The sprite's bounds give the area the picture covers. The widget's
                            // own left and top are the point of the arrow's tip and are used for
                            // that just below.
                            covers.push_back(arrow->GetSprite()->GetBounds());
                            const float x = arrow->GetLeft();
                            const float y = arrow->GetTop();
                            // Half a unit is allowed for rounding. Being near an edge's line is
                            // not enough, so the range is checked too: for a cell 100, 200, 140,
                            // 240 a tip at (100, 300) is on the line of the left edge, but its y
                            // is beyond 240.5 and it fails.
                            const bool on_edge = std::abs(x - pointed.left) < 0.5f
                                || std::abs(x - pointed.right) < 0.5f || std::abs(y - pointed.top) < 0.5f
                                || std::abs(y - pointed.bottom) < 0.5f;
                            EXPECT_TRUE(on_edge && x >= pointed.left - 0.5f && x <= pointed.right + 0.5f
                                && y >= pointed.top - 0.5f && y <= pointed.bottom + 0.5f)
                                << "cell " << cell << ": " << id << "'s tip at " << x << "," << y;
                        }
                        const auto shaft = dialog->GetWidget<quarn::CGuiImage>(CArrowHintDialog::k_shaft);
                        if (!shaft->IsClosed())
                            covers.push_back(shaft->GetSprite()->GetBounds());
                        // Exactly one: with none open the tip check above would never have run,
                        // and with two the hint would point at two places.
                        ASSERT_EQ(shown_arrows, 1) << "cell " << cell;
                        // Each cell is tested by itself. For a hint at a single cell both entries
                        // are the same and the check simply runs twice.
                        for (const std::uint32_t at : { cell, second }) {
                            for (const Rect& cover : covers) {
                                ASSERT_FALSE(cover.overlaps(cell_rect(at)))
                                    << "cell " << at << " under " << cover.left << "," << cover.top << " "
                                    << cover.right << "," << cover.bottom;
                            }
                        }
                        ++placed;
                    }
                }
            }
        }
    }
    EXPECT_GT(placed, 0);

    // Each page's text whole inside its label, and the label inside the box.
    const auto hints = dialogs._arrow_hint->GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    for (const int page : pages) {
        SCOPED_TRACE(page);
        // The page is turned directly in the control; the box stays where the last placement left
        // it.
        hints->SelectPage(static_cast<unsigned long>(page));
        const auto text
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(hints->GetCurrentPage()->FindWidget("ID_TEXT"));
        ASSERT_NE(text, nullptr);
        quarn::CLabel& label = text->GetLabel();
        label.GetBound();
        // Without letters the loop below would pass having checked nothing.
        ASSERT_FALSE(label.GetLetterData().empty());
        for (const auto& letter : label.GetLetterData()) {
            if (letter.code == ' ')
                continue; // a line's last space may pass the edge: nothing shows
            // The letters' boxes are measured from the label's own corner, hence the comparison
            // with 0 and the label's size. The label's place within the panel is checked
            // separately after the loop, and the two together keep the text inside the box.
            EXPECT_TRUE(letter.box.left >= 0.0f && letter.box.top >= 0.0f
                && letter.box.right <= text->GetWidth() && letter.box.bottom <= text->GetHeight())
                << "a letter at " << letter.box.left << "," << letter.box.top << " " << letter.box.right
                << "," << letter.box.bottom << " outside " << text->GetWidth() << "x" << text->GetHeight();
        }
        EXPECT_TRUE(text->GetLeft() >= panel->GetLeft() && text->GetTop() >= panel->GetTop()
            && text->GetLeft() + text->GetWidth() <= panel->GetLeft() + panel->GetWidth()
            && text->GetTop() + text->GetHeight() <= panel->GetTop() + panel->GetHeight());
    }
}

TEST_F(CommonDialogs, ApplyUserUntiksTheArrowHintsSkipBox)
{
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);
    const auto skip = dialogs._arrow_hint->GetWidget<quarn::CGuiCheckBox>("ID_SKIP");
    // Ticked first, because a box that was already clear would pass even if ApplyUser did nothing
    // to it.
    skip->SetChecked(true);
    dialogs.ApplyUser();
    EXPECT_FALSE(skip->IsChecked());
}

// Every widget the dialogs look up with the failing lookup is in the shipped
// content, and of its kind; nothing is logged while building and using them.
TEST_F(CommonDialogs, ContentOffersEveryRequiredWidget)
{
    // The reward dialog is used further down without a null check, so it has to be built.
    SetVlm1(0);
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);

    for (const char* id : { "ID_MENU", "ID_TOURNEY", "ID_BLITZ", "ID_HELP", "ID_RESTART", "ID_BACK" })
        EXPECT_NE(dialogs._pause_dialog->GetWidget<quarn::CGuiControl>(id), nullptr) << id;
    for (const char* id : { "ID_MUSIC", "ID_SOUND" })
        EXPECT_NE(dialogs._pause_dialog->GetWidget<quarn::CGuiTrackBar>(id), nullptr) << id;
    // Nothing is checked right here: a problem logged while tuning for a mode, or while opening
    // the dialog, shows in the count at the end.
    for (int mode = GM_ADVENTURE; mode <= GM_EXTRAS; ++mode)
        dialogs._pause_dialog->TuneFor(static_cast<GameMode>(mode));
    dialogs._pause_dialog->InstantOpen();

    for (const char* id : { "ID_PREV_PAGE", "ID_NEXT_PAGE", "ID_BACK" })
        EXPECT_NE(dialogs._help_dialog->GetWidget<quarn::CGuiControl>(id), nullptr) << id;
    EXPECT_NE(dialogs._help_dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES"), nullptr);
    dialogs._help_dialog->InstantOpen();

    for (const char* id : { "ID_BACK", "ID_PLAY" })
        EXPECT_NE(dialogs._epoch_selector->GetWidget<quarn::CGuiControl>(id), nullptr) << id;

    // The three hints are looked through alike, so each must offer both its page control and its
    // button.
    for (const auto& hint : { dialogs._info_hint, dialogs._city_hint, dialogs._game_mode_hint }) {
        SCOPED_TRACE(hint->GetId());
        EXPECT_NE(hint->GetWidget<quarn::CGuiPageControl>("ID_HINTS"), nullptr);
        EXPECT_NE(hint->GetWidget<quarn::CGuiControl>("ID_OK"), nullptr);
    }
    const auto& arrow = dialogs._arrow_hint;
    for (const char* id : CArrowHintDialog::k_anchors)
        EXPECT_NE(arrow->GetWidget<quarn::CGuiControl>(id), nullptr) << id;
    for (const char* id : CArrowHintDialog::k_side_anchors)
        EXPECT_NE(arrow->GetWidget<quarn::CGuiImage>(id), nullptr) << id;
    EXPECT_NE(arrow->GetWidget<quarn::CGuiImage>(CArrowHintDialog::k_shaft), nullptr);
    EXPECT_NE(arrow->GetWidget("ID_PANEL"), nullptr);
    EXPECT_NE(arrow->GetWidget<quarn::CGuiPageControl>("ID_HINTS"), nullptr);
    EXPECT_NE(arrow->GetWidget<quarn::CGuiControl>("ID_CONTINUE"), nullptr);
    EXPECT_NE(arrow->GetWidget<quarn::CGuiCheckBox>("ID_SKIP"), nullptr);

    // Every kind of reward, each with its icon page.
    const auto pages = dialogs._facebook_reward->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    ASSERT_NE(pages, nullptr);
    // The score has a page of its own without an icon control. The others share one, where the
    // icon's page is the type's distance from RT_MONEY, so RT_MONEY itself is page 0. The icon
    // pages in the content must therefore keep the order of the types.
    for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD, RT_SCORE, RT_LIVES }) {
        SCOPED_TRACE(type);
        dialogs._facebook_reward->Tune(type, 7);
        const auto page = pages->GetCurrentPage();
        EXPECT_EQ(page->GetId(), type == RT_SCORE ? "score" : "resource");
        if (type != RT_SCORE) {
            EXPECT_EQ(page->GetWidget<quarn::CGuiPageControl>("ID_ICON")->GetPageIndex(), type - RT_MONEY);
        }
    }
    // The bonuses count their icons from RT_BONUS_FIRST. A type put in among them shifts the ones
    // after it, and the content's icon pages have to shift with them.
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type) {
        SCOPED_TRACE(type);
        dialogs._facebook_reward->Tune(type, 7);
        const auto page = pages->GetCurrentPage();
        EXPECT_EQ(page->GetId(), "bonus");
        EXPECT_EQ(page->GetWidget<quarn::CGuiPageControl>("ID_ICON")->GetPageIndex(), type - RT_BONUS_FIRST);
    }
    EXPECT_NE(dialogs._facebook_reward->GetWidget<quarn::CGuiControl>("ID_OK"), nullptr);
    EXPECT_NE(dialogs._trophy_room->GetWidget<quarn::CGuiControl>("ID_BACK"), nullptr);
    // The holder has no intro until this call, so it must come before the timeline is read.
    dialogs.ReloadIntro();
    EXPECT_GE(dialogs._intro_dialog->GetTimeline()._events.size(), 3u);
    // Last on purpose, so that it covers the building, tuning, opening and reloading above.
    EXPECT_EQ(Problems(), _engine_problems);
}

// The pages the rules of settings/user_events.xml show exist in their dialogs,
// and a trophy's page that offers a post names a trophy with one.
TEST_F(CommonDialogs, ContentHasAPageForEveryHintOfTheRules)
{
    SetVlm1(0);
    CCommonDialogs dialogs;
    dialogs.Init(CCommonDialogs::k_stage_all);
    // The dialogs under the names the rules file writes, since this test reads the file's text and
    // not the parsed events. A new kind of hint dialog needs an entry here.
    const std::map<std::string, std::shared_ptr<quarn::CGuiDialogEx>> by_id
        = { { "HINT_INFO", dialogs._info_hint }, { "HINT_CITY", dialogs._city_hint },
              { "HINT_GAMEMODE", dialogs._game_mode_hint }, { "HINT_ARROW", dialogs._arrow_hint } };
    const quarn::CXmlFile rules("settings/user_events.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList events = rules.SelectFirstNode("UserEvents").SelectNodes("UserEvent");
    ASSERT_GT(events.GetLength(), 0u);
    int hints = 0;
    for (std::size_t i = 0; i < events.GetLength(); ++i) {
        const quarn::CXmlNodeList thens = events[i].SelectNodes("Then");
        for (std::size_t j = 0; j < thens.GetLength(); ++j) {
            const std::string type = thens[j].GetAttrAsString("type", "");
            // Other actions show no page, so they have nothing to look up and are not counted.
            if (type != "THEN_SHOW_HINT" && type != "THEN_SHOW_TUTORIAL")
                continue;
            const std::string id = thens[j].GetAttrAsString("id", "");
            // A rule without a page reads as -1 and is stopped by the assertion below, before the
            // value is turned into an unsigned one.
            const int page = thens[j].GetAttrAsInt("page", -1);
            SCOPED_TRACE(events[i].GetAttrAsString("id", "") + ": " + id + " " + std::to_string(page));
            // Asserted before the lookup, because at() throws for a name that is not in the map.
            ASSERT_EQ(by_id.count(id), 1u);
            const auto pages = by_id.at(id)->GetWidget<quarn::CGuiPageControl>("ID_HINTS");
            ASSERT_GE(page, 0);
            // Pages count from 0, so in a control with 5 pages the last one a rule may name is 4.
            EXPECT_LT(static_cast<std::size_t>(page), pages->GetPageCount());
            ++hints;
        }
    }
    EXPECT_GE(hints, 12) << "the rules of the board's hints, conditions 29 to 40, show pages";
}

} // namespace
