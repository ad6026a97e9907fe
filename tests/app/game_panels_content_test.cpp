// The shipped layouts of the panels beside the board: every node builds with
// each widget its class looks up, and nothing is logged as missing.
#include "allocation_watch.h"
#include "fake_loop.h"
#include "panel_engine.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "recording_ios.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/bonus_panel_owner.h"
#include "velmora/scenes/game/panels/time_game_panel.h"

#include <GLES/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

class NoBoard final : public IBonusPanelOwner {
public:
    CGameField* GetGameField() override { return nullptr; }
    const CFlyingChipsWidget* GetFlyingChips() const override { return nullptr; }
};

// The three panels built from the shipped files, as the scene and the holder build them.
struct ShippedPanels {
    ShippedPanels()
        : game("settings/scenes/game/game.xml", quarn::CXmlFile::file_name)
        , common("settings/scenes/common/common_dialogs.xml", quarn::CXmlFile::file_name)
        , bonus(std::make_shared<CBonusGamePanel>(
              game.SelectFirstNode("Game").SelectFirstNode("Dialogs").SelectFirstNode("BonusPanel"), &owner,
              nullptr))
        , time(std::make_shared<CTimeGamePanel>(
              game.SelectFirstNode("Game").SelectFirstNode("Dialogs").SelectFirstNode("TimePanel"), nullptr))
        , top(std::make_shared<CAdventureTopPanel>(
              common.SelectFirstNode("Dialogs").SelectFirstNode("GameTopPanel"), nullptr))
    {
    }
    std::vector<quarn::CGuiDialog*> All() const { return { bonus.get(), time.get(), top.get() }; }

    quarn::CXmlFile game;
    quarn::CXmlFile common;
    NoBoard owner;
    std::shared_ptr<CBonusGamePanel> bonus;
    std::shared_ptr<CTimeGamePanel> time;
    std::shared_ptr<CAdventureTopPanel> top;
};

class GamePanelsContent : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        quarn::engine::particles::magic->UseScript("settings/particles_game.xml");
        _errors = Errors();
    }
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    // The node under the file's root "Dialogs" (through "Game" for the game's file).
    static quarn::CXmlNode Dialog(const quarn::CXmlFile& file, const char* root, const char* name)
    {
        quarn::CXmlNode node = file.SelectFirstNode(root);
        if (std::string(root) == "Game")
            node = node.SelectFirstNode("Dialogs");
        return node.SelectFirstNode(name);
    }
    template <class T> static void Has(const quarn::CGuiDialog& dialog, const std::string& id)
    {
        SCOPED_TRACE(id);
        EXPECT_NE(dialog.GetWidget<T>(id), nullptr);
    }

    unsigned _errors = 0;
};

TEST_F(GamePanelsContent, TheBonusAndTimePanelsBuildFromTheGameFile)
{
    const quarn::CXmlFile file("settings/scenes/game/game.xml", quarn::CXmlFile::file_name);
    ASSERT_TRUE(file.SelectFirstNode("Game").IsValid());
    NoBoard owner;
    const auto bonus_panel
        = std::make_shared<CBonusGamePanel>(Dialog(file, "Game", "BonusPanel"), &owner, nullptr);
    for (std::uint32_t s = 1; s <= BgpBonusesCount; ++s) {
        const std::string n = (s < 10 ? "0" : "") + std::to_string(s);
        Has<quarn::AWidget>(*bonus_panel, "ID_BACK_" + n);
        Has<quarn::CGuiIndicator>(*bonus_panel, "ID_PROGRESS_" + n);
        Has<quarn::CGuiButton>(*bonus_panel, "ID_BTN_" + n);
        Has<quarn::CGuiImage>(*bonus_panel, "ID_HIGHLIGHT_" + n);
        Has<quarn::CGuiEmitter>(*bonus_panel, "ID_RING_" + n);
        const auto indicator = bonus_panel->GetWidget<quarn::CGuiIndicator>("ID_PROGRESS_" + n);
        ASSERT_NE(indicator, nullptr);
        EXPECT_NE(indicator->GetGameValue(), nullptr) << "bound to the bonus's charge";
    }
    // The shipped order is the bonuses' own.
    for (std::uint32_t b = 0; b < BgpBonusesCount; ++b)
        EXPECT_EQ(bonus_panel->GetSlotOfBonus(b), b);
    bonus_panel->InstantOpen();
    bonus_panel->Update(0.016f);

    const auto time_panel = std::make_shared<CTimeGamePanel>(Dialog(file, "Game", "TimePanel"), nullptr);
    const auto pages = time_panel->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    ASSERT_NE(pages, nullptr);
    for (const char* page_id : { "ADV_AND_TRN", "BLITZ" }) {
        SCOPED_TRACE(page_id);
        const auto page = pages->GetPage(pages->GetPageIndex(page_id));
        ASSERT_NE(page, nullptr);
        Has<quarn::CGuiProgressBar>(*page, "ID_TIME_LEFT");
        Has<quarn::CGuiProgressBar>(*page, "ID_TIME_LEFT_1");
        Has<quarn::CGuiEmitter>(*page, "ID_BNS_TIME_WATER");
        for (const char* id : { "ID_HELP", "ID_MENU" }) {
            const auto button = page->GetWidget<quarn::CGuiButton>(id);
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->GetCaption(), nullptr);
            EXPECT_EQ(button->GetCaption()->GetFormattedText().str().find("???"), std::string::npos) << id;
        }
    }
    time_panel->InstantOpen();
    time_panel->SetTimeRate(0.5f, false);
    time_panel->StartTimeWaterFall();
    EXPECT_TRUE(time_panel->IsTimeWaterFallAlive()) << "the waterfall's emitter exists";
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(GamePanelsContent, TheAdventureTopPanelBuildsFromTheCommonFile)
{
    const quarn::CXmlFile file("settings/scenes/common/common_dialogs.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode node = Dialog(file, "Dialogs", "GameTopPanel");
    ASSERT_TRUE(node.IsValid());
    const auto panel = std::make_shared<CAdventureTopPanel>(node, nullptr);
    for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type) {
        const std::string n = std::to_string(type);
        Has<quarn::CGuiIndicator>(*panel, "ID_RESOURCE_" + n);
        EXPECT_NE(panel->GetWidget<quarn::CGuiIndicator>("ID_RESOURCE_" + n)->GetGameValue(), nullptr);
        const auto at = panel->GetResourceIndicatorPos(type);
        EXPECT_GT(at.x, 0.0f) << "chips of resource " << n << " have a target";
    }
    Has<quarn::CGuiImage>(*panel, "ID_LIFE_DANGER");
    Has<quarn::CGuiEmitter>(*panel, "ID_ADD_LIFE");
    Has<quarn::CGuiEmitter>(*panel, "ID_TROPHY_ROOM_GLARE");
    for (const char* id : { "ID_TROPHY_ROOM", "ID_TROPHY_ROOM_NA", "ID_MENU", "ID_SHOW_CITY",
             "ID_BACK_IMG_GAME", "ID_BACK_IMG_SHOP" })
        Has<quarn::AWidget>(*panel, id);
    panel->TuneForGame();
    panel->InstantOpen();
    panel->StartDanger(1.0f);
    EXPECT_TRUE(panel->GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER")->IsAnyPlaying()) << "the heart beats";
    panel->Update(0.016f);
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(GamePanelsContent, ThePanelsDrawTheirBarsSlotsAndCounters)
{
    const ShippedPanels shipped;
    const auto& time_panel = shipped.time;
    const auto& top_panel = shipped.top;
    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    data::user->IncreaseResource(RT_BONUS_FIRST, 1000000);
    top_panel->TuneForGame();
    for (quarn::CGuiDialog* panel : shipped.All())
        panel->InstantOpen();
    time_panel->SetTimeRate(0.5f, false);
    quarn::kernel::graphics->BeginScene({});
    quarn::kernel::graphics->Clear(0xFF000000u, 3);
    for (quarn::CGuiDialog* panel : shipped.All()) {
        panel->Update(0.5f);
        panel->Render();
    }
    quarn::kernel::graphics->EndScene();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto pixel = [&](int x, int y) {
        std::uint8_t p[4] = {};
        glReadPixels(x, viewport[3] - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int> { p[0], p[1], p[2] };
    };
    // Half the time left: the warm fill on the left half of the bar, the dark groove on the right.
    const auto filled = pixel(208 + 60, 732);
    const auto empty = pixel(208 + 260, 732);
    EXPECT_GT(filled[0], 150) << "red";
    EXPECT_LT(empty[0], 80);
    // The first slot holds a ready bonus; a slot of a bonus not available stays black.
    const auto ready = pixel(44, 88 + 36);
    EXPECT_GT(ready[0] + ready[1] + ready[2], 120);
    EXPECT_EQ(pixel(44, 88 + 80 * 7 + 36), (std::vector<int> { 0, 0, 0 }));
    // The top strip is drawn across the screen.
    const auto strip = pixel(620, 40);
    EXPECT_GT(strip[0] + strip[1] + strip[2], 30);
    EXPECT_EQ(Errors(), _errors);
}

// A bonus still charging shows its chip in grey with its colours risen as far as
// the charge; a ready one shows the whole chip in colour inside a ring of light.
TEST_F(GamePanelsContent, ABonusSlotTellsItsChargeAtAGlance)
{
    quarn::test::FakeLoop loop;
    const quarn::test::LentSlot<quarn::engine::layer, quarn::ILoop> lent(quarn::engine::loop, &loop);
    const ShippedPanels shipped;
    const auto& panel = shipped.bonus;
    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    int least = 0;
    int most = 0;
    data::user->GetResourceRange(RT_BONUS_FIRST, least, most);
    ASSERT_GT(most, least);
    // The first slot's chip: its middle, and the ring between its edge and the slot's rim.
    constexpr int k_x = 44;
    constexpr int k_y = 123;
    GLint viewport[4] = {};
    const auto colourful_in = [&viewport](int top, int bottom, int left, int right) {
        // The mean spread between the strongest and weakest channel over a band of the chip.
        int spread = 0;
        int count = 0;
        for (int y = top; y <= bottom; y += 2) {
            for (int x = left; x <= right; x += 2) {
                std::uint8_t p[4] = {};
                glReadPixels(x, viewport[3] - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
                spread += std::max({ p[0], p[1], p[2] }) - std::min({ p[0], p[1], p[2] });
                ++count;
            }
        }
        return spread / count;
    };
    const auto colourful
        = [&colourful_in](int top, int bottom) { return colourful_in(top, bottom, k_x - 12, k_x + 12); };
    const struct {
        const char* name;
        int charge;
        bool top_in_colour;
        bool bottom_in_colour;
        bool ring;
    } cases[] = {
        { "empty", least, false, false, false },
        { "half", least + (most - least) / 2, false, true, false },
        { "ready", most, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data::user->IncreaseResource(RT_BONUS_FIRST, c.charge - data::user->GetResource(RT_BONUS_FIRST));
        ++loop.frame;
        panel->InstantClose();
        panel->InstantOpen();
        // The ready ring's pulse at its brightest.
        panel->Update(1.2f);
        quarn::kernel::graphics->BeginScene({});
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        panel->Render();
        quarn::kernel::graphics->EndScene();
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(colourful(k_y - 20, k_y - 10) > 40, c.top_in_colour) << colourful(k_y - 20, k_y - 10);
        EXPECT_EQ(colourful(k_y + 10, k_y + 20) > 40, c.bottom_in_colour) << colourful(k_y + 10, k_y + 20);
        // The charge rises from the bottom across the chip's whole width: each
        // band's left and right halves alike, never a fill from one side.
        for (const auto& [name, left, right] :
            { std::make_tuple("left", k_x - 12, k_x - 4), std::make_tuple("right", k_x + 4, k_x + 12) }) {
            SCOPED_TRACE(name);
            EXPECT_EQ(colourful_in(k_y - 20, k_y - 10, left, right) > 40, c.top_in_colour)
                << colourful_in(k_y - 20, k_y - 10, left, right);
            EXPECT_EQ(colourful_in(k_y + 10, k_y + 20, left, right) > 40, c.bottom_in_colour)
                << colourful_in(k_y + 10, k_y + 20, left, right);
        }
        EXPECT_EQ(panel->GetWidget("ID_HIGHLIGHT_01")->IsOpen(), c.ring);
    }
    EXPECT_EQ(Errors(), _errors);
}

// Each counter of the top strip keeps the body font up to the largest count a
// resource holds (9 999 999), and its digits end clear of what stands next on
// the strip.
TEST_F(GamePanelsContent, TheCountersKeepTheirFontAndClearTheirNeighbourAtEveryCount)
{
    // The counters' values are read afresh once a frame: each count is a frame of its own.
    quarn::test::FakeLoop loop;
    const quarn::test::LentSlot<quarn::engine::layer, quarn::ILoop> lent(quarn::engine::loop, &loop);
    const ShippedPanels shipped;
    const auto& top = shipped.top;
    top->TuneForGame();
    const struct {
        ResourceType type;
        const char* counter;
        const char* next; // what stands to its right
    } counters[] = {
        { RT_MONEY, "ID_RESOURCE_1", "ID_RESOURCE_2" },
        { RT_STUFF, "ID_RESOURCE_2", "ID_RESOURCE_3" },
        { RT_FOOD, "ID_RESOURCE_3", "ID_RESOURCE_4" },
        { RT_SCORE, "ID_RESOURCE_4", "ID_LIFE_DANGER" },
    };
    constexpr float k_gap = 8.0f;
    const quarn::LabelStyle body = top->GetWidget<quarn::CGuiIndicator>("ID_RESOURCE_1")
                                       ->GetStates()[0]
                                       ->GetWinder()
                                       ->GetLabel()
                                       .GetStyle();
    for (const int count : { 9999, 10000, 99999, 100000, 999999, 9999999 }) {
        SCOPED_TRACE(count);
        for (const auto& c : counters)
            data::user->IncreaseResource(c.type, count - data::user->GetResource(c.type));
        ++loop.frame;
        top->InstantClose();
        top->InstantOpen();
        top->Update(0.0f);
        for (const auto& c : counters) {
            SCOPED_TRACE(c.counter);
            const auto indicator = top->GetWidget<quarn::CGuiIndicator>(c.counter);
            const auto& state = indicator->GetCurrentState();
            ASSERT_NE(state, nullptr);
            ASSERT_NE(state->GetWinder(), nullptr);
            quarn::CLabel& digits = state->GetWinder()->GetLabel();
            const float right = digits.GetBound().right; // lays the text out
            EXPECT_EQ(digits.GetFormattedText().str(), std::to_string(data::user->GetResource(c.type)));
            EXPECT_EQ(digits.GetStyle().font, body.font) << "the body font";
            EXPECT_EQ(digits.GetStyle().height, body.height);
            EXPECT_LE(right + k_gap, top->GetWidget(c.next)->GetLeft()) << "the digits end at " << right;
        }
    }
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(GamePanelsContent, RunningPanelsAllocateNothingFrameByFrame)
{
    if (!quarn::test::AllocationWatch::supported())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const ShippedPanels shipped;
    const auto& time_panel = shipped.time;
    const auto& top_panel = shipped.top;
    for (ResourceType type : { RT_BONUS_FIRST, RT_BONUS_FIRST + 3u })
        data::user->SetResourceAvailable(type);
    data::user->IncreaseResource(RT_BONUS_FIRST, 1000000);
    const std::vector<quarn::CGuiDialog*> panels = shipped.All();
    for (quarn::CGuiDialog* panel : panels)
        panel->InstantOpen();
    // Frames of play with the danger pulsing: the first ones may load what the panels
    // draw. (A counter's change of look lays its text out anew; that is no frame's work.)
    std::uint32_t clock = 0;
    quarn::CGameValue* time_left = quarn::engine::values->Find("GV_LEVEL_TIME_LEFT");
    ASSERT_NE(time_left, nullptr);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock += 16;
            SetClocks(clock);
            const float left = 20.0f - static_cast<float>(clock) / 1000.0f;
            time_left->_value = quarn::core::param(left);
            top_panel->UpdateDanger(left);
            time_panel->SetTimeRate(left / 60.0f, true);
            for (quarn::CGuiDialog* panel : panels)
                panel->Update(0.016f);
        }
    };
    frames(30);
    _media.played.reserve(64); // the test's own record of the warnings
    quarn::test::AllocationWatch watch;
    frames(150); // over two danger pulses
    EXPECT_EQ(watch.largest(), 0u);
    EXPECT_TRUE(top_panel->IsDangerOn());
    EXPECT_FALSE(_media.played.empty()) << "the warnings sounded";
}

} // namespace
