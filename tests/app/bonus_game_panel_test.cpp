// The bonus panel: its slot order, each slot's looks and ready effects frame by
// frame, selection and cancelling on a real board, on the real engine.
#include "panel_engine.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/bonus_panel_owner.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Slot s (from 0) stands at top 100 + 80 s; its button is 64 x 64 at left 10.
std::string Panel(const std::string& settings)
{
    std::string xml = "<BonusPanel id=\"ID_BONUS_PANEL\" bonus_ready_sound=\"chime\">" + settings;
    // The suffix runs from 01 to 08 while slots count from 0, so slot 7 owns the controls ending
    // in 08 and stands at top 660. Prefixing a plain "0" gives two digits just as long as the
    // count stays below ten.
    for (int s = 1; s <= 8; ++s) {
        const std::string n = "0" + std::to_string(s);
        const std::string top = std::to_string(100 + 80 * (s - 1));
        xml += "<Control type=\"IMAGE\" id=\"ID_BACK_" + n + "\" sprite=\"progress_frame\" left=\"0\" top=\""
            + top + "\"/>";
        // Eight indicators share one value name. The tests look at whether an indicator is closed
        // and not at what it displays, so the bonus behind the value does not matter here.
        xml += "<Control type=\"INDICATOR\" id=\"ID_PROGRESS_" + n
            + "\" kind=\"0\" value=\"GV_BNS_HAMMER\" left=\"0\" top=\"" + top + "\"/>";
        // The expected centres below come from this geometry: 10 + 32 = 42 across and top + 32
        // down. Changing the size, the left edge or the 80 step means changing those numbers too.
        xml += "<Control type=\"BUTTON\" id=\"ID_BTN_" + n + "\" kind=\"0\" left=\"10\" top=\"" + top
            + "\" width=\"64\" height=\"64\"/>";
        xml += "<Control type=\"IMAGE\" id=\"ID_HIGHLIGHT_" + n
            + "\" sprite=\"crest_glow\" left=\"10\" top=\"" + top + "\"/>";
        xml += "<Control type=\"EMITTER\" id=\"ID_RING_" + n + "\" emitter=\"sparkle\" left=\"40\" top=\""
            + top + "\"/>";
    }
    return xml + "</BonusPanel>";
}

// The place of an entry in the list is the bonus index and its pos is the slot counted from 1, so
// a first entry with pos="8" puts bonus 0 in slot 7.
std::string Sequence(const std::string& bonuses)
{
    return "<Settings><BonusSequence>" + bonuses + "</BonusSequence></Settings>";
}

// Stands in for the scene around the panel. The panel receives a plain pointer to it and sees the
// chips as const, so the tests start and finish flights through the member and the panel can do no
// more than look at them.
class Owner final : public IBonusPanelOwner {
public:
    CGameField* GetGameField() override { return field.get(); }
    const CFlyingChipsWidget* GetFlyingChips() const override { return &flights; }

    std::shared_ptr<CGameField> field;
    CFlyingChipsWidget flights { 20 };
};

class BonusGamePanel : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        owner.field = std::make_shared<CGameField>(nullptr);
        const std::string name = data::game::common->GetLevelFileName(1, GM_ADVENTURE);
        const quarn::CXmlFile level(name.c_str(), quarn::CXmlFile::file_name);
        // A fatal failure here makes the test framework skip the test body, so no test goes on
        // with a field that has no level.
        ASSERT_TRUE(owner.field->LoadLevel(level.SelectFirstNode("Level"), nullptr, 1001));
    }
    // With no settings the panel has no sequence, and bonus 0 then sits in slot 0 and bonus 1 in
    // slot 1. The tests that press or watch controls ending in 01 and 02 rely on this.
    std::shared_ptr<CBonusGamePanel> Make(const std::string& settings = "")
    {
        return std::make_shared<CBonusGamePanel>(Node(Panel(settings), "BonusPanel"), &owner, nullptr);
    }
    // Both steps are needed for a ready button: a full but unavailable bonus keeps its slot
    // hidden. The amount is far beyond a full charge, so the tests do not depend on the exact
    // level at which a bonus becomes ready.
    static void Charge(std::uint32_t bonus)
    {
        data::user->SetResourceAvailable(RT_BONUS_FIRST + bonus);
        data::user->IncreaseResource(RT_BONUS_FIRST + bonus, 1000000);
    }
    // While such a chip is in the air the panel holds the bonus back from being ready, even when
    // the chip carries an amount of 0. The flight lasts until a test calls InstantFinish.
    void Fly(std::uint32_t bonus, int amount)
    {
        auto chip = std::make_shared<CFlyingChip>();
        chip->Start(nullptr, amount, RT_BONUS_FIRST + bonus, {});
        owner.flights.StartFlight(chip);
    }

    // A fixture member outlives the panels, which are locals of the test bodies, so the pointer
    // given to them in Make stays valid for their whole life.
    Owner owner;
};

// A broken sequence is dropped as a whole and not repaired entry by entry. In the broken cases the
// first entry, pos="8", is fine by itself, yet bonus 0 must come back to slot 0 and an error must
// be logged.
TEST_F(BonusGamePanel, TheSequenceOrdersTheSlotsAndABrokenOneKeepsTheBonusesOwn)
{
    const std::string reversed = "<Bonus pos=\"8\"/><Bonus pos=\"7\"/><Bonus pos=\"6\"/><Bonus pos=\"5\"/>"
                                 "<Bonus pos=\"4\"/><Bonus pos=\"3\"/><Bonus pos=\"2\"/><Bonus pos=\"1\"/>";
    // Slot 1 is left free, so adding one more entry gives the right count of eight and leaves a
    // single fault, the added entry itself, to be detected.
    const std::string seven = "<Bonus pos=\"8\"/><Bonus pos=\"7\"/><Bonus pos=\"6\"/><Bonus pos=\"5\"/>"
                              "<Bonus pos=\"4\"/><Bonus pos=\"3\"/><Bonus pos=\"2\"/>";
    const struct {
        const char* name;
        std::string settings;
        std::uint32_t slot_of_bonus_0;
        bool logged;
    } cases[] = {
        { "reversed", Sequence(reversed), 7, false },
        { "missing", "", 0, false },
        { "too few", Sequence(seven), 0, true },
        { "shared slot", Sequence(seven + "<Bonus pos=\"8\"/>"), 0, true },
        { "outside 1-8", Sequence(seven + "<Bonus pos=\"9\"/>"), 0, true },
        { "without pos", Sequence(seven + "<Bonus/>"), 0, true },
        { "nine", Sequence(reversed + "<Bonus pos=\"1\"/>"), 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log counter keeps growing from case to case, so the test compares it with its value
        // just before the panel is built.
        const unsigned errors = quarn::kernel::log->GetCount(2);
        const auto panel = Make(c.settings);
        EXPECT_EQ(quarn::kernel::log->GetCount(2) > errors, c.logged);
        EXPECT_EQ(panel->GetSlotOfBonus(0), c.slot_of_bonus_0);
        // Eight bonuses that mark eight different places prove that no two share a slot. The range
        // check in the loop must stop the test first, since a larger slot would write past the end
        // of this vector.
        std::vector<bool> used(BgpBonusesCount, false);
        for (std::uint32_t b = 0; b < BgpBonusesCount; ++b) {
            ASSERT_LT(panel->GetSlotOfBonus(b), BgpBonusesCount);
            used[panel->GetSlotOfBonus(b)] = true;
        }
        EXPECT_EQ(std::count(used.begin(), used.end(), true), 8);
        // The button's centre of the bonus's slot.
        const auto centre = panel->GetBonusIndicatorCenter(0);
        EXPECT_FLOAT_EQ(centre.x, 42.0f);
        // For the reversed order this is 100 + 560 + 32 = 692, and for a bonus in slot 0 it is
        // 132.
        EXPECT_FLOAT_EQ(centre.y, 100.0f + 80.0f * static_cast<float>(c.slot_of_bonus_0) + 32.0f);
    }
}

TEST_F(BonusGamePanel, ABonusWithoutASlotAimsAtTheMiddleAndIsNeverReset)
{
    const auto panel = Make();
    // 8 is the first index past the last bonus, so it catches a bound that is off by one.
    for (const std::uint32_t index : { 8u, 9u, 1000u }) {
        SCOPED_TRACE(index);
        const auto centre = panel->GetBonusIndicatorCenter(index);
        EXPECT_FLOAT_EQ(centre.x, 42.0f);
        // The middle of the button column, from the top of the first at 100 to the bottom of the
        // last at 660 + 64 = 724, which gives 412.
        EXPECT_FLOAT_EQ(centre.y, (100.0f + 660.0f + 64.0f) / 2.0f);
        EXPECT_EQ(panel->GetSlotOfBonus(index), BgpBonusesCount);
        // There is no value to compare after this. The open and the frame that follow show that
        // the reset left the panel able to run.
        panel->ResetBonus(index);
        panel->InstantOpen();
        panel->Update(0.016f);
    }
}

TEST_F(BonusGamePanel, ASlotFollowsItsBonusAndPlaysTheReadyEffectsOncePerCharge)
{
    // Bonus 0 in slot 2.
    const auto panel
        = Make(Sequence("<Bonus pos=\"3\"/><Bonus pos=\"1\"/><Bonus pos=\"2\"/><Bonus pos=\"4\"/>"
                        "<Bonus pos=\"5\"/><Bonus pos=\"6\"/><Bonus pos=\"7\"/><Bonus pos=\"8\"/>"));
    auto closed = [&](const char* id) { return panel->GetWidget(id)->IsClosed(); };
    // The rows build on one another and cannot be reordered. The last number is a running total,
    // so the same number in two rows means that no new sound played; the button column also stands
    // for the highlight.
    const struct {
        const char* what;
        std::function<void()> act;
        bool back;
        bool progress;
        bool button;
        bool ring;
        std::size_t sounds;
    } steps[] = {
        { "not available", [] {}, false, false, false, false, 0 },
        { "available and charging", [] { data::user->SetResourceAvailable(RT_BONUS_FIRST); }, true, true,
            false, false, 0 },
        { "full while its chips fly",
            [&] {
                Charge(0);
                Fly(0, 5);
            },
            true, true, false, false, 0 },
        { "landed", [&] { owner.flights.InstantFinish(); }, true, false, true, true, 1 },
        { "still ready", [] {}, true, false, true, true, 1 },
        { "selected",
            [&] {
                ASSERT_TRUE(owner.field->SelectBonus(0, { 0.0f, 0.0f }));
            },
            true, false, false, true, 1 },
        { "used",
            [&] {
                owner.field->UnSelectBonus(false);
                data::user->ClearBonus(0);
                panel->ResetBonus(0);
            },
            true, true, false, false, 1 },
        { "full again", [] { Charge(0); }, true, false, true, true, 2 },
        { "an empty flight", [&] { Fly(0, 0); }, true, false, false, true, 2 },
        { "the empty flight lands", [&] { owner.flights.InstantFinish(); }, true, false, true, true, 2 },
        { "used while closed",
            [&] {
                // The panel is opened for one frame so that it takes in the empty bonus and puts
                // the ring out, then closed again for the next row.
                data::user->ClearBonus(0);
                panel->ResetBonus(0);
                panel->InstantClose();
                panel->InstantOpen();
                panel->Update(0.016f);
                panel->InstantClose();
            },
            true, true, false, false, 2 },
        { "full while closed, then opened",
            [&] {
                // The bonus fills while nobody can see the panel, so after opening the button is
                // there but the ring stays closed and the total stays at 2.
                Charge(0);
                panel->Update(0.016f); // closed: nothing happens
                panel->InstantOpen();
            },
            true, false, true, false, 2 },
    };
    panel->InstantOpen();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        panel->Update(0.016f);
        EXPECT_EQ(!closed("ID_BACK_03"), s.back);
        EXPECT_EQ(!closed("ID_PROGRESS_03"), s.progress);
        EXPECT_EQ(!closed("ID_BTN_03"), s.button);
        EXPECT_EQ(!closed("ID_HIGHLIGHT_03"), s.button);
        EXPECT_EQ(!closed("ID_RING_03"), s.ring);
        // A sound and a gain in the statistics belong to the same moment, so both are held to one
        // number.
        EXPECT_EQ(_media.played.size(), s.sounds);
        EXPECT_EQ(owner.field->Statistics().bonus_gains.size(), s.sounds);
        // The other slots show bonuses that are not available.
        EXPECT_TRUE(closed("ID_BACK_01"));
    }
    ASSERT_FALSE(owner.field->Statistics().bonus_gains.empty());
    EXPECT_EQ(owner.field->Statistics().bonus_gains.front().bonus_type, RT_BONUS_FIRST);
}

TEST_F(BonusGamePanel, AChargeWithoutItsSlotRingsOnlyOnceTheSlotShows)
{
    const auto panel = Make();
    panel->InstantOpen();
    auto closed = [&](const char* id) { return panel->GetWidget(id)->IsClosed(); };
    // Full, but the player cannot see the hammer: nothing to ring at, nothing for
    // the rules' hint to point at.
    data::user->IncreaseResource(RT_BONUS_FIRST, 1000000);
    panel->Update(0.016f);
    EXPECT_TRUE(closed("ID_BACK_01"));
    EXPECT_TRUE(closed("ID_BTN_01"));
    EXPECT_TRUE(closed("ID_RING_01"));
    EXPECT_TRUE(_media.played.empty());
    EXPECT_FALSE(panel->IsBonusOnScreen(0));

    // Nothing but the availability changes here, which shows that the ready effects were put off
    // and not lost.
    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    panel->Update(0.016f);
    EXPECT_FALSE(closed("ID_BTN_01"));
    EXPECT_FALSE(closed("ID_RING_01"));
    EXPECT_EQ(_media.played.size(), 1u);
    EXPECT_TRUE(panel->IsBonusOnScreen(0));
    EXPECT_FALSE(panel->IsBonusOnScreen(1)) << "not available";
    panel->InstantClose();
    // No frame runs after the closing, so the answer must take the panel's own state into account
    // at once.
    EXPECT_FALSE(panel->IsBonusOnScreen(0)) << "the panel closed";
}

TEST_F(BonusGamePanel, PressesSelectSwitchAndCancelUntilTheLevelFinishes)
{
    const auto panel = Make();
    Charge(0);
    Charge(1);
    panel->InstantOpen();
    panel->Update(0.016f);
    auto press
        = [&](const char* id) { panel->OnControlDown(panel->GetWidget<quarn::CGuiControl>(id).get()); };
    auto selected = [&] { return owner.field->Bonuses().GetSelectedIndex(); };
    // Read before anything is selected, so the test does not need to know which index the field
    // uses for no selection.
    const std::uint32_t none = selected();
    // A background cancels just the selection of its own slot, and pressing it again with nothing
    // selected changes nothing. Pressing the button of the selected bonus again keeps it selected.
    const struct {
        const char* press;
        std::uint32_t selected;
    } steps[] = {
        { "ID_BTN_01", 0 },
        { "ID_BTN_02", 1 }, // another button switches
        { "ID_BACK_01", 1 }, // the background of a slot not selected: nothing
        { "ID_BACK_02", none },
        { "ID_BACK_02", none },
        { "ID_BTN_02", 1 },
        { "ID_BTN_02", 1 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press);
        press(s.press);
        EXPECT_EQ(selected(), s.selected);
    }
    // Bonus 1 is still selected from the last row. Clearing it first means that a selection made
    // by the press below would show up as a difference from none.
    owner.field->UnSelectBonus(false);
    owner.field->FinishLevel(CGameField::LFT_TIME_OUT);
    press("ID_BTN_01");
    EXPECT_EQ(selected(), none);
}

} // namespace
