// The adventure's top panel: counter looks, blinking, the trophy button, the
// lives' effects, its codes and its two looks, on the real engine with the player.
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/systems/observers.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds a panel built from inline markup with resource amounts, clock values, broadcast events and
// direct calls, then reads back view states, open widgets, played sounds and result codes. The
// fixture makes a fresh panel for each test but leaves it closed, so tests that need it open call
// InstantOpen first. Player data, the vlm1 setting and the list of played sounds live outside the
// panel. Loops that go through several cases therefore reset what an earlier case left there.
const char* const k_panel = R"(<GameTopPanel id="ID_TOP">
    <Settings>
        <NoResourceBlink period="0.4" count="2"/>
        <TrophyButton glare_sound="chime"/>
    </Settings>
    <Control type="IMAGE" id="ID_BACK_IMG_GAME" sprite="progress_frame" left="0" top="0"/>
    <Control type="IMAGE" id="ID_BACK_IMG_SHOP" sprite="progress_frame" left="0" top="0"/>
    <Control type="INDICATOR" id="ID_RESOURCE_1" kind="0" value="GV_RESOURCE_1" left="100" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_2" kind="0" value="GV_RESOURCE_2" left="250" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_3" kind="0" value="GV_RESOURCE_3" left="400" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_4" kind="0" value="GV_RESOURCE_4" left="550" top="10"/>
    <Control type="IMAGE" id="ID_RESOURCE_ICO_1" sprite="icon_coin" left="100" top="10" width="40" height="40"/>
    <Control type="IMAGE" id="ID_LIFE_DANGER" sprite="sparkle" left="700" top="10"/>
    <Control type="EMITTER" id="ID_ADD_LIFE" emitter="sparkle" left="720" top="30"/>
    <Control type="BUTTON" id="ID_TROPHY_ROOM" kind="0" left="780" top="0"/>
    <Control type="IMAGE" id="ID_TROPHY_ROOM_NA" sprite="icon_star" left="780" top="0"/>
    <Control type="EMITTER" id="ID_TROPHY_ROOM_GLARE" emitter="sparkle" left="800" top="20" visible="false"/>
    <Control type="BUTTON" id="ID_MENU" kind="0" left="900" top="0"/>
    <Control type="BUTTON" id="ID_SHOW_CITY" kind="0" left="900" top="0"/>
</GameTopPanel>)";

class AdventureTopPanel : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        // The engine must be up before the panel is made, because the base class parses the markup
        // and supplies the player data that the panel works with.
        PanelEngine::SetUp();
        panel = std::make_shared<CAdventureTopPanel>(Node(k_panel, "GameTopPanel"), nullptr);
    }
    // Collects one view state per resource in enum order, which gives four entries: money, stuff,
    // food and score. In the expected values 1 means lit and 2 means the small font, and the two
    // add up, so 3 is a lit counter in the small font.
    static std::vector<int> Views()
    {
        std::vector<int> views;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            views.push_back(data::user->GetResourceViewState(type));
        return views;
    }
    bool Closed(const char* id) const { return panel->GetWidget(id)->IsClosed(); }
    void Broadcast(int id) { quarn::engine::observers->Broadcast(id); }
    void Broadcast(int id, quarn::core::param first) { quarn::engine::observers->Broadcast(id, first); }
    // Sets a resource to an amount.
    static void SetAmount(ResourceType type, int amount)
    {
        // IncreaseResource takes a change and not a total, so the difference is passed. Going from
        // 10000 to 9999 passes -1.
        data::user->IncreaseResource(type, amount - data::user->GetResource(type));
    }

    std::shared_ptr<CAdventureTopPanel> panel;
};

TEST_F(AdventureTopPanel, LargeAmountsTurnMoneyStuffAndFoodToTheSmallFont)
{
    // The small font starts at 10000, and either money or food reaching it is enough to switch the
    // first three counters together, while the score keeps its look. The steps run on one panel,
    // so the last row also proves that the large font comes back once both amounts are below the
    // limit.
    const struct {
        int money;
        int food;
        std::vector<int> views;
    } steps[] = {
        { 9999, 0, { 0, 0, 0, 0 } },
        { 10000, 0, { 2, 2, 2, 0 } },
        { 10000, 12000, { 2, 2, 2, 0 } },
        { 9999, 12000, { 2, 2, 2, 0 } },
        { 9999, 9999, { 0, 0, 0, 0 } },
    };
    panel->InstantOpen();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.money) + " " + std::to_string(s.food));
        SetAmount(RT_MONEY, s.money);
        SetAmount(RT_FOOD, s.food);
        panel->Update(0.016f);
        EXPECT_EQ(Views(), s.views);
    }
    // The small font keeps a blinking counter's highlight.
    panel->StartResourcesBlink({ true });
    SetAmount(RT_MONEY, 20000);
    // Called directly, with no Update in between, so the blink cannot move on. Money is lit (1)
    // and turns small (2), which gives 3.
    panel->SetResourceIndicatorsFont();
    EXPECT_EQ(Views(), (std::vector<int> { 3, 2, 2, 0 }));
}

TEST_F(AdventureTopPanel, ABlinkTurnsTheFlaggedCountersEveryHalfPeriodAndEndsLit)
{
    panel->InstantOpen();
    // Flags go by position from money onwards. The list may be shorter than the number of
    // counters, and a counter without a flag does not blink.
    panel->StartResourcesBlink({ true, false, true });
    // A period of 0.4 s makes a half period of 200 ms, so the light still holds at 199 and turns
    // at 200. Two blinks take four half periods, which puts the end at 800.
    const struct {
        std::uint32_t clock;
        std::vector<int> views;
        bool running;
    } steps[] = {
        { 0, { 1, 0, 1, 0 }, true },
        { 199, { 1, 0, 1, 0 }, true },
        { 200, { 0, 0, 0, 0 }, true },
        { 400, { 1, 0, 1, 0 }, true },
        { 600, { 0, 0, 0, 0 }, true },
        { 800, { 1, 0, 1, 0 }, false }, // two blinks: it ends lit
        { 5000, { 1, 0, 1, 0 }, false },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock);
        SetClocks(s.clock);
        // The same small step is passed each time while the clock jumps by hundreds of
        // milliseconds, so the expected turns can only come from the clock.
        panel->Update(0.016f);
        EXPECT_EQ(Views(), s.views);
        EXPECT_EQ(panel->IsBlinking(), s.running);
    }
    // A new blink starts over with its own flags; the third keeps its light.
    panel->StartResourcesBlink({ false, true });
    // The new list has two flags. Money is put out by its false flag and the second counter lights
    // up, but the third lies past the end of the list and is left alone.
    EXPECT_EQ(Views(), (std::vector<int> { 0, 1, 1, 0 }));
    panel->StopResourcesBlink();
    // Stopping puts out the counter that was flagged in this blink, not the light left over from
    // the earlier one.
    EXPECT_EQ(Views(), (std::vector<int> { 0, 0, 1, 0 }));
    EXPECT_FALSE(panel->IsBlinking());
}

TEST_F(AdventureTopPanel, TrophyEventsOpenTheRoomAndOneGlareOnlyUnderTheFirstRules)
{
    for (const int variant : { 0, 1 }) {
        SCOPED_TRACE(variant);
        SetValue("vlm1", variant);
        // The player and the sound list outlast the loop's first pass, so both are emptied before
        // the panel is rebuilt under the other setting.
        data::user->_trophies.clear();
        _media.played.clear();
        panel = std::make_shared<CAdventureTopPanel>(Node(k_panel, "GameTopPanel"), nullptr);
        panel->InstantOpen();
        // With no trophies yet, the button starts disabled under setting 0 and enabled under
        // setting 1.
        const bool loaded_enabled = variant != 0;
        EXPECT_EQ(panel->GetWidget("ID_TROPHY_ROOM")->IsEnabled(), loaded_enabled);
        EXPECT_FALSE(Closed("ID_TROPHY_ROOM_NA"));

        data::user->_trophies["first"] = {};
        Broadcast(CAdventureTopPanel::k_event_trophy, quarn::core::param("first"));
        // A second trophy arrives before any glare has played, so the single chime expected below
        // shows that waiting glares do not add up.
        data::user->_trophies["second"] = {};
        Broadcast(CAdventureTopPanel::k_event_trophy, quarn::core::param("second"));
        EXPECT_TRUE(panel->GetWidget("ID_TROPHY_ROOM")->IsEnabled());
        // Under setting 1 the image stays open even though the button is enabled.
        EXPECT_EQ(Closed("ID_TROPHY_ROOM_NA"), variant == 0);
        EXPECT_EQ(panel->IsGlarePending(), variant == 0);

        panel->GlareTrophyButtonIfNeed();
        // The first call uses up the pending glare, so this one must neither play the sound again
        // nor start anything.
        panel->GlareTrophyButtonIfNeed();
        EXPECT_EQ(
            _media.played, variant == 0 ? std::vector<std::string> { "chime" } : std::vector<std::string> {});
        EXPECT_EQ(Closed("ID_TROPHY_ROOM_GLARE"), variant != 0);

        // A new adventure puts the glare out under the first rules only.
        Broadcast(CAdventureTopPanel::k_event_adventure_start);
        // Under setting 1 the glare was not opened in the first place, so it is closed here with
        // or without the event.
        EXPECT_TRUE(Closed("ID_TROPHY_ROOM_GLARE"));
    }
}

TEST_F(AdventureTopPanel, LivesChangesPlayTheirSoundAndAWonLifeItsEffect)
{
    // The sound names are taken from the adventure's data, so the test follows them if they
    // change. The asserts stop the test when one is not set, as the table compares the played
    // sounds with these names.
    const std::string add = data::game::adventure->_add_life_sound;
    const std::string lose = data::game::adventure->_lose_life_sound;
    ASSERT_FALSE(add.empty());
    ASSERT_FALSE(lose.empty());
    panel->InstantOpen();
    // The sign of the change picks the sound and its size does not matter. Zero, a text that looks
    // like a number and an empty parameter all leave the panel silent.
    const struct {
        quarn::core::param change;
        std::vector<std::string> played;
        bool effect_open;
    } cases[] = {
        { quarn::core::param(1), { add }, true },
        { quarn::core::param(-2), { lose }, false },
        { quarn::core::param(0), {}, false },
        { quarn::core::param("1"), {}, false },
        { quarn::core::param(), {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.type());
        _media.played.clear();
        // Closes the effect left by the case before, so an open effect after the broadcast belongs
        // to this case alone.
        panel->GetWidget("ID_ADD_LIFE")->InstantClose();
        Broadcast(CAdventureTopPanel::k_event_lives, c.change);
        EXPECT_EQ(_media.played, c.played);
        EXPECT_EQ(!Closed("ID_ADD_LIFE"), c.effect_open);
    }
    // The last case of the table left the effect closed. Winning a life opens it again, so the new
    // adventure has something to close.
    Broadcast(CAdventureTopPanel::k_event_lives, quarn::core::param(1));
    panel->UpdateDanger(0.0f);
    Broadcast(CAdventureTopPanel::k_event_adventure_start);
    EXPECT_TRUE(Closed("ID_ADD_LIFE"));
    EXPECT_FALSE(panel->IsDangerOn());
}

TEST_F(AdventureTopPanel, DangerPulsesPlayTheLifeDangerAnimation)
{
    const auto danger = panel->GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER");
    EXPECT_FALSE(danger->IsAnyPlaying());
    // The animation starts and stops inside these calls, with no Update and without the panel
    // being opened.
    panel->StartDanger(0.0f);
    EXPECT_TRUE(danger->IsAnyPlaying());
    panel->StopDanger();
    EXPECT_FALSE(danger->IsAnyPlaying());
}

TEST_F(AdventureTopPanel, ButtonsReportTheirCodesAndTheLooksSwapWidgets)
{
    // The first three are buttons with codes of their own. The money counter reports nothing, so
    // the result stays 0.
    const struct {
        const char* id;
        int code;
    } codes[] = { { "ID_MENU", 4 }, { "ID_SHOW_CITY", 5 }, { "ID_TROPHY_ROOM", 6 }, { "ID_RESOURCE_1", 0 } };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.id);
        // Without this the last row would still read 6 from the trophy button.
        panel->ClearResult();
        panel->OnControlClick(panel->GetWidget<quarn::CGuiControl>(c.id).get());
        EXPECT_EQ(panel->GetResult(), c.code);
    }

    // Rows share one panel that is not rebuilt when the setting changes, so the setting has to be
    // read each time a look is applied.
    const struct {
        int variant;
        bool shop;
        bool menu, city, back_game, back_shop;
    } looks[] = {
        { 0, false, false, true, true, false }, { 0, true, true, false, false, true },
        { 1, false, false, true, true, false },
        { 1, true, true, true, false, true }, // the city button stays under the other rules
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(std::to_string(l.variant) + (l.shop ? " shop" : " game"));
        SetValue("vlm1", l.variant);
        // The shop look is put on top of the game look, so each shop row also checks that the
        // game's widgets are taken away again.
        panel->TuneForGame();
        if (l.shop)
            panel->TuneForShop();
        EXPECT_EQ(!Closed("ID_MENU"), l.menu);
        EXPECT_EQ(!Closed("ID_SHOW_CITY"), l.city);
        EXPECT_EQ(!Closed("ID_BACK_IMG_GAME"), l.back_game);
        EXPECT_EQ(!Closed("ID_BACK_IMG_SHOP"), l.back_shop);
    }

    // The position is the middle of the resource's icon: 100 + 40 / 2 = 120 and 10 + 40 / 2 = 30.
    // The markup has no icon for food, so food gives the zero point.
    const auto coin = panel->GetResourceIndicatorPos(RT_MONEY);
    EXPECT_FLOAT_EQ(coin.x, 120.0f);
    EXPECT_FLOAT_EQ(coin.y, 30.0f);
    const auto none = panel->GetResourceIndicatorPos(RT_FOOD);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

} // namespace
