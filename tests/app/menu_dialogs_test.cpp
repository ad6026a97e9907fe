// The main menu's dialogs on the real engine over the built pak: the code of
// every control, the player list's buttons, the name tidying, the options and
// the panels that reach outside services.
#include "fake_window.h"
#include "menu_engine.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/kernel/audio.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_run.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "recording_ios.h"
#include "scripted_keyboard.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/adventure_restart_dialog.h"
#include "velmora/scenes/menu/blitz_continue_dialog.h"
#include "velmora/scenes/menu/blitz_dialog.h"
#include "velmora/scenes/menu/blitz_help_dialog.h"
#include "velmora/scenes/menu/blitz_start_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/download_next_game_dialog.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/extras_pages_dialog.h"
#include "velmora/scenes/menu/extras_play_denied_dialog.h"
#include "velmora/scenes/menu/game_center_panel.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/social_panel.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const k_menu = "settings/scenes/menu/menu.xml";
const char* const k_blitz = "settings/scenes/menu/menu_blitz_gui.xml";
const char* const k_extras = "settings/scenes/menu/menu_extras_gui.xml";
const char* const k_tourney = "settings/scenes/menu/menu_tourney_gui.xml";

class RecordingRun : public quarn::IOsRun {
public:
    std::vector<std::string> opened;
    bool OpenUrl(const quarn::core::ustring& address) override
    {
        opened.push_back("url " + address.str());
        return true;
    }
    url_state GetUrlState(const quarn::core::ustring&) override { return url_opened; }
    bool OpenMail(const quarn::core::ustring& address) override
    {
        opened.push_back("mail " + address.str());
        return true;
    }
    bool OpenLocalPage(const quarn::core::ustring& address) override
    {
        opened.push_back("page " + address.str());
        return true;
    }
    bool OpenFolder(const char* path) override
    {
        opened.push_back(path);
        return true;
    }
};

class MenuDialogs : public quarn::test::MenuEngine {
protected:
    void TearDown() override
    {
        _files.clear();
        _documents.clear();
        MenuEngine::TearDown();
    }

    // The node at a path of element names ("Menu/Dialogs/OptionsDialog") in a shipped file.
    quarn::CXmlNode Shipped(const char* file, const std::string& path)
    {
        _files.push_back(quarn::engine::rm::xml_cache->Get(file));
        if (!_files.back())
            return {};
        quarn::CXmlNode node;
        std::size_t from = 0;
        bool first = true;
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            node = first ? _files.back()->SelectFirstNode(name.c_str()) : node.SelectFirstNode(name.c_str());
            first = false;
            if (!node.IsValid())
                return node;
            from = slash + 1;
        }
        return node;
    }
    quarn::CXmlNode Inline(const char* xml, const char* name)
    {
        _documents.push_back(std::make_unique<quarn::CXmlFile>(xml, quarn::CXmlFile::xml_text));
        return _documents.back()->SelectFirstNode(name);
    }

    // The control's click as its dialog hears it.
    static void Click(quarn::CGuiDialog& dialog, const std::string& id)
    {
        auto control = std::dynamic_pointer_cast<quarn::CGuiControl>(dialog.FindWidget(id));
        ASSERT_NE(control, nullptr) << id;
        dialog.OnControlClick(control.get());
    }

    quarn::test::RecordingIos _ios;
    RecordingRun _run;
    std::vector<quarn::xml_file_handle> _files;
    std::vector<std::unique_ptr<quarn::CXmlFile>> _documents;
};

using Maker = std::function<std::shared_ptr<quarn::CGuiDialog>(const quarn::CXmlNode&)>;
template <class T> Maker MakeWithReceiver()
{
    return [](const quarn::CXmlNode& node) { return std::make_shared<T>(node, nullptr); };
}
template <class T> Maker MakeFromNode()
{
    return [](const quarn::CXmlNode& node) { return std::make_shared<T>(node); };
}

TEST_F(MenuDialogs, EveryControlOfTheShippedLayoutsReportsItsCode)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsRun> run(quarn::os::run, &_run);
    struct Row {
        const char* id;
        std::int32_t code; // 0: the result stays as it was
    };
    const struct {
        const char* file;
        const char* path;
        Maker make;
        std::vector<Row> rows;
    } dialogs[] = {
        { k_menu, "Menu/ExitDialog", MakeWithReceiver<CExitDialog>(),
            { { "ID_BACK", 1 }, { "ID_OK", 2 }, { "ID_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/AdventureRestartFailDialog", MakeWithReceiver<CAdventureRestartDialog>(),
            { { "ID_RESTART", 5 }, { "ID_NEWGAME", 6 }, { "ID_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/AdventureRestartCompleteDialog", MakeWithReceiver<CAdventureRestartDialog>(),
            { { "ID_NEWGAME", 6 }, { "ID_BACK", 4 }, { "ID_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/DownloadNextGameDialog", MakeWithReceiver<CDownloadNextGameDialog>(),
            { { "ID_DOWNLOAD", 4 }, { "ID_BACK", 1 }, { "ID_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/UserSelectDialog", MakeWithReceiver<CUserSelectDialog>(),
            { { "ID_OK", 2 }, { "ID_DELETE", 4 }, { "ID_NEW", 5 }, { "ID_USERS", 0 }, { "ID_TITLE", 0 } } },
        { k_menu, "Menu/Dialogs/AddUserDialog", MakeWithReceiver<CAddUserDialog>(),
            { { "ID_OK", 2 }, { "ID_CANCEL", 3 }, { "ID_USER_NAME", 0 }, { "ID_NAME_ALREADY_EXIST", 0 } } },
        { k_menu, "Menu/Dialogs/NewUserDialog", MakeWithReceiver<CAddUserDialog>(),
            { { "ID_OK", 2 }, { "ID_USER_NAME", 0 }, { "ID_PRESS_INVALID_SYMBOL", 0 } } },
        { k_menu, "Menu/Dialogs/UserExistsDialog", MakeWithReceiver<CUserExistsDialog>(),
            { { "ID_OK", 2 }, { "ID_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/DeleteUserDialog", MakeWithReceiver<CDeleteUserDialog>(),
            { { "ID_OK", 2 }, { "ID_CANCEL", 3 }, { "ID_DELETE_USER_TEXT", 0 } } },
        { k_menu, "Menu/Dialogs/OptionsDialog", MakeWithReceiver<COptionsDialog>(),
            { { "ID_BACK", 1 }, { "ID_HELP", 4 }, { "ID_MUSIC", 0 }, { "ID_SOUND", 0 },
                { "ID_CUSTOM_CURSOR", 0 }, { "ID_WINDOWED", 0 } } },
        { k_menu, "Menu/Dialogs/TopMenuPanel", MakeWithReceiver<CTopMenuPanel>(),
            { { "ID_BEST_CITY", 4 }, { "ID_CHANGE_USER", 5 }, { "ID_TROPHY_ROOM", 6 }, { "ID_WELCOME", 0 },
                { "ID_VERSION", 0 }, { "ID_TROPHY_ROOM_BACK", 0 } } },
        { k_menu, "Menu/Dialogs/BottomMenuPanel", MakeWithReceiver<CBottomMenuPanel>(),
            { { "ID_PLAY", 4 }, { "ID_TOURNEY", 5 }, { "ID_BLITZ", 6 }, { "ID_OPTIONS", 7 },
                { "ID_SEND_MAIL", 0 }, { "ID_TOURNEY_LOCK_IMG", 0 }, { "ID_BLITZ_UNLOCK_EMITTER", 0 } } },
        { k_menu, "Menu/Dialogs/SocialPanel", MakeWithReceiver<CSocialPanel>(),
            { { "ID_FACEBOOK", 0 }, { "ID_TWITTER", 0 } } },
        { k_menu, "Menu/Dialogs/GameCenterPanel", MakeWithReceiver<CGameCenterPanel>(),
            { { "ID_ACHIVMENTS", 0 }, { "ID_LEADERBOARD", 0 } } },
        { k_blitz, "BlitzDialogs/BlitzDialog", MakeFromNode<CBlitzDialog>(),
            { { "ID_BACK", 1 }, { "ID_PLAY_LOW", 4 }, { "ID_PLAY_MEDIUM", 5 }, { "ID_PLAY_HIGH", 6 },
                { "ID_PLAY_LOW_LBL", 0 }, { "ID_HIGHLIGHT_HIGH", 0 }, { "ID_RECORDS_EASY", 0 },
                { "ID_CUPS_HARD", 0 } } },
        { k_blitz, "BlitzDialogs/BlitzHelpDialog", MakeWithReceiver<CBlitzHelpDialog>(),
            { { "ID_PLAY", 2 }, { "ID_BACK", 3 }, { "ID_HELP", 0 } } },
        { k_blitz, "BlitzDialogs/BlitzContinueDialog", MakeWithReceiver<CBlitzContinueDialog>(),
            { { "ID_CONTINUE", 2 }, { "ID_REPLAY", 4 }, { "ID_BACK", 3 }, { "ID_TEXT", 0 } } },
        { k_blitz, "BlitzDialogs/BlitzStartDialog", MakeWithReceiver<CBlitzStartDialog>(),
            { { "ID_SAVEPOINT", 4 }, { "ID_REPLAY", 5 }, { "ID_BACK", 3 }, { "ID_TEXT", 0 } } },
        { k_tourney, "TourneyDialogs/TourneyStartLevelDialog", MakeWithReceiver<CTourneyStartLevelDialog>(),
            { { "ID_OK", 2 }, { "ID_BACK", 4 }, { "ID_HAMMER", 0 }, { "ID_STAR", 0 }, { "ID_TEXT", 0 } } },
        { k_extras, "ExtrasDialogs/ExtrasDialog", MakeFromNode<CExtrasDialog>(),
            { { "ID_BACK", 1 }, { "ID_DEV_DIARY", 4 }, { "ID_TIPS_AND_TRICKS", 5 }, { "ID_PLAY", 6 },
                { "ID_WALLPAPERS", 0 }, { "ID_SOUNDTRACKS", 0 } } },
        { k_extras, "ExtrasDialogs/ExtrasPlayDeniedDialog", MakeFromNode<CExtrasPlayDeniedDialog>(),
            { { "ID_BACK", 1 }, { "ID_TEXT", 0 } } },
        { k_extras, "ExtrasDialogs/ExtrasTipsTricksDialog", MakeFromNode<CExtrasPagesDialog>(),
            { { "ID_BACK", 1 }, { "ID_PREV", 0 }, { "ID_NEXT", 0 } } },
        { k_extras, "ExtrasDialogs/ExtrasDevDiaryDialog", MakeFromNode<CExtrasPagesDialog>(),
            { { "ID_BACK", 1 }, { "ID_PREV", 0 }, { "ID_NEXT", 0 } } },
    };
    constexpr std::int32_t k_untouched = -7;
    _ios.calls.clear();
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.path);
        const quarn::CXmlNode node = Shipped(d.file, d.path);
        ASSERT_TRUE(node.IsValid());
        const auto dialog = d.make(node);
        for (const Row& row : d.rows) {
            SCOPED_TRACE(row.id);
            dialog->SetResult(k_untouched);
            Click(*dialog, row.id);
            EXPECT_EQ(dialog->GetResult(), row.code ? row.code : k_untouched);
        }
    }
    // The blitz play buttons start the run's timed event.
    for (const char* difficulty : { "low", "medium", "high" })
        EXPECT_EQ(std::count(_ios.calls.begin(), _ios.calls.end(),
                      std::string("timed BlitzStart difficulty=") + difficulty),
            1)
            << difficulty;
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(MenuDialogs, TheShippedLayoutsHoldEveryControlTheDialogsLookUp)
{
    const struct {
        const char* file;
        const char* path;
        std::vector<const char*> ids;
    } nodes[] = {
        { k_menu, "Menu/ExitDialog", { "ID_BACK", "ID_OK" } },
        { k_menu, "Menu/Dialogs/AdventureRestartFailDialog", { "ID_RESTART", "ID_NEWGAME" } },
        { k_menu, "Menu/Dialogs/AdventureRestartCompleteDialog", { "ID_NEWGAME", "ID_BACK" } },
        { k_menu, "Menu/Dialogs/DownloadNextGameDialog", { "ID_DOWNLOAD", "ID_BACK" } },
        { k_menu, "Menu/Dialogs/UserSelectDialog", { "ID_USERS", "ID_OK", "ID_DELETE", "ID_NEW" } },
        { k_menu, "Menu/Dialogs/AddUserDialog",
            { "ID_USER_NAME", "ID_OK", "ID_CANCEL", "ID_PRESS_INVALID_SYMBOL", "ID_NAME_ALREADY_EXIST" } },
        { k_menu, "Menu/Dialogs/NewUserDialog",
            { "ID_USER_NAME", "ID_OK", "ID_PRESS_INVALID_SYMBOL", "ID_NAME_ALREADY_EXIST" } },
        { k_menu, "Menu/Dialogs/UserExistsDialog", { "ID_OK" } },
        { k_menu, "Menu/Dialogs/DeleteUserDialog", { "ID_DELETE_USER_TEXT", "ID_OK", "ID_CANCEL" } },
        { k_menu, "Menu/Dialogs/OptionsDialog",
            { "ID_MUSIC", "ID_SOUND", "ID_CUSTOM_CURSOR", "ID_WINDOWED", "ID_BACK", "ID_HELP" } },
        { k_menu, "Menu/Dialogs/TopMenuPanel",
            { "ID_WELCOME", "ID_VERSION", "ID_CHANGE_USER", "ID_BEST_CITY", "ID_TROPHY_ROOM",
                "ID_TROPHY_ROOM_BACK", "ID_EXTRAS_BOX" } },
        { k_menu, "Menu/Dialogs/BottomMenuPanel",
            { "ID_PLAY", "ID_TOURNEY", "ID_TOURNEY_LOCK_IMG", "ID_TOURNEY_UNLOCK_EMITTER", "ID_BLITZ",
                "ID_BLITZ_LOCK_IMG", "ID_BLITZ_UNLOCK_EMITTER", "ID_OPTIONS", "ID_SEND_MAIL" } },
        { k_menu, "Menu/Dialogs/SocialPanel", { "ID_FACEBOOK", "ID_TWITTER" } },
        { k_menu, "Menu/Dialogs/GameCenterPanel", { "ID_ACHIVMENTS", "ID_LEADERBOARD" } },
        { k_blitz, "BlitzDialogs/BlitzDialog",
            { "ID_BACK", "ID_PLAY_LOW", "ID_PLAY_MEDIUM", "ID_PLAY_HIGH", "ID_PLAY_LOW_LBL",
                "ID_PLAY_MEDIUM_LBL", "ID_PLAY_HIGH_LBL", "ID_CONTINUE_LOW_LBL", "ID_CONTINUE_MEDIUM_LBL",
                "ID_CONTINUE_HIGH_LBL", "ID_HIGHLIGHT_LOW", "ID_HIGHLIGHT_MEDIUM", "ID_HIGHLIGHT_HIGH",
                "ID_CUP_UPGRADING_EASY", "ID_CUP_UPGRADING_NORMAL", "ID_CUP_UPGRADING_HARD",
                "ID_RECORDS_EASY", "ID_RECORDS_NORMAL", "ID_RECORDS_HARD", "ID_CUPS_EASY", "ID_CUPS_NORMAL",
                "ID_CUPS_HARD" } },
        { k_blitz, "BlitzDialogs/BlitzHelpDialog", { "ID_HELP", "ID_PLAY", "ID_BACK" } },
        { k_tourney, "TourneyDialogs/TourneyDialog",
            { "ID_LEVELS", "ID_BACK", "ID_PREV_PAGE", "ID_NEXT_PAGE", "ID_PAGE_CUP", "ID_CUP_UPGRADING",
                "ID_MEDAL_GOLD_UPGRADING", "ID_MEDAL_SILVER_UPGRADING", "ID_MEDAL_BRONZE_UPGRADING",
                "ID_RECORDS_TABLE", "ID_SELECT_LEVEL", "ID_LEVEL_NOT_AVAILABLE", "ID_LEVEL_STAT_00",
                "ID_LEVEL_STAT_07", "TOURNEY_LEVEL_00", "TOURNEY_LEVEL_07", "ID_LOCK_00", "ID_GOLD_07",
                "ID_SILVER_03", "ID_BRONZE_05", "ID_PRESSED_07" } },
        { k_tourney, "TourneyDialogs/TourneyStartLevelDialog",
            { "ID_OK", "ID_BACK", "ID_HAMMER", "ID_BOMB", "ID_FIREBALL", "ID_LIGHTNING", "ID_SUPERBOMB",
                "ID_MIXER", "ID_STAR" } },
        { k_blitz, "BlitzDialogs/BlitzContinueDialog", { "ID_CONTINUE", "ID_REPLAY", "ID_BACK" } },
        { k_blitz, "BlitzDialogs/BlitzStartDialog", { "ID_SAVEPOINT", "ID_REPLAY", "ID_BACK" } },
        { k_extras, "ExtrasDialogs/ExtrasDialog",
            { "ID_BACK", "ID_DEV_DIARY", "ID_TIPS_AND_TRICKS", "ID_PLAY", "ID_WALLPAPERS",
                "ID_SOUNDTRACKS" } },
        { k_extras, "ExtrasDialogs/ExtrasPlayDeniedDialog", { "ID_BACK" } },
        { k_extras, "ExtrasDialogs/ExtrasTipsTricksDialog", { "ID_PAGES", "ID_PREV", "ID_NEXT", "ID_BACK" } },
        { k_extras, "ExtrasDialogs/ExtrasDevDiaryDialog", { "ID_PAGES", "ID_PREV", "ID_NEXT", "ID_BACK" } },
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.path);
        const quarn::CXmlNode node = Shipped(n.file, n.path);
        ASSERT_TRUE(node.IsValid());
        quarn::CGuiDialog dialog(node, nullptr, quarn::view_closed);
        for (const char* id : n.ids)
            EXPECT_NE(dialog.GetWidget<quarn::CGuiControl>(id), nullptr) << id;
    }
    const quarn::CXmlNode menu = Shipped(k_menu, "Menu");
    EXPECT_TRUE(menu.SelectFirstNode("SoundTheme").IsValid());
    EXPECT_EQ(
        Shipped(k_menu, "Menu/Dialogs/UserSelectDialog").SelectNodes("Control[@id='ID_CANCEL']").GetLength(),
        0u)
        << "OK with the same player goes back";
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(MenuDialogs, ThePlayerListsButtonsFollowItsEntries)
{
    const auto dialog
        = std::make_shared<CUserSelectDialog>(Shipped(k_menu, "Menu/Dialogs/UserSelectDialog"), nullptr);
    const auto users = dialog->GetWidget<quarn::CGuiButtonGroup>("ID_USERS");
    ASSERT_NE(users, nullptr);
    const unsigned long max_items = users->GetMaxItems();
    ASSERT_GE(max_items, 2ul);
    ASSERT_LT(max_items, 100ul);
    const struct {
        unsigned long players;
        bool ok, remove, add;
    } cases[] = {
        { 0, false, false, true },
        { 1, true, true, true },
        { max_items - 1, true, true, true },
        { max_items, true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        dialog->DeleteUsers();
        for (unsigned long i = 0; i < c.players; ++i)
            dialog->AddUser("Player " + std::to_string(i));
        if (c.players > 0)
            dialog->SelectUser("Player 0");
        dialog->InstantClose();
        dialog->InstantOpen();
        EXPECT_EQ(dialog->FindWidget("ID_OK")->IsEnabled(), c.ok);
        EXPECT_EQ(dialog->FindWidget("ID_DELETE")->IsEnabled(), c.remove);
        EXPECT_EQ(dialog->FindWidget("ID_NEW")->IsEnabled(), c.add);
    }
    // Deleting down to none leaves only "new".
    dialog->DeleteUsers();
    dialog->AddUser("Ann");
    dialog->SelectUser("Ann");
    EXPECT_EQ(dialog->GetSelectedUser(), "Ann");
    dialog->DeleteSelectedUser();
    EXPECT_EQ(dialog->GetSelectedUser(), "");
    EXPECT_FALSE(dialog->FindWidget("ID_OK")->IsEnabled());
    EXPECT_FALSE(dialog->FindWidget("ID_DELETE")->IsEnabled());
    EXPECT_TRUE(dialog->FindWidget("ID_NEW")->IsEnabled());
}

TEST_F(MenuDialogs, ThePlayerListComparesNamesByteForByteAndSelectsWhatItHolds)
{
    const auto dialog
        = std::make_shared<CUserSelectDialog>(Shipped(k_menu, "Menu/Dialogs/UserSelectDialog"), nullptr);
    dialog->AddUser("Ann");
    dialog->AddUser("Bob");
    dialog->SelectUser("Bob");
    const struct {
        const char* name;
        bool exists;
    } cases[] = { { "Ann", true }, { "ann", false }, { "ANN", false }, { "Ann ", false }, { "", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog->UserExists(c.name), c.exists);
    }
    dialog->SelectUser("Nobody");
    EXPECT_EQ(dialog->GetSelectedUser(), "Bob") << "an unknown name leaves the selection";
    // With the list's "select_always" on, the entry in the deleted one's place is selected.
    dialog->SelectUser("Ann");
    dialog->DeleteSelectedUser();
    EXPECT_EQ(dialog->GetSelectedUser(), "Bob");
    EXPECT_TRUE(dialog->FindWidget("ID_OK")->IsEnabled());
}

TEST_F(MenuDialogs, WithoutSelectAlwaysOkWaitsForASelection)
{
    const auto dialog = std::make_shared<CUserSelectDialog>(Inline(R"(<Dialog id="ID_USERS_DLG">
            <Control type="PAGECONTROL" id="ID_BOX"><Page id="MAIN">
                <Control type="BUTTONGROUP" id="ID_USERS" button_kind="radio" step="0 44" max_items="3"/>
                <Control type="BUTTON" id="ID_OK" kind="ok"/>
                <Control type="BUTTON" id="ID_DELETE" kind="0"/>
                <Control type="BUTTON" id="ID_NEW" kind="0"/>
                <Control type="BUTTON" id="ID_CANCEL" kind="0"/>
            </Page></Control></Dialog>)",
                                                                "Dialog"),
        nullptr);
    const auto page = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog->FindWidget("ID_BOX"));
    ASSERT_NE(page, nullptr);
    const auto& box = *page->GetCurrentPage();
    dialog->AddUser("Ann");
    dialog->AddUser("Bob");
    EXPECT_EQ(dialog->GetSelectedUser(), "");
    EXPECT_FALSE(box.FindWidget("ID_OK")->IsEnabled()) << "OK would leave the game without a player";
    EXPECT_TRUE(box.FindWidget("ID_DELETE")->IsEnabled());
    dialog->SelectUser("Bob");
    EXPECT_TRUE(box.FindWidget("ID_OK")->IsEnabled());
    dialog->DeleteSelectedUser();
    EXPECT_EQ(dialog->GetSelectedUser(), "");
    EXPECT_FALSE(box.FindWidget("ID_OK")->IsEnabled());
    dialog->AddUser("Cid");
    dialog->AddUser("Dee");
    EXPECT_FALSE(box.FindWidget("ID_NEW")->IsEnabled()) << "three of three";
    // The controls on the page report to the dialog, cancel included.
    for (const auto& [id, code] : std::vector<std::pair<const char*, int>> {
             { "ID_OK", 2 }, { "ID_CANCEL", 3 }, { "ID_DELETE", 4 }, { "ID_NEW", 5 } }) {
        SCOPED_TRACE(id);
        dialog->ClearResult();
        dialog->OnControlClick(std::dynamic_pointer_cast<quarn::CGuiControl>(box.FindWidget(id)).get());
        EXPECT_EQ(dialog->GetResult(), code);
    }
}

class AddUser : public MenuDialogs {
protected:
    void SetUp() override
    {
        MenuDialogs::SetUp();
        ASSERT_TRUE(data::profiles->AddUser("Ann", false));
        ASSERT_TRUE(data::profiles->AddUser("Bob", false));
    }
    std::shared_ptr<CAddUserDialog> Make(const char* default_alias = "default_player_name")
    {
        std::string xml = std::string("<AddUserDialog default_player_name_id=\"") + default_alias
            + R"(" press_invalid_symbol_warning_duration="0.5">
              <Control type="EDIT" id="ID_USER_NAME" style="text" max_length="16" max_width="290"/>
              <Control type="LABEL" id="ID_PRESS_INVALID_SYMBOL" string="mn_invalid_symbol" style="small"/>
              <Control type="LABEL" id="ID_NAME_ALREADY_EXIST" string="mn_name_exists" style="small"/>
              <Control type="BUTTON" id="ID_OK" kind="ok"/>
              <Control type="BUTTON" id="ID_CANCEL" kind="0"/>
            </AddUserDialog>)";
        _xml.push_back(xml);
        auto dialog = std::make_shared<CAddUserDialog>(Inline(_xml.back().c_str(), "AddUserDialog"), nullptr);
        _edit = dialog->GetWidget<quarn::CGuiTextEdit>("ID_USER_NAME");
        return dialog;
    }
    // Keys as the edit hands them on: '<' deletes the last character, '^' taps the edit.
    void Type(CAddUserDialog& dialog, const std::string& keys)
    {
        for (const char key : keys) {
            if (key == '^') {
                Click(dialog, "ID_USER_NAME");
                continue;
            }
            quarn::core::ustring text = _edit->GetText();
            if (key == '<') {
                if (text.empty())
                    continue;
                text.pop_back();
            } else {
                text.push_back(static_cast<unsigned char>(key));
            }
            _edit->SetCurText(text);
            dialog.OnTextEditChange(_edit.get());
        }
    }
    bool Shows(const CAddUserDialog& dialog, const char* id) const
    {
        return !dialog.FindWidget(id)->IsClosed();
    }

    std::vector<std::string> _xml;
    std::shared_ptr<quarn::CGuiTextEdit> _edit;
};

TEST_F(AddUser, TidiesSpacesReplacesTheDefaultNameAndRefusesTakenNames)
{
    const struct {
        const char* keys;
        const char* text;
        bool ok;
        bool exists;
    } cases[] = {
        { "", "Player", true, false }, // the default name, not yet checked
        { "a", "a", true, false },
        { "<", "", false, false },
        { "^", "", false, false },
        { "^  Cid", "Cid", true, false },
        { "^Cid   ", "Cid ", true, false },
        { "^Ann", "Ann", false, true },
        { "^Ann ", "Ann ", false, true },
        { "^Ann  x", "Ann x", true, false },
        { "^ann", "ann", true, false },
        { "^Bo", "Bo", true, false },
        { "^Bob<", "Bo", true, false },
        { "^ ", "", false, false },
        { "^A b  c", "A b c", true, false },
        // What the profiles store would not take as a player's name.
        { "^Abcdefghijklmnopq", "Abcdefghijklmnop", true, false },
        { "^A|b", "A|b", false, false },
        { "^A\x7f", "A\x7f", false, false },
    };
    const auto dialog = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("keys '") + c.keys + "'");
        dialog->InstantClose();
        dialog->InstantOpen();
        Type(*dialog, c.keys);
        EXPECT_EQ(_edit->GetText().str(), c.text);
        EXPECT_EQ(dialog->FindWidget("ID_OK")->IsEnabled(), c.ok);
        EXPECT_EQ(Shows(*dialog, "ID_NAME_ALREADY_EXIST"), c.exists);
        EXPECT_FALSE(dialog->IsDefaultNameShowing() && *c.keys);
    }
}

TEST_F(AddUser, OkByButtonOrEnterDropsTheTrailingSpaceAndEnterWaitsForAValidName)
{
    const auto dialog = Make();
    const struct {
        const char* keys;
        bool enter;
        std::int32_t result;
        const char* name;
    } cases[] = {
        { "^Cid ", false, 2, "Cid" },
        { "^Cid ", true, 2, "Cid" },
        { "^Ann", true, 0, "Ann" },
        { "^", true, 0, "" },
        { "", true, 2, "Player" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.enter ? " Enter" : " OK"));
        dialog->InstantClose();
        dialog->InstantOpen();
        dialog->ClearResult();
        Type(*dialog, c.keys);
        if (c.enter)
            dialog->OnTextEditComplete(_edit.get());
        else
            Click(*dialog, "ID_OK");
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_EQ(dialog->GetUserName().str(), c.name);
    }
}

TEST_F(AddUser, ADefaultNameOfAnExistingPlayerIsOfferedUntilChanged)
{
    ASSERT_TRUE(data::profiles->AddUser("Player", false));
    const auto dialog = Make();
    dialog->InstantOpen();
    EXPECT_TRUE(dialog->FindWidget("ID_OK")->IsEnabled()) << "the check runs on a change only";
    EXPECT_FALSE(Shows(*dialog, "ID_NAME_ALREADY_EXIST"));
}

TEST_F(AddUser, OnAnOldSystemANonAsciiDefaultNameIsDroppedAndOnlyLatinIsTaken)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
    _ios.os_supported = false;
    // A default with letters above 127.
    const auto dialog = Make("latin1_sample");
    dialog->InstantOpen();
    EXPECT_EQ(_edit->GetText().str(), "");
    EXPECT_FALSE(dialog->FindWidget("ID_OK")->IsEnabled());
    EXPECT_FALSE(_edit->IsValidSymbol(0xE9));
    EXPECT_TRUE(_edit->IsValidSymbol('e'));
    ASSERT_FALSE(_ios.calls.empty());
    EXPECT_EQ(_ios.calls.back(), "ShowScreenKeyboard  17") << "its field then takes 16 characters";
    dialog->InstantClose();
    EXPECT_EQ(_ios.calls.back(), "HideScreenKeyboard");
}

TEST_F(AddUser, ARefusedCharacterWarnsForAWhileAndHidesTheTakenNameNotice)
{
    const auto dialog = Make();
    quarn::app_time::set(1000);
    dialog->InstantOpen();
    Type(*dialog, "^Ann");
    EXPECT_TRUE(Shows(*dialog, "ID_NAME_ALREADY_EXIST"));
    dialog->OnTextEditInvalidSymbol(_edit.get());
    EXPECT_TRUE(Shows(*dialog, "ID_PRESS_INVALID_SYMBOL"));
    EXPECT_FALSE(Shows(*dialog, "ID_NAME_ALREADY_EXIST"));
    Type(*dialog, "<n");
    EXPECT_FALSE(Shows(*dialog, "ID_NAME_ALREADY_EXIST")) << "the notice waits for the warning";
    quarn::app_time::set(1400);
    dialog->OnTextEditInvalidSymbol(_edit.get()); // extends the warning to 1900
    quarn::app_time::set(1800);
    dialog->Update(0.0f);
    EXPECT_TRUE(Shows(*dialog, "ID_PRESS_INVALID_SYMBOL"));
    quarn::app_time::set(1900);
    dialog->Update(0.0f);
    EXPECT_FALSE(Shows(*dialog, "ID_PRESS_INVALID_SYMBOL"));
    EXPECT_TRUE(Shows(*dialog, "ID_NAME_ALREADY_EXIST"));
    quarn::app_time::set(0);
}

// The new player's dialog as shipped, with the game's font, the name typed key
// by key into the keyboard's field as the desktop's keys go: a name takes 16
// characters where they fit and stops at the field's width, the caret inside
// the frame; a letter the font lacks is refused with the message.
TEST_F(AddUser, TheShippedDialogTakesSixteenLettersWhereTheyFitAndRefusesLettersTheFontLacks)
{
    const auto dialog
        = std::make_shared<CAddUserDialog>(Shipped(k_menu, "Menu/Dialogs/NewUserDialog"), nullptr);
    _edit = dialog->GetWidget<quarn::CGuiTextEdit>("ID_USER_NAME");
    ASSERT_NE(_edit, nullptr);
    const auto frame = dialog->FindWidget("ID_EDIT_BACK");
    ASSERT_NE(frame, nullptr);
    const float field = 270.0f; // the edit's max_width
    const auto keys = [](int count, const char* key) { return std::vector<std::string>(count, key); };
    const struct {
        const char* name;
        std::vector<std::string> keys;
        std::string text; // empty: as many as fit, fewer than 16
        bool refused;
    } cases[] = {
        { "sixteen narrow letters", keys(16, "i"), std::string(16, 'i'), false },
        { "a seventeenth is not taken", keys(17, "i"), std::string(16, 'i'), false },
        { "wide letters stop at the field's width", keys(16, "W"), "", false },
        { "letters of the font above ASCII", { "Z", "o", "\xC3\xAB", "\xC3\x9F" }, "Zo\xC3\xAB\xC3\x9F",
            false },
        { "a letter the font lacks (L with stroke)", { "A", "\xC5\x81" }, "A", true },
        { "a letter the font lacks (z with dot)", { "\xC5\xBC" }, "", true },
        { "a letter the font lacks (Cyrillic)", { "\xD0\x96", "a" }, "a", true },
        // The font draws them, but no name has them: the store would take the name for damage.
        { "a sign of the font that is no letter (guillemet)", { "Z", "o", "\xC2\xAB" }, "Zo", true },
        { "a sign of the font that is no letter (times)", { "\xC3\x97", "x" }, "x", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->InstantClose();
        dialog->InstantOpen();
        Click(*dialog, "ID_USER_NAME"); // the default name gives way
        for (const std::string& key : c.keys) {
            quarn::os_impl::TypeOnScreenKeyboard(key.c_str());
            dialog->Update(0.02f);
        }
        dialog->Update(0.02f);
        const std::string text = _edit->GetText().str();
        if (!c.text.empty() || c.refused) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(text.find_first_not_of(c.keys[0]), std::string::npos) << text;
            ASSERT_FALSE(text.empty());
            EXPECT_LT(text.size(), c.keys.size()) << "these are too wide for sixteen";
            const float width = _edit->GetLabel().GetWidth();
            EXPECT_GT(width + width / static_cast<float>(text.size()), field) << "one more would not fit";
        }
        EXPECT_LE(_edit->GetLabel().GetWidth(), field);
        quarn::CLabel caret(_edit->GetCursor());
        EXPECT_LE(caret.GetBound().right, frame->GetLeft() + frame->GetWidth())
            << "the caret inside the frame";
        EXPECT_EQ(Shows(*dialog, "ID_PRESS_INVALID_SYMBOL"), c.refused);
        EXPECT_EQ(dialog->FindWidget("ID_OK")->IsEnabled(), !text.empty());
    }
}

// Return on a name the dialog refuses leaves the field taking keys.
TEST_F(AddUser, AfterReturnOnARefusedNameTheFieldTakesWhatIsTyped)
{
    const auto dialog
        = std::make_shared<CAddUserDialog>(Shipped(k_menu, "Menu/Dialogs/NewUserDialog"), nullptr);
    _edit = dialog->GetWidget<quarn::CGuiTextEdit>("ID_USER_NAME");
    ASSERT_NE(_edit, nullptr);
    const struct {
        const char* name;
        const char* typed; // before Return
        int erased; // after Return
        const char* then;
        const char* text;
    } cases[] = {
        { "an emptied field", "", 0, "Zed", "Zed" },
        { "a taken name", "Bob", 3, "Cid", "Cid" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->InstantClose();
        dialog->InstantOpen();
        dialog->ClearResult();
        Click(*dialog, "ID_USER_NAME");
        dialog->Update(0.02f);
        quarn::os_impl::TypeOnScreenKeyboard(c.typed);
        dialog->Update(0.02f);
        _edit->OnEvent(quarn::CGuiTextEdit::screen_keyboard_event, quarn::core::param(13), {});
        for (int frame = 0; frame < 5; ++frame) // a person's pause
            dialog->Update(0.02f);
        EXPECT_EQ(dialog->GetResult(), 0);
        for (int i = 0; i < c.erased; ++i) {
            quarn::os_impl::EraseOnScreenKeyboard();
            dialog->Update(0.02f);
        }
        quarn::os_impl::TypeOnScreenKeyboard(c.then);
        dialog->Update(0.02f);
        EXPECT_EQ(_edit->GetText().str(), c.text);
        EXPECT_TRUE(dialog->FindWidget("ID_OK")->IsEnabled());
    }
}

TEST_F(MenuDialogs, EscapeCancelsAnOpenAddPlayerDialogThatOffersCancel)
{
    quarn::test::ScriptedKeyboard keyboard;
    quarn::test::LentSlot<quarn::kernel::layer, quarn::IKeyboard> lent(quarn::kernel::keyboard, &keyboard);
    const struct {
        const char* path;
        bool open;
        bool escape;
        std::int32_t code;
    } cases[] = {
        { "Menu/Dialogs/AddUserDialog", true, true, 3 },
        { "Menu/Dialogs/AddUserDialog", true, false, 0 },
        { "Menu/Dialogs/AddUserDialog", false, true, 0 },
        // The first player's dialog has no way back.
        { "Menu/Dialogs/NewUserDialog", true, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.open ? " open" : " closed") + (c.escape ? " escape" : ""));
        const auto dialog = std::make_shared<CAddUserDialog>(Shipped(k_menu, c.path), nullptr);
        if (c.open)
            dialog->InstantOpen();
        keyboard.Next();
        if (c.escape)
            keyboard.Press(quarn::key::escape);
        dialog->Update(0.016f);
        EXPECT_EQ(dialog->GetResult(), c.code);
    }
}

TEST_F(MenuDialogs, TheDeleteQuestionNamesThePlayer)
{
    const auto dialog
        = std::make_shared<CDeleteUserDialog>(Shipped(k_menu, "Menu/Dialogs/DeleteUserDialog"), nullptr);
    ASSERT_NE(dialog->GetText(), nullptr);
    dialog->SetUserName("Ann");
    dialog->GetText()->GetLabel().UpdateBound();
    EXPECT_EQ(dialog->GetText()->GetLabel().GetFormattedText(), "Delete the player Ann?");
}

TEST_F(MenuDialogs, TheWindowedModeChangesOnlyWhenTheOptionsClose)
{
    quarn::test::FakeWindow window(1024, 768, true);
    quarn::test::LentSlot<quarn::kernel::layer, quarn::IWindow> slot(quarn::kernel::window, &window);
    const auto dialog
        = std::make_shared<COptionsDialog>(Shipped(k_menu, "Menu/Dialogs/OptionsDialog"), nullptr);
    const auto box = dialog->GetWidget<quarn::CGuiCheckBox>("ID_WINDOWED");
    ASSERT_NE(box, nullptr);
    dialog->InstantOpen();
    EXPECT_TRUE(box->IsChecked());
    box->SetChecked(false);
    dialog->Update(0.016f);
    EXPECT_TRUE(window.windowed);
    EXPECT_EQ(window.switches, 0);
    dialog->InstantClose();
    EXPECT_FALSE(window.windowed);
    EXPECT_EQ(window.switches, 1);
    // Reopened, a mode switched elsewhere shows within a frame and closing keeps it.
    dialog->InstantOpen();
    EXPECT_FALSE(box->IsChecked());
    window.windowed = true;
    dialog->Update(0.016f);
    EXPECT_TRUE(box->IsChecked());
    dialog->InstantClose();
    EXPECT_EQ(window.switches, 1);
}

TEST_F(MenuDialogs, TheVolumeBarsApplyAtOnce)
{
    const auto dialog
        = std::make_shared<COptionsDialog>(Shipped(k_menu, "Menu/Dialogs/OptionsDialog"), nullptr);
    const auto music = dialog->GetWidget<quarn::CGuiTrackBar>("ID_MUSIC");
    const auto sound = dialog->GetWidget<quarn::CGuiTrackBar>("ID_SOUND");
    ASSERT_TRUE(music && sound);
    quarn::kernel::audio->SetGlobalMusicVolume(40);
    quarn::kernel::audio->SetGlobalSoundVolume(60);
    dialog->InstantOpen();
    EXPECT_EQ(music->GetValue(), 40);
    EXPECT_EQ(sound->GetValue(), 60);
    music->SetValue(75);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 75);
    sound->SetValue(20);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalSoundVolume(), 20);
    Click(*dialog, "ID_BACK");
    dialog->InstantClose();
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 75);
}

TEST_F(MenuDialogs, TheSocialLogInButtonsFollowThePlatformAndTheFirstLogInIsCountedOnce)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
    const auto dialog = std::make_shared<COptionsDialog>(Inline(R"(<OptionsDialog>
            <Control type="TRACKBAR" id="ID_MUSIC" kind="0"/>
            <Control type="TRACKBAR" id="ID_SOUND" kind="0"/>
            <Control type="BUTTON" id="ID_BACK" kind="0"/>
            <Control type="BUTTON" id="ID_FACEBOOK_LOGIN" kind="0"/>
            <Control type="BUTTON" id="ID_FACEBOOK_LOGOUT" kind="0"/>
        </OptionsDialog>)",
                                                             "OptionsDialog"),
        nullptr);
    const auto login = dialog->FindWidget("ID_FACEBOOK_LOGIN");
    const auto logout = dialog->FindWidget("ID_FACEBOOK_LOGOUT");
    dialog->InstantOpen();
    dialog->Update(0.016f);
    EXPECT_FALSE(login->IsClosed());
    EXPECT_TRUE(logout->IsClosed());
    Click(*dialog, "ID_FACEBOOK_LOGIN");
    _ios.logged_in = true;
    dialog->Update(0.016f);
    EXPECT_TRUE(login->IsClosed());
    EXPECT_FALSE(logout->IsClosed());
    Click(*dialog, "ID_FACEBOOK_LOGOUT");
    _ios.logged_in = false;
    Click(*dialog, "ID_FACEBOOK_LOGIN");
    EXPECT_EQ(std::count(_ios.calls.begin(), _ios.calls.end(), "event FacebookLogin"), 1);
    EXPECT_EQ(std::count(_ios.calls.begin(), _ios.calls.end(), "FaceboookLogIn"), 2);
    EXPECT_EQ(std::count(_ios.calls.begin(), _ios.calls.end(), "FaceboookLogOut"), 1);
    EXPECT_TRUE(data::user->_facebook_first_logined);
    EXPECT_EQ(dialog->GetResult(), 0);
}

TEST_F(MenuDialogs, ThePanelsReachTheSocialNetworkAndTheGameCentre)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
    const auto social = std::make_shared<CSocialPanel>(Shipped(k_menu, "Menu/Dialogs/SocialPanel"), nullptr);
    const auto centre
        = std::make_shared<CGameCenterPanel>(Shipped(k_menu, "Menu/Dialogs/GameCenterPanel"), nullptr);
    const struct {
        quarn::CGuiDialog* panel;
        const char* id;
        std::vector<std::string> calls;
    } cases[] = {
        { social.get(), "ID_FACEBOOK",
            { "OpenUrlInWebView https://velmora.example/social shadow", "event facebook like" } },
        { social.get(), "ID_TWITTER",
            { "OpenUrlInWebView https://velmora.example/news shadow", "event twitter follow" } },
        { centre.get(), "ID_ACHIVMENTS",
            { "ReportScore 0 ", "ShowAchievements", "event GameCenterAchievments" } },
        { centre.get(), "ID_LEADERBOARD",
            { "ReportScore 0 ", "ShowLeaderboard ", "event GameCenterLeaderboard" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        _ios.calls.clear();
        Click(*c.panel, c.id);
        EXPECT_EQ(_ios.calls, c.calls);
        EXPECT_EQ(c.panel->GetResult(), 0);
    }
}

TEST_F(MenuDialogs, TheBlitzHelpOpensOnThePlayersDifficulty)
{
    const auto dialog
        = std::make_shared<CBlitzHelpDialog>(Shipped(k_blitz, "BlitzDialogs/BlitzHelpDialog"), nullptr);
    const auto pages = dialog->GetWidget<quarn::CGuiPageControl>("ID_HELP");
    ASSERT_NE(pages, nullptr);
    const struct {
        int difficulty;
        const char* page;
    } cases[] = { { BD_NORMAL, "NORMAL" }, { BD_HARD, "HARD" }, { BD_NONE, "HARD" }, { 7, "HARD" },
        { BD_EASY, "EASY" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        data::user->_blz_difficulty = c.difficulty;
        dialog->InstantClose();
        dialog->InstantOpen();
        EXPECT_EQ(pages->GetCurrentPage()->GetId(), c.page);
    }
    // Without pages it opens all the same.
    const auto bare = std::make_shared<CBlitzHelpDialog>(
        Inline("<D><Control type=\"BUTTON\" id=\"ID_PLAY\" kind=\"0\"/></D>", "D"), nullptr);
    bare->InstantOpen();
    EXPECT_TRUE(bare->IsOpen());
}

TEST_F(MenuDialogs, ThePagesButtonsStopAtTheEnds)
{
    const struct {
        const char* path;
        std::vector<const char*> clicks;
        unsigned long page;
        bool prev, next;
    } cases[] = {
        { "ExtrasDialogs/ExtrasTipsTricksDialog", {}, 0, false, true },
        { "ExtrasDialogs/ExtrasTipsTricksDialog", { "ID_NEXT" }, 1, true, true },
        { "ExtrasDialogs/ExtrasTipsTricksDialog", { "ID_NEXT", "ID_NEXT" }, 2, true, false },
        { "ExtrasDialogs/ExtrasTipsTricksDialog", { "ID_NEXT", "ID_NEXT", "ID_PREV" }, 1, true, true },
        { "ExtrasDialogs/ExtrasDevDiaryDialog", { "ID_NEXT", "ID_BACK" }, 1, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " after " + std::to_string(c.clicks.size()));
        const auto dialog = std::make_shared<CExtrasPagesDialog>(Shipped(k_extras, c.path));
        dialog->InstantOpen();
        for (const char* id : c.clicks)
            Click(*dialog, id);
        EXPECT_EQ(dialog->GetPages()->GetPageIndex(), c.page);
        EXPECT_EQ(dialog->FindWidget("ID_PREV")->IsEnabled(), c.prev);
        EXPECT_EQ(dialog->FindWidget("ID_NEXT")->IsEnabled(), c.next);
        // Every opening starts at the first page.
        dialog->InstantClose();
        dialog->InstantOpen();
        EXPECT_EQ(dialog->GetPages()->GetPageIndex(), 0ul);
    }
    const auto single = std::make_shared<CExtrasPagesDialog>(Inline(R"(<D>
            <Control type="PAGECONTROL" id="ID_PAGES"><Page id="ONLY"/></Control>
            <Control type="GLYPH" id="ID_PREV" kind="arrow_left"/>
            <Control type="GLYPH" id="ID_NEXT" kind="arrow_right"/>
        </D>)",
        "D"));
    single->InstantOpen();
    EXPECT_FALSE(single->FindWidget("ID_PREV")->IsEnabled());
    EXPECT_FALSE(single->FindWidget("ID_NEXT")->IsEnabled());
}

TEST_F(MenuDialogs, TheExtrasFolderButtonsOpenTheShippedFolders)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsRun> run(quarn::os::run, &_run);
    const auto dialog = std::make_shared<CExtrasDialog>(Shipped(k_extras, "ExtrasDialogs/ExtrasDialog"));
    dialog->InstantOpen();
    Click(*dialog, "ID_WALLPAPERS");
    Click(*dialog, "ID_SOUNDTRACKS");
    ASSERT_EQ(_run.opened.size(), 2u);
    EXPECT_TRUE(dialog->IsOpen());
    const std::filesystem::path exec = quarn::os::io->GetExecFolder();
    EXPECT_EQ(_run.opened[0], (exec / dialog->GetWallpapersFolder()).string());
    EXPECT_EQ(_run.opened[1], (exec / dialog->GetSoundtracksFolder()).string());
    // The build fills both folders beside the pak; a message may show the path.
    for (const std::string& folder : _run.opened) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(folder.find("//"), std::string::npos);
        std::error_code error;
        EXPECT_FALSE(std::filesystem::is_empty(folder, error));
        EXPECT_FALSE(error);
    }
    EXPECT_EQ(dialog->GetTheme().GetMusicAlias(), "menu_music");
}

class TopPanel : public MenuDialogs {
protected:
    std::shared_ptr<CTopMenuPanel> Make(const char* move_time = "1.0")
    {
        _xml = std::string(R"(<TopMenuPanel><Settings>
              <TrophyButtonAppear sound="chime" button_delay="1.0">
                <Sprite alias="icon_star" start_offset="0 0" end_offset="100 -40" move_time=")")
            + move_time + R"("/>
                <Emitter alias="sparkle_burst" offset="10 10"/>
                <Emitter alias="firework_burst" offset="20 20" delay="0.5"/>
              </TrophyButtonAppear></Settings>
            <Control type="LABEL" id="ID_WELCOME" string="mn_welcome" style="text"/>
            <Control type="LABEL" id="ID_VERSION" string="mn_version" style="text"/>
            <Control type="BUTTON" id="ID_BEST_CITY" kind="0"/>
            <Control type="BUTTON" id="ID_TROPHY_ROOM" kind="0"/>
            <Control type="IMAGE" id="ID_TROPHY_ROOM_BACK" sprite="icon_star"/>
            <Control type="BUTTON" id="ID_INTRO" kind="0"/>
            <Control type="BUTTON" id="ID_CHEAT_3" kind="0"/>
            <Control type="PAGECONTROL" id="ID_EXTRAS_BOX"><Page id="P">
              <Control type="BUTTON" id="ID_EXTRAS" kind="0"/>
              <Control type="EMITTER" id="ID_EXTRAS_EMITTER" emitter="sparkle"/>
            </Page></Control>
          </TopMenuPanel>)";
        return std::make_shared<CTopMenuPanel>(Inline(_xml.c_str(), "TopMenuPanel"), nullptr);
    }
    static void SetValue(const char* name, int value)
    {
        if (quarn::CGameValue* found = quarn::engine::values->Find(name))
            found->_value = quarn::core::param(value);
        else
            quarn::engine::values->Create(name, quarn::core::param(value));
    }
    static bool TrophyShown(const CTopMenuPanel& panel)
    {
        return panel.FindWidget("ID_TROPHY_ROOM")->IsOpen()
            && panel.FindWidget("ID_TROPHY_ROOM_BACK")->IsOpen();
    }
    void SetUp() override
    {
        MenuDialogs::SetUp();
        // The menu's bursts, as the menu makes its particle script current.
        ASSERT_TRUE(quarn::engine::particles::magic.available());
        quarn::engine::particles::magic->UseScript("settings/particles_menu.xml");
    }
    void TearDown() override
    {
        quarn::app_time::set(0);
        MenuDialogs::TearDown();
    }

    std::string _xml;
};

TEST_F(TopPanel, TheTrophyButtonFliesBurstsAndOpensInItsPhases)
{
    SetValue("vlm1", 0);
    const auto panel = Make();
    quarn::app_time::set(1000);
    panel->AppearTrophyButton();
    EXPECT_FALSE(TrophyShown(*panel));
    ASSERT_NE(panel->GetFlyingSprite(), nullptr);
    const struct {
        const char* step;
        float dt;
        std::uint32_t clock;
        bool intro; // "ID_INTRO" pressed before the step
        float x;
        bool sprite, first, second, shown;
    } steps[] = {
        { "half way", 0.5f, 1000, false, 50.0f, true, false, false, false },
        { "again from the start", 0.5f, 1000, true, 50.0f, true, false, false, false },
        { "landed", 0.55f, 1000, false, 100.0f, true, true, false, false },
        { "before the second burst", 0.0f, 1499, false, 100.0f, true, true, false, false },
        { "second burst", 0.0f, 1500, false, 100.0f, true, true, true, false },
        { "before the button", 0.0f, 1999, false, 100.0f, true, true, true, false },
        { "the button opens", 0.0f, 2000, false, 100.0f, false, true, true, true },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.intro)
            Click(*panel, "ID_INTRO");
        quarn::app_time::set(s.clock);
        panel->Update(s.dt);
        EXPECT_EQ(panel->GetFlyingSprite() != nullptr, s.sprite);
        if (panel->GetFlyingSprite()) {
            EXPECT_NEAR(panel->GetFlyingSprite()->GetX(), s.x, 0.5f);
        }
        EXPECT_EQ(panel->GetFirstEmitter() != nullptr, s.first);
        EXPECT_EQ(panel->GetSecondEmitter() != nullptr, s.second);
        EXPECT_EQ(TrophyShown(*panel), s.shown);
    }
}

TEST_F(TopPanel, AMoveTimeOfZeroLandsTheSpriteAtOnce)
{
    SetValue("vlm1", 0);
    const auto panel = Make("0");
    quarn::app_time::set(1000);
    panel->AppearTrophyButton();
    ASSERT_NE(panel->GetFlyingSprite(), nullptr);
    EXPECT_FLOAT_EQ(panel->GetFlyingSprite()->GetX(), 100.0f);
    panel->Update(0.016f);
    EXPECT_NE(panel->GetFirstEmitter(), nullptr) << "landed at the first update";
    quarn::app_time::set(2000);
    panel->Update(0.016f);
    EXPECT_TRUE(TrophyShown(*panel));
}

TEST_F(TopPanel, TheVariantRulesLeaveTheTrophyAndExtrasControlsAlone)
{
    const struct {
        int vlm1;
        bool flag;
        bool shown_after_open;
        bool flies;
    } cases[] = { { 0, true, true, true }, { 0, false, false, true }, { 1, false, true, false },
        { 1, true, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vlm1) + (c.flag ? " shown before" : " never shown"));
        SetValue("vlm1", c.vlm1);
        data::user->_was_menu_trophy_button_shown = c.flag;
        const auto panel = Make();
        panel->InstantClose();
        panel->InstantOpen();
        panel->ApplyUser();
        EXPECT_EQ(TrophyShown(*panel), c.shown_after_open);
        panel->AppearTrophyButton();
        EXPECT_EQ(panel->GetFlyingSprite() != nullptr, c.flies);
        EXPECT_EQ(TrophyShown(*panel), c.shown_after_open && !c.flies);
    }
    SetValue("vlm1", 0);
}

TEST_F(TopPanel, GreetsThePlayerShowsTheVersionAndTheBestCityOnlyWithABuilding)
{
    ASSERT_TRUE(data::profiles->AddUser("Ann", false));
    data::profiles->SetCurUser("Ann");
    SetValue("use_cheats", 0);
    if (!quarn::engine::values->Find("game_version"))
        quarn::engine::values->Create("game_version", quarn::core::param("1.3.0"));
    const auto panel = Make();
    panel->ApplyUser();
    auto& welcome = panel->GetWidget<quarn::CGuiLabel>("ID_WELCOME")->GetLabel();
    welcome.UpdateBound();
    EXPECT_EQ(welcome.GetFormattedText(), "Welcome, Ann!");
    auto& version = panel->GetWidget<quarn::CGuiLabel>("ID_VERSION")->GetLabel();
    version.UpdateBound();
    EXPECT_EQ(version.GetFormattedText(),
        "Version " + quarn::engine::values->FindVal<std::string>("game_version", "?"));
    EXPECT_TRUE(panel->FindWidget("ID_CHEAT_3")->IsClosed()) << "debug buttons only with the cheats";
    EXPECT_FALSE(panel->FindWidget("ID_BEST_CITY")->IsOpen());
    data::user->_best_city.constructions["hall"] = {};
    panel->ApplyUser();
    EXPECT_TRUE(panel->FindWidget("ID_BEST_CITY")->IsOpen());
}

class BottomPanel : public TopPanel {
protected:
    std::shared_ptr<CBottomMenuPanel> MakeBottom(const char* delay = "0.5", bool subscription = false)
    {
        _xml = std::string(R"(<BottomMenuPanel><Settings>
              <UnlockButtons tourney_sound="unlock" blitz_sound="unlock" disappear_time="0.2" delay=")")
            + delay + R"("/></Settings>
            <Control type="BUTTON" id="ID_TOURNEY" kind="0"/>
            <Control type="IMAGE" id="ID_TOURNEY_LOCK_IMG" sprite="lock_1"/>
            <Control type="EMITTER" id="ID_TOURNEY_UNLOCK_EMITTER" emitter="sparkle_burst"/>
            <Control type="BUTTON" id="ID_BLITZ" kind="0"/>
            <Control type="IMAGE" id="ID_BLITZ_LOCK_IMG" sprite="lock_1"/>
            <Control type="EMITTER" id="ID_BLITZ_UNLOCK_EMITTER" emitter="sparkle_burst"/>)"
            + (subscription ? R"(<Control type="BUTTON" id="ID_MOTIVATED_SUBSCRIPTION" kind="0"/>)" : "")
            + "</BottomMenuPanel>";
        return std::make_shared<CBottomMenuPanel>(Inline(_xml.c_str(), "BottomMenuPanel"), nullptr);
    }
    // The button's state as the player sees it: usable, its lock shown, its lock fading.
    static std::string State(const CBottomMenuPanel& panel, const char* mode)
    {
        const std::string button = std::string("ID_") + mode;
        const auto lock = panel.FindWidget(button + "_LOCK_IMG");
        std::string state = panel.FindWidget(button)->IsEnabled() ? "open" : "locked";
        if (!lock->IsClosed())
            state += std::dynamic_pointer_cast<quarn::CGuiImage>(lock)->IsAnyPlaying() ? "+fading" : "+lock";
        return state;
    }
};

TEST_F(BottomPanel, TheModeButtonsUnlockFromTheShownFlagsAndWithTheirAnimation)
{
    SetValue("vlm1", 0);
    data::user->_was_menu_tourney_button_shown = false;
    data::user->_was_menu_blitz_button_shown = false;
    const auto panel = MakeBottom();
    quarn::app_time::set(1000);
    panel->InstantClose();
    panel->InstantOpen();
    const struct {
        const char* step;
        std::function<void()> act;
        std::uint32_t clock;
        float dt;
        const char* tourney;
        const char* blitz;
    } steps[] = {
        { "a new player", [] {}, 1000, 0.0f, "locked+lock", "locked+lock" },
        { "tourney opened",
            [&] {
                panel->AppearTourneyButton();
                data::user->_was_menu_tourney_button_shown = true;
            },
            1000, 0.0f, "locked+lock", "locked+lock" },
        { "still waiting", [] {}, 1499, 0.0f, "locked+lock", "locked+lock" },
        { "unlocking", [] {}, 1500, 0.0f, "open+fading", "locked+lock" },
        { "faded out", [] {}, 1600, 0.25f, "open+lock", "locked+lock" },
        { "closed the frame after", [] {}, 1616, 0.0f, "open", "locked+lock" },
        { "another player and back",
            [&] {
                panel->ApplyUser();
                panel->ApplyUser();
            },
            1700, 0.0f, "open", "locked+lock" },
        { "blitz, refreshed during the delay",
            [&] {
                panel->AppearBlitzButton();
                data::user->_was_menu_blitz_button_shown = true;
                panel->ApplyUser();
            },
            1700, 0.0f, "open", "open" },
        { "the delay still plays its unlock", [] {}, 2200, 0.0f, "open", "open" },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        quarn::app_time::set(s.clock);
        panel->Update(s.dt);
        EXPECT_EQ(State(*panel, "TOURNEY"), s.tourney);
        EXPECT_EQ(State(*panel, "BLITZ"), s.blitz);
    }
    EXPECT_FALSE(panel->FindWidget("ID_BLITZ_UNLOCK_EMITTER")->IsClosed()) << "the late unlock burst";
}

TEST_F(BottomPanel, WithNoDelayTheUnlockStartsAtTheFirstUpdate)
{
    SetValue("vlm1", 0);
    data::user->_was_menu_tourney_button_shown = true;
    const auto panel = MakeBottom("0");
    quarn::app_time::set(1000);
    panel->AppearTourneyButton();
    panel->Update(0.0f);
    EXPECT_FALSE(panel->FindWidget("ID_TOURNEY_UNLOCK_EMITTER")->IsClosed());
}

// Each padlock's hint names what its mode's rule asks for and how far the
// player has come; a rule that counts no levels gets the general words.
TEST_F(BottomPanel, EachLocksHintNamesTheLevelsItsRuleAsksAndThoseWon)
{
    data::CreateUserEvents();
    const auto panel = MakeBottom();
    const struct {
        const char* what;
        const char* lock;
        const char* rule;
        int won;
        bool counted;
        const char* text; // a part of what the hint says
    } cases[] = {
        { "tourney", "ID_TOURNEY_LOCK_IMG", "UNLOCK_TOURNEY", 2, true, "adventure levels" },
        { "blitz", "ID_BLITZ_LOCK_IMG", "UNLOCK_BLITZ", 7, true, "adventure levels" },
        { "past the count", "ID_BLITZ_LOCK_IMG", "UNLOCK_BLITZ", 1000, true, "adventure levels" },
        { "opened another way", "ID_TOURNEY_LOCK_IMG", "UNLOCK_TOURNEY", 0, false,
            "as your adventure goes on" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserEventData* rule = data::user_events->FindEvent(c.rule);
        ASSERT_NE(rule, nullptr);
        ASSERT_EQ(rule->if_data.type, IF_PLAYER_COMPLETE_LEVELS);
        const int needed = rule->if_data.amount;
        rule->if_counter = c.won;
        if (!c.counted)
            rule->if_data.type = IF_PLAYER_COMPLETE_EPISODES;
        auto hint = std::make_shared<quarn::CGuiDialogEx>(
            Inline(
                R"(<Hint><Control type="LABEL" id="ID_HINT" string="mn_tourney_lock" style="text"/></Hint>)",
                "Hint"),
            nullptr, quarn::view_closed);
        panel->OnShowGuiHint(c.lock, hint);
        auto& label = hint->GetWidget<quarn::CGuiLabel>("ID_HINT")->GetLabel();
        label.UpdateBound();
        const std::string text = label.GetFormattedText().str();
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        if (c.counted) {
            EXPECT_NE(text.find(std::to_string(needed)), std::string::npos) << text;
            EXPECT_NE(text.find("so far: " + std::to_string(std::min(c.won, needed))), std::string::npos)
                << text;
        }
        rule->if_data.type = IF_PLAYER_COMPLETE_LEVELS;
    }
    data::DestroyUserEvents();
}

TEST_F(BottomPanel, TheSubscriptionIsCountedOnceAndItsButtonGoesWhenTheOfferEnds)
{
    quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
    const auto panel = MakeBottom("0.5", true);
    _ios.subscription_enabled = true;
    _ios.subscription_sent = true;
    for (int frame = 0; frame < 3; ++frame)
        panel->Update(0.016f);
    EXPECT_EQ(std::count(_ios.calls.begin(), _ios.calls.end(), "event SubscribeComplete"), 1);
    EXPECT_TRUE(panel->HasSubscriptionButton());
    Click(*panel, "ID_MOTIVATED_SUBSCRIPTION");
    EXPECT_EQ(_ios.calls.back(), "SendMotivatedEmail");
    _ios.subscription_enabled = false;
    const auto button = panel->FindWidget("ID_MOTIVATED_SUBSCRIPTION");
    panel->Update(0.016f);
    EXPECT_TRUE(button->IsClosed());
    EXPECT_FALSE(panel->HasSubscriptionButton());
}

} // namespace
