// The shop's small dialogs: the result of each button, the game-fail dialog's
// epoch page and the fanfare dialog's animations.
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Every dialog under test gets the same four buttons, including ids it has no code for, so ignored
// buttons are checked along with the handled ones.
const char* const k_buttons = R"(
    <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="0"/>
    <Control type="BUTTON" id="ID_YES" kind="0" left="0" top="60"/>
    <Control type="BUTTON" id="ID_NO" kind="0" left="0" top="120"/>
    <Control type="BUTTON" id="ID_BACK" kind="0" left="0" top="180"/>)";

class ShopSmallDialogs : public quarn::test::PanelEngine {
protected:
    // Text passed as inner lands after the buttons inside the same dialog node, which is how a
    // test adds further controls such as pages.
    quarn::CXmlNode Dialog(const std::string& inner = "")
    {
        return Node(std::string("<Dialog>") + k_buttons + inner + "</Dialog>", "Dialog");
    }
    static int Click(quarn::CGuiDialog& dialog, const char* id)
    {
        // Cleared first so that a button storing nothing reads as 0. Otherwise ID_YES on the epoch
        // complete dialog would still show the 2 left by the ID_OK click before it.
        dialog.SetResult(0);
        // The handler is called directly, without mouse input, so the dialog need not be open.
        dialog.OnControlClick(dialog.GetWidget<quarn::CGuiControl>(id).get());
        return dialog.GetResult();
    }
};

TEST_F(ShopSmallDialogs, EachButtonStoresItsDialogsCode)
{
    CEpochCompleteDialog epoch_complete(Dialog());
    CShopCompleteDialog shop_complete(Dialog());
    CBuildWarningDialog build_warning(Dialog());
    CGameFailDialog game_fail(Dialog(), nullptr);
    const struct {
        quarn::CGuiDialog* dialog;
        const char* name;
        int ok;
        int yes;
        int no;
    } cases[] = {
        { &epoch_complete, "epoch complete", 2, 0, 0 },
        { &shop_complete, "shop complete", 2, 0, 0 },
        { &build_warning, "build warning", 0, 2, 3 },
        { &game_fail, "game fail", 2, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.dialog->IsClosed());
        EXPECT_EQ(Click(*c.dialog, "ID_OK"), c.ok);
        EXPECT_EQ(Click(*c.dialog, "ID_YES"), c.yes);
        EXPECT_EQ(Click(*c.dialog, "ID_NO"), c.no);
        EXPECT_EQ(Click(*c.dialog, "ID_BACK"), 0);
    }
}

TEST_F(ShopSmallDialogs, TheGameFailDialogShowsThePageOfTheEpochBeingBuilt)
{
    // The epoch number is used as a zero-based page index, not matched against the page ids: epoch
    // 2 shows index 2, which is the page named epoch_3. Indices run from 0 to 2, so epoch 7 leaves
    // the page at 0.
    const char* const pages = R"(<Control type="PAGECONTROL" id="ID_PAGES">
        <Page id="epoch_1"/><Page id="epoch_2"/><Page id="epoch_3"/></Control>)";
    const struct {
        std::uint32_t epoch;
        unsigned long page;
    } cases[] = { { 0, 0 }, { 2, 2 }, { 7, 0 } }; // past the last page: as it was
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        CGameFailDialog dialog(Dialog(pages), nullptr);
        // Set between construction and opening, so the page has to be chosen by the opening. A new
        // dialog for each case keeps the page of one epoch from carrying over to the next.
        data::user->_i_epoch = c.epoch;
        dialog.InstantOpen();
        EXPECT_EQ(dialog.GetWidget<quarn::CGuiPageControl>("ID_PAGES")->GetPageIndex(), c.page);
    }
    // Without pages it opens as loaded.
    CGameFailDialog plain(Dialog(), nullptr);
    // The epoch is still 7 from the last case, and the dialog has no page control to switch.
    plain.InstantOpen();
    EXPECT_TRUE(plain.IsOpen());
}

TEST_F(ShopSmallDialogs, AFanfarePlaysFromTheFirstFullyOpenFrameUntilItCloses)
{
    CFanfareDialog fanfare(Node(R"(<Dialog>
        <Control type="IMAGE" id="ID_FLOURISH" sprite="sparkle" left="0" top="0"/></Dialog>)",
        "Dialog"));
    EXPECT_FALSE(fanfare.IsPlaying());
    // The steps run in order on one dialog, so each starts from the state the last one left.
    // Opening alone plays nothing; the next Update starts the animations, a further one keeps them
    // going, and closing stops them. The last two steps show that a second opening again waits for
    // its frame.
    const struct {
        const char* step;
        bool playing;
    } steps[] = { { "open", false }, { "frame", true }, { "frame", true }, { "close", false },
        { "open", false }, { "frame", true } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        if (step == "open")
            fanfare.Open();
        else if (step == "close")
            fanfare.InstantClose();
        else
            fanfare.Update(0.016f);
        EXPECT_EQ(fanfare.IsPlaying(), s.playing);
    }
}

} // namespace
