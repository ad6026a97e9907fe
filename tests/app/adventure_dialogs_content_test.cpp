// The shipped adventure dialogs and epoch selector: each node builds with every
// widget its class looks up, each sprite, string, sample, music and emitter it
// names exists, and the tally part-way and an epoch arriving draw. With
// VELMORA_SHOT_DIR set, the two frames are also written there as PPM pictures.
#include "frame_shot.h"
#include "panel_engine.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/emitter.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the shipped dialogs on the panel engine and compares the log's error count at the end of
// each test with the one taken in SetUp, so a problem that is only logged still fails the test.
class AdventureDialogsContent : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        quarn::engine::particles::magic->UseScript("settings/particles_game.xml");
        // Taken after the particle script is loaded, so only what the test itself adds is counted.
        _errors = Errors();
    }
    void TearDown() override
    {
        // The level data goes before the base takes the engine down. The epoch selector's test
        // makes none, yet passes here as well.
        data::game::DestroyLevelData();
        PanelEngine::TearDown();
    }
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    static quarn::CXmlNode GameNode(const quarn::CXmlFile& file, const char* name)
    {
        return file.SelectFirstNode("Game").SelectFirstNode("Dialogs").SelectFirstNode(name);
    }
    // Expects rather than asserts, so one run reports every widget that is missing; the trace puts
    // the id in the message, which would otherwise show only the expression.
    template <class T> static void Has(const quarn::AWidgetContainer& in, const std::string& id)
    {
        SCOPED_TRACE(id);
        EXPECT_NE(in.GetWidget<T>(id), nullptr);
    }
    // Every label of the container and its pages shows a real string.
    static void NoMissingText(const quarn::AWidgetContainer& in)
    {
        // Goes down into pages by calling itself on each CGuiDialog it meets. Labels inside other
        // kinds of container are not reached.
        for (const auto& widget : in.GetWidgets()) {
            if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget)) {
                label->GetLabel().GetBound();
                EXPECT_EQ(label->GetLabel().GetFormattedText().str().find("???"), std::string::npos)
                    << label->GetId();
            }
            if (const auto page = std::dynamic_pointer_cast<quarn::CGuiDialog>(widget))
                NoMissingText(*page);
        }
    }
    // The script declares an element of the tag with the alias.
    static bool Declared(const char* script, const char* tag, const std::string& alias)
    {
        const quarn::CXmlFile file(script, quarn::CXmlFile::file_name);
        const quarn::CXmlNodeList nodes = file.SelectFirstNode("ResourceScript").SelectNodes(tag);
        for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
            // An empty alias never matches. A caller that reads a missing attribute gets "", and
            // this makes its check fail instead of matching an element that has no alias either.
            if (!alias.empty() && nodes[i].GetAttrAsString("alias", "") == alias)
                return true;
        }
        return false;
    }
    static bool Sample(const std::string& alias) { return Declared("settings/samples.xml", "Sample", alias); }

    // The frame drawn so far, as rows of RGB from the top; written out when asked.
    static std::vector<std::uint8_t> Grab(const char* name)
    {
        quarn::test::FrameShot shot = quarn::test::GrabFrame(name);
        // The bytes alone do not tell how long a row is, so the width is kept for Brightness,
        // which must be called after a Grab and reads by the latest one's width.
        _width = shot.width;
        // A member of a local is not moved by itself on return; without std::move the whole
        // picture would be copied.
        return std::move(shot.rgb);
    }
    static int Brightness(const std::vector<std::uint8_t>& rgb, int x, int y)
    {
        // Three bytes a pixel, rows from the top. In a frame 1024 wide, the point (370, 338)
        // starts at (338 * 1024 + 370) * 3 = 1039446. The point must lie inside the frame, as
        // nothing here checks it. The sum returned runs from 0 to 765.
        const std::size_t at = (static_cast<std::size_t>(y) * _width + x) * 3;
        return rgb[at] + rgb[at + 1] + rgb[at + 2];
    }

    unsigned _errors = 0;
    static int _width;
};

int AdventureDialogsContent::_width = 0;

TEST_F(AdventureDialogsContent, TheAdventureDialogsBuildFromTheGameFile)
{
    const quarn::CXmlFile file("settings/scenes/game/game.xml", quarn::CXmlFile::file_name);
    // The level data is made before any dialog is built or opened. Its play_time of 120 matches
    // the statistics below, 75 played and 45 left.
    data::game::CreateLevelData(
        Node(R"(<Level><Field width="6" height="6"/><Settings play_time="120"/></Level>)", "Level"));

    const auto complete = std::make_shared<CAdventureLevelCompleteDialog>(
        GameNode(file, "AdventureLevelCompleteDialog"), nullptr);
    for (const char* id :
        { "ID_YOUR_TIME", "ID_REMAINS_TIME", "ID_RESOURCE_1", "ID_RESOURCE_2", "ID_RESOURCE_3" })
        Has<quarn::CGuiWinder>(*complete, id);
    Has<quarn::CGuiLabel>(*complete, "ID_BEST_TIME_S");
    Has<quarn::CGuiLabel>(*complete, "ID_BEST_TIME_NAME_S");
    Has<quarn::CGuiProgressBar>(*complete, "ID_TIME_LEFT");
    Has<quarn::CGuiProgressBar>(*complete, "ID_TIME_LEFT_1");
    Has<quarn::CGuiEmitter>(*complete, "ID_BONUS_RES_EFFECT");
    EXPECT_GT(complete->GetWidget<quarn::CGuiProgressBar>("ID_TIME_LEFT")->GetFillSpeed(), 0.0f)
        << "the bars drain at a speed";
    const auto pages = complete->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    // Asserted, not expected: the lines after use the pages, and a null pointer or a missing page
    // would crash the run instead of failing the test.
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->GetPageCount(), 3u) << "money, stuff, food";
    for (unsigned long p = 0; p < 3; ++p)
        Has<quarn::CGuiWinder>(*pages->GetPage(p), "ID_ADD_RESOURCE");
    LevelPlayStatistics statistics;
    statistics.time = 75.0f;
    statistics.time_left = 45.0f;
    statistics.bonus_res_type = 3;
    statistics.bonus_res_amount = 90;
    complete->Open(statistics);
    // Looked at after Open, so the texts are checked with the statistics handed over.
    NoMissingText(*complete);
    // The settings it reads name samples that exist.
    const quarn::CXmlNode sound
        = GameNode(file, "AdventureLevelCompleteDialog").SelectFirstNode("Settings").SelectFirstNode("Sound");
    for (const char* key : { "winding", "flush_water", "finish" }) {
        SCOPED_TRACE(key);
        // A key absent from the settings gives an empty alias, which Sample turns down, so a
        // missing key fails like a wrong name.
        const std::string alias = sound.GetAttrAsString(key, "");
        EXPECT_TRUE(Sample(alias)) << alias;
    }
    // The name is taken from the emitter the widget really holds, not from the file, and looked up
    // in the script SetUp put in use.
    EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(
        complete->GetWidget<quarn::CGuiEmitter>("ID_BONUS_RES_EFFECT")->GetEmitter()->GetName()));

    const auto lives
        = std::make_shared<CAdventureLivesLeftDialog>(GameNode(file, "AdventureLivesLeftDialog"), nullptr);
    const auto lives_pages = lives->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    ASSERT_NE(lives_pages, nullptr);
    ASSERT_EQ(lives_pages->GetPageCount(), 2u);
    // The same id is looked up in each page by itself, so a label present in one page cannot hide
    // its absence from the other.
    for (unsigned long p = 0; p < 2; ++p)
        Has<quarn::CGuiLabel>(*lives_pages->GetPage(p), "ID_LIVES_LEFT");
    lives->InstantOpen();
    NoMissingText(*lives);

    const auto extra = std::make_shared<CAdventureBuyExtraTimeDialog>(
        GameNode(file, "AdventureBuyExtraTimeDialog"), nullptr);
    const auto extra_pages = extra->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    ASSERT_NE(extra_pages, nullptr);
    ASSERT_EQ(extra_pages->GetPageCount(), 3u);
    for (unsigned long p = 0; p < 3; ++p)
        Has<quarn::CGuiLabel>(*extra_pages->GetPage(p), "ID_PRICE_LABEL");
    Has<quarn::CGuiLabel>(*extra, "ID_ADD_TIME");
    Has<quarn::CGuiControl>(*extra, "ID_OK");
    Has<quarn::CGuiControl>(*extra, "ID_CANCEL");
    // The time and price come from the shipped adventure data, not from made-up numbers, so that
    // data is exercised along with the labels.
    extra->Init(data::game::adventure->_extra_time, data::game::adventure->GetExtraTimePrice(1, 0), RT_FOOD);
    NoMissingText(*extra);

    const auto second = std::make_shared<CAdventureMisericordeDialog>(
        GameNode(file, "AdventureMisericordeDialog"), nullptr);
    Has<quarn::CGuiControl>(*second, "ID_OK");
    Has<quarn::CGuiControl>(*second, "ID_CANCEL");
    // This dialog is neither opened nor given values: its texts are checked as the file builds
    // them.
    NoMissingText(*second);

    const auto over
        = std::make_shared<CAdventureGameOverDialog>(GameNode(file, "AdventureGameOverDialog"), nullptr);
    const auto over_pages = over->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    ASSERT_NE(over_pages, nullptr);
    // Ties the file to the code: a change of k_epoch_rows needs the same change in the dialog's
    // pages. Expected only, since no page is fetched by number afterwards.
    EXPECT_EQ(over_pages->GetPageCount(), CEpochSelectorDialog::k_epoch_rows) << "a page per epoch";
    Has<quarn::CGuiControl>(*over, "ID_OK");
    over->InstantOpen();
    NoMissingText(*over);

    // The adventure data names its sounds and prices.
    EXPECT_TRUE(Sample(data::game::adventure->_level_complete_sound));
    EXPECT_TRUE(Sample(data::game::adventure->_add_life_sound));
    EXPECT_TRUE(Sample(data::game::adventure->_lose_life_sound));
    EXPECT_GT(data::game::adventure->_extra_time, 0.0f);
    EXPECT_FALSE(data::game::adventure->_extra_time_prices.empty());
    // Compared last, so it covers the building and opening of all five dialogs above.
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(AdventureDialogsContent, TheEpochSelectorBuildsFromTheCommonFile)
{
    // SetUp put the game's particle script in use; the selector's emitters are to be found in the
    // epochs' script, so the scripts are switched before anything is looked up.
    quarn::engine::particles::magic->OffScripts();
    quarn::engine::particles::magic->UseScript("settings/particles_epochs.xml");
    const quarn::CXmlFile file("settings/scenes/common/common_dialogs.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode node = file.SelectFirstNode("Dialogs").SelectFirstNode("EpochSelectorDialog");
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    for (const std::string& emitter :
        { settings.SelectFirstNode("NewEpoch").GetAttrAsString("appear_emitter", ""),
            settings.SelectFirstNode("CurEpoch").GetAttrAsString("fire_emitter", "") }) {
        SCOPED_TRACE(emitter);
        EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(emitter));
    }
    EXPECT_TRUE(Sample(settings.SelectFirstNode("NewEpoch").GetAttrAsString("appear_sound", "")));
    // Runs up to and including k_epoch_rows, one past the last row, so the selector must also
    // build when the user's epoch has no row of its own.
    for (std::uint32_t epoch = 0; epoch <= CEpochSelectorDialog::k_epoch_rows; ++epoch) {
        SCOPED_TRACE(epoch);
        // Set before the selector is made, so its building and its tuning both see this epoch. A
        // new selector for each value keeps one epoch's state out of the next.
        data::user->_i_epoch = epoch;
        const auto selector = std::make_shared<CEpochSelectorDialog>(node, nullptr);
        EXPECT_FALSE(selector->GetSoundTheme().GetMusicAlias().empty());
        EXPECT_TRUE(Declared("settings/musics.xml", "Music", selector->GetSoundTheme().GetMusicAlias()));
        for (std::uint32_t e = 0; e < CEpochSelectorDialog::k_epoch_rows; ++e) {
            // Five widgets a row, from ID_EPOCH_0_P on. They are asked for as AWidget, so the
            // check is on the id and not on the kind of widget.
            for (const char kind : { 'P', 'A', 'D', 'B', 'G' })
                Has<quarn::AWidget>(*selector, "ID_EPOCH_" + std::to_string(e) + "_" + kind);
        }
        // One selector goes through the three modes in turn and is closed after each, so every
        // mode opens from a closed dialog. The single update of 0.05 s comes before the texts are
        // read, so they are seen as they stand after a step.
        for (const auto mode : { CEpochSelectorDialog::tune_play, CEpochSelectorDialog::tune_arrive,
                 CEpochSelectorDialog::tune_epoch_complete }) {
            selector->Tune(mode);
            selector->InstantOpen();
            selector->Update(0.05f);
            NoMissingText(*selector);
            selector->InstantClose();
        }
    }
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(AdventureDialogsContent, TheTallyPartWayAndAnArrivingEpochDraw)
{
    const quarn::CXmlFile game("settings/scenes/game/game.xml", quarn::CXmlFile::file_name);
    // Here play_time is 100, again the sum of the statistics: 64 played and 36 left.
    data::game::CreateLevelData(
        Node(R"(<Level><Field width="6" height="6"/><Settings play_time="100"/></Level>)", "Level"));
    const auto complete = std::make_shared<CAdventureLevelCompleteDialog>(
        GameNode(game, "AdventureLevelCompleteDialog"), nullptr);
    LevelPlayStatistics statistics;
    statistics.time = 64.0f;
    statistics.time_left = 36.0f;
    // Three different amounts in entries 1 to 3; entry 0 is left as it was.
    statistics.resources[1] = 250;
    statistics.resources[2] = 40;
    statistics.resources[3] = 12;
    statistics.bonus_res_type = 1;
    statistics.bonus_res_amount = 180;
    complete->Open(statistics);
    complete->FinishOpening();
    // Part-way: into the resources' step, the bar still full of its time.
    std::uint32_t now = 0;
    // Bounded, so a tally that never reaches step 3 cannot hang the test: at 50 a pass, 20000 is
    // reached after 400 passes.
    while (complete->GetStep() < 3 && now < 20000) {
        now += 50;
        // The clocks and the update move by the same amount, 50 ms and 0.05 s, so code that reads
        // either sees the same time go by.
        SetClocks(now);
        complete->Update(0.05f);
    }
    // Another half second in a single update, to get into the step just reached; the clocks stay
    // where the loop left them.
    complete->Update(0.5f);
    quarn::kernel::graphics->BeginScene({});
    // One flat colour behind the dialog, so a difference in brightness comes from what the dialog
    // draws.
    quarn::kernel::graphics->Clear(0xFF203040u, 3);
    complete->Render();
    quarn::kernel::graphics->EndScene();
    const auto tally = Grab("tally_part_way");
    // Both points are on row 338, the first 270 pixels to the left. Comparing them with each
    // other, not with a fixed value, lets the bar's art change colour without breaking the test.
    EXPECT_GT(Brightness(tally, 370, 338), Brightness(tally, 640, 338)) << "the bar's time still left";

    quarn::engine::particles::magic->OffScripts();
    quarn::engine::particles::magic->UseScript("settings/particles_epochs.xml");
    const quarn::CXmlFile common("settings/scenes/common/common_dialogs.xml", quarn::CXmlFile::file_name);
    // Epochs count from 0, so 3 is the fourth, the one whose place is measured below.
    data::user->_i_epoch = 3;
    const auto selector = std::make_shared<CEpochSelectorDialog>(
        common.SelectFirstNode("Dialogs").SelectFirstNode("EpochSelectorDialog"), nullptr);
    selector->Tune(CEpochSelectorDialog::tune_arrive);
    selector->Open();
    selector->FinishOpening();
    // Set by hand, so the arrival begins with the next updates and its timing is known to the
    // test.
    selector->_start_appear = true;
    // 12 updates of 0.05 s make 0.6 s: the arrival must have begun by then and not be over, which
    // the check on the emitter confirms.
    for (int i = 0; i < 12; ++i)
        selector->Update(0.05f);
    quarn::kernel::graphics->BeginScene({});
    quarn::kernel::graphics->Clear(0xFF203040u, 3);
    selector->Render();
    quarn::kernel::graphics->EndScene();
    const auto arriving = Grab("epoch_arriving");
    // Asserted, as the brightness comparison would tell nothing once the emitter is gone.
    ASSERT_NE(selector->GetAppearEmitter(), nullptr) << "still arriving";
    // The light over the fourth epoch outshines the locked fifth.
    const int fourth = 128 + 112 * 3 + 48;
    EXPECT_GT(Brightness(arriving, fourth, 300), Brightness(arriving, fourth + 112, 300));
    EXPECT_EQ(Errors(), _errors);
}

} // namespace
