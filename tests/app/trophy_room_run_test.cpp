// The trophy room of the running game over the shipped content, reached from
// the menu: the pointer (SDL events through the input layer) resting on a cup
// or holding a press on it shows the cup's hint inside the room, and the status
// shown follows the epoch reached to the last one.
#include "game_stepper.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/sprite.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/widgets/controls/gui_trophy.h"
#include "velmora/widgets/info_dialog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::Button;
using quarn::test::GameStepper;
using quarn::test::MenuDriver;
using quarn::test::Motion;

// The cups of the shipped room, in its order.
const char* const k_cups[] = { "TROPHY_FIRST_BUILDING", "TROPHY_COMBO_MASTER", "TROPHY_PUZZLE_SOLVER",
    "TROPHY_CITY_BUILDER", "TROPHY_QUICK_HANDS", "TROPHY_UNBROKEN", "TROPHY_CHAIN_REACTION" };

// An empty spot of the room, away from every cup.
constexpr int k_away_x = 512;
constexpr int k_away_y = 700;

class TrophyRoomRun : public GameStepper {
public:
    // Decided from the game's state alone: one frame in six is drawn.
    TrophyRoomRun() { draw_every = 6; }

    CMenuScene& Menu() { return *MenuDriver::Menu(*game); }
    CTrophyRoomDialog& Room() { return *game->GetCommonDialogs()->_trophy_room; }
    CInfoDialog& Hint() { return *Room().GetHintDialog(); }

    // The menu with a player who holds the first `won` cups at the epoch given
    // (a state to start from, not something the test plays for).
    bool ToMenuWith(int won, std::uint32_t epoch)
    {
        if (!StartToMenu() || !MenuDriver::ToMain(*game, [this] { return Frame(); }))
            return false;
        for (int i = 0; i < won; ++i)
            data::user->_trophies[k_cups[i]] = { 10, 1700000000 + i };
        data::user->_i_epoch = epoch;
        return true;
    }
    // The room opened from the menu, its new cups revealed and their
    // appearances over.
    bool OpenRoom()
    {
        Menu().GetTopPanel()->SetResult(6);
        return RunUntil(
            [this] {
                if (Menu().GetState() != CMenuScene::mss_trophy_room || !Room().IsOpen())
                    return false;
                for (const char* id : k_cups) {
                    if (Room().GetWidget<CGuiTrophy>(id)->IsAppearing())
                        return false;
                }
                return true;
            },
            600);
    }
    // The middle of the cup's picture, in screen points.
    quarn::core::point2<int> CupMiddle(const char* id)
    {
        const auto cup = Room().GetWidget<CGuiTrophy>(id);
        const auto& picture = cup->GetShownPicture();
        return { static_cast<int>(cup->GetLeft() + picture->GetWidth() / 2),
            static_cast<int>(cup->GetTop() + picture->GetHeight() / 2) };
    }
    // Frames for a fade of the hint to end.
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!Frame())
                return false;
        }
        return true;
    }
    static std::string Index(std::uint32_t i) { return (i < 10 ? "0" : "") + std::to_string(i); }
    std::shared_ptr<quarn::CGuiLabel> Caption(std::uint32_t i)
    {
        return std::dynamic_pointer_cast<quarn::CGuiLabel>(Room().FindWidget("STATUS_L_" + Index(i)));
    }
    bool HintShows() { return Hint().IsOpen() || Hint().GetViewState() == quarn::view_opening; }
    // The hint's box lies inside the room's frame, as far in as its border.
    void ExpectHintInsideTheRoom()
    {
        const auto box = Hint().FindWidget("ID_FRAME");
        const auto room = Room().FindWidget("ID_FRAME");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(room, nullptr);
        constexpr float border = 8.0f;
        EXPECT_GE(box->GetLeft(), room->GetLeft() + border);
        EXPECT_GE(box->GetTop(), room->GetTop() + border);
        EXPECT_LE(box->GetLeft() + box->GetWidth(), room->GetLeft() + room->GetWidth() - border);
        EXPECT_LE(box->GetTop() + box->GetHeight(), room->GetTop() + room->GetHeight() - border);
    }
    std::string HintPage() { return Hint().GetPages()->GetCurrentPage()->GetId(); }
};

// One cup won or five: every cup, won or not, answers the pointer, its hint
// inside the room.
class TrophyRoomPointer : public TrophyRoomRun, public ::testing::WithParamInterface<int> { };

TEST_P(TrophyRoomPointer, ACupUnderThePointerOrHeldShowsHowItIsWon)
{
    const int won = GetParam();
    ASSERT_TRUE(ToMenuWith(won, 0));
    ASSERT_TRUE(OpenRoom());
    ASSERT_TRUE(Frame({ Motion(k_away_x, k_away_y) }));
    ASSERT_TRUE(Frames(30));
    EXPECT_FALSE(HintShows());

    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(k_cups[i]);
        const std::string page = std::string(k_cups[i]) + (i < won ? "_1" : "_0");
        const auto at = CupMiddle(k_cups[i]);
        // Resting on the cup.
        ASSERT_TRUE(Frame({ Motion(at.x, at.y) }));
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(HintShows());
        EXPECT_EQ(HintPage(), page);
        ExpectHintInsideTheRoom();
        ASSERT_TRUE(Frame({ Motion(k_away_x, k_away_y) }));
        ASSERT_TRUE(Frames(30));
        EXPECT_FALSE(HintShows()) << "the pointer left the cup";

        // A press held on it, the pointer arriving with the press.
        ASSERT_TRUE(Frame({ Motion(at.x, at.y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y) }));
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(HintShows());
        EXPECT_EQ(HintPage(), page);
        ASSERT_TRUE(Frame({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y) }));
        ASSERT_TRUE(Frame({ Motion(k_away_x, k_away_y) }));
        ASSERT_TRUE(Frames(30));
        EXPECT_FALSE(HintShows());
    }
}

INSTANTIATE_TEST_SUITE_P(Won, TrophyRoomPointer, ::testing::Values(1, 5));

// Each epoch reached shows a rank of its own, picture and caption, up to the
// last epoch built; the top rank comes only with it.
TEST_F(TrophyRoomRun, EveryEpochReachedShowsARankOfItsOwn)
{
    ASSERT_TRUE(ToMenuWith(1, 0));
    const std::uint32_t epochs = data::shop::epochs->GetEpochsCount();
    ASSERT_EQ(epochs, 7u);
    std::vector<std::string> ranks;
    for (std::uint32_t i = 0; i <= epochs; ++i) {
        SCOPED_TRACE(Index(i));
        ASSERT_NE(Room().FindWidget("STATUS_I_" + Index(i)), nullptr);
        const auto caption = Caption(i);
        ASSERT_NE(caption, nullptr);
        ranks.push_back(caption->GetLabel().GetText().str());
        EXPECT_FALSE(ranks.back().empty());
        for (std::size_t j = 0; j + 1 < ranks.size(); ++j)
            EXPECT_NE(ranks[j], ranks.back()) << "the same rank as epoch " << j;
    }
    EXPECT_EQ(ranks.back(), "Founder of Velmora");

    // The ranks past the fifth epoch, as the room shows them when it opens.
    for (const std::uint32_t epoch : { 5u, 6u, 7u }) {
        SCOPED_TRACE("epoch " + Index(epoch));
        data::user->_i_epoch = epoch;
        ASSERT_TRUE(OpenRoom());
        ASSERT_TRUE(Frames(150)); // the ranks' cross-fade
        std::vector<std::string> shown;
        for (std::uint32_t i = 0; i <= epochs; ++i) {
            // The rank before fades out beside the new one until the room closes.
            const auto caption = Caption(i);
            if (!caption->IsClosed() && caption->GetLabel().GetTransparency() < 0.5f) {
                shown.push_back(Index(i));
                EXPECT_FALSE(Room().FindWidget("STATUS_I_" + Index(i))->IsClosed());
            }
        }
        EXPECT_EQ(shown, std::vector<std::string> { Index(epoch) });
        Room().SetResult(1);
        ASSERT_TRUE(RunUntil([this] { return Menu().GetState() == CMenuScene::mss_main; }, 600));
    }
}

} // namespace
