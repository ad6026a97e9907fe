/*
 * Plays the board's bonuses on a real field and checks which cells they hit, what they add and
 * that they end. RecordingField notes hits on their way to the game's own field, and the fixture
 * puts it into the rig in place of the rig's field. Most tests load a board, start a bonus through
 * Use or directly, run frames until it is done and compare the record. The field and scene are
 * shared by the cases of a test, so records and added time are reset between cases that check
 * them.
 */
#include "fake_particles.h"
#include "field_rig.h"
#include "quarn/systems/impl/cursor_provider.h"
#include "scoped_slot.h"
#include "velmora/board/bonuses/abonus.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/bonuses/bonus_depot.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/bonuses/last_chance_bonus.h"
#include "velmora/board/bonuses/mixer_bonus.h"
#include "velmora/board/bonuses/time_bonus.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/widgets/analytics_utils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace quarn::test {
namespace {

using Hit = std::pair<std::uint32_t, std::uint32_t>; // cell, power

// The field, recording the hits a bonus makes while it is selected or at work.
class RecordingField final : public CGameField {
public:
    using CGameField::CGameField;

    bool HitCell(std::uint32_t cell, std::uint32_t power) override
    {
        // Noted before the call goes on, so a hit counts even if the cell then takes no harm from
        // it. Hits that come with no bonus selected or at work are left out, which keeps the
        // board's own activity from mixing with the bonus's.
        if (Bonuses().HasSelectedBonus() || Bonuses().HasActiveBonuses())
            hits.emplace_back(cell, power);
        return CGameField::HitCell(cell, power);
    }

    // Grows until a test clears it; loading a board does not empty it.
    std::vector<Hit> hits;
};

const char* const k_bonuses_file = "settings/scenes/game/bonuses.xml";

// No line of three anywhere; the 'a' chips lie on a diagonal.
const std::vector<std::string> k_board5 {
    "a b c d e",
    "b c d e a",
    "c d e a b",
    "d e a b c",
    "e a b c d",
};
// The same board with one ice layer on cells 9 and 13. Cells are numbered row by row from 0, so
// cell 13 is row 2, column 3 of a board five wide.
const std::vector<std::string> k_board5_ice {
    "a b c d e",
    "b c d e a^",
    "c d e a^ b",
    "d e a b c",
    "e a b c d",
};
// Seven wide and five high, so cell 17 (2 * 7 + 3) is the very middle, with room between it and
// the corners for the super bomb's separate blasts.
const std::vector<std::string> k_board7 {
    "a b c d e f a",
    "b c d e f a b",
    "c d e f a b c",
    "d e f a b c d",
    "e f a b c d e",
};

class Bonuses : public ::testing::Test {
protected:
    Bonuses() { _rig.field = _field; }

    // Selects the bonus from the panel and, for a kind that needs one, taps the cell.
    bool Use(std::uint32_t index, std::uint32_t cell)
    {
        if (!_field->SelectBonus(index, { 40.0f, 100.0f }))
            return false;
        // A kind that needs no cell goes off on being selected, so success here means that the
        // selection is already gone.
        if (cell == ABonus::k_no_cell)
            return !_field->Bonuses().HasSelectedBonus();
        const core::vector2f offset = data::game::bonuses->selected_bonus_offset;
        const core::point2<float> at = _rig.Center(cell);
        _field->PressMainButton({ at.x - offset.x, at.y - offset.y });
        _field->ReleaseMainButton({ at.x - offset.x, at.y - offset.y });
        // Read straight after the tap, before a frame has run: the bonus must be at work and no
        // longer selected. A tap that activates nothing gives false.
        return _field->Bonuses().HasActiveBonuses() && !_field->Bonuses().HasSelectedBonus();
    }
    // Frames until no bonus works; the number of frames, or -1 after max.
    int RunBonuses(int max_frames = 1000)
    {
        // The check comes before the frame, so the result is 0 when nothing is at work. A bonus
        // that ends in the very last frame allowed still gives -1.
        for (int i = 0; i < max_frames; ++i) {
            if (!_field->Bonuses().HasActiveBonuses())
                return i;
            _rig.Frame();
        }
        return -1;
    }
    void UseRules(int vlm1)
    {
        // The value has to be set before the bonuses are loaded again, because it decides what
        // they become: index 5 is the super bomb under 0 and the plus under 1.
        _rig.rig.SetValue("vlm1", vlm1);
        data::game::bonuses->LoadData(k_bonuses_file);
    }

    FakeParticles _particles;
    FieldRig _rig;
    // Declared after _rig because it takes the address of the rig's scene. The constructor then
    // shares it with the rig, so both work on one field.
    std::shared_ptr<RecordingField> _field = std::make_shared<RecordingField>(&_rig.scene);
};

struct ActivationCase {
    const char* name;
    int vlm1;
    const std::vector<std::string>* board;
    // The place in the panel; the statistics report it as RT_BONUS_FIRST plus this index.
    std::uint32_t index;
    std::uint32_t cell; // -1 for kinds that need none
    std::vector<Hit> hits; // in any order; empty with hit_count set for random strikes
    // Zero means that hits is compared exactly, so an empty list with zero demands that nothing
    // was hit. Another value checks the number alone, for strikes whose cells are drawn at random.
    std::size_t hit_count;
    float time_added;
};

TEST_F(Bonuses, ScriptedActivationsHitTheirCellsAndTheBoardSettles)
{
    // The cells follow from the board's width. The bomb on 12 takes the rows 6 to 8, 11 to 13 and
    // 16 to 18, with power 2 in the middle; on 0 just 0, 1, 5 and 6 are left. The super bomb on 17
    // hits 17 and its neighbours 16, 18, 10 and 24, then the corners 0, 6, 28 and 34, each with
    // the two neighbours it has on the field. The fireball stopped by ice on 13 does not count 13
    // as hit.
    const ActivationCase cases[] = {
        { "the hammer breaks one chip", 0, &k_board5, 0, 12, { { 12, 1 } }, 0, 0.0f },
        { "the bomb hits its square", 0, &k_board5, 1, 12,
            { { 6, 1 }, { 7, 1 }, { 8, 1 }, { 11, 1 }, { 12, 2 }, { 13, 1 }, { 16, 1 }, { 17, 1 },
                { 18, 1 } },
            0, 0.0f },
        { "a bomb in the corner hits only cells on the field", 0, &k_board5, 1, 0,
            { { 0, 2 }, { 1, 1 }, { 5, 1 }, { 6, 1 } }, 0, 0.0f },
        { "the fireball runs the row both ways", 0, &k_board5, 2, 12,
            { { 12, 1 }, { 11, 1 }, { 10, 1 }, { 13, 1 }, { 14, 1 } }, 0, 0.0f },
        { "a fireball at the row's start sends no ball onto the row above", 0, &k_board5, 2, 10,
            { { 10, 1 }, { 11, 1 }, { 12, 1 }, { 13, 1 }, { 14, 1 } }, 0, 0.0f },
        { "a frozen cell stops the fireball", 0, &k_board5_ice, 2, 12, { { 12, 1 }, { 11, 1 }, { 10, 1 } }, 0,
            0.0f },
        { "the super bomb blasts, throws to the corners and blasts there", 0, &k_board7, 5, 17,
            { { 17, 2 }, { 16, 1 }, { 18, 1 }, { 10, 1 }, { 24, 1 }, { 0, 1 }, { 1, 1 }, { 7, 1 }, { 6, 1 },
                { 5, 1 }, { 13, 1 }, { 28, 1 }, { 29, 1 }, { 21, 1 }, { 34, 1 }, { 33, 1 }, { 27, 1 } },
            0, 0.0f },
        { "the plus breaks its chip", 1, &k_board5, 5, 13, { { 13, 1 } }, 0, 0.0f },
        { "the star hits every chip of the kind", 0, &k_board5, 7, 0,
            { { 0, 1 }, { 9, 1 }, { 13, 1 }, { 17, 1 }, { 21, 1 } }, 0, 0.0f },
        { "the star leaves frozen chips of its kind alone", 0, &k_board5_ice, 7, 0,
            { { 0, 1 }, { 17, 1 }, { 21, 1 } }, 0, 0.0f },
        { "the lightning strikes its number of cells", 0, &k_board5, 4, ABonus::k_no_cell, {}, 8, 0.0f },
        { "the time bonus adds its time once", 0, &k_board5, 3, ABonus::k_no_cell, {}, 0, 30.0f },
        { "the time bonus adds its time once under the other rules", 1, &k_board5, 3, ABonus::k_no_cell, {},
            0, 30.0f },
        { "the mixer changes chips and hits nothing", 0, &k_board5, 6, ABonus::k_no_cell, {}, 0, 0.0f },
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded afresh for each case, so that the random strikes and the mixer's choices do not
        // depend on the cases that ran before.
        core::random_seed(7);
        // Set in each case, as the one before may have left the other rules in force.
        UseRules(c.vlm1);
        ASSERT_TRUE(_rig.Load(*c.board));
        _field->hits.clear();
        _rig.scene.added_time = 0.0f;
        const std::vector<std::string> before = _rig.Picture();

        ASSERT_TRUE(Use(c.index, c.cell));
        EXPECT_GE(RunBonuses(), 0) << "the bonus ends";
        // Copied before the board settles, so the chips that fall and break afterwards cannot add
        // to it.
        std::vector<Hit> hits = _field->hits;
        if (c.hit_count == 0) {
            std::vector<Hit> expected = c.hits;
            std::sort(expected.begin(), expected.end());
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(hits, expected);
        } else {
            EXPECT_EQ(hits.size(), c.hit_count);
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(std::adjacent_find(hits.begin(), hits.end()), hits.end()) << "no cell twice";
        }
        EXPECT_FLOAT_EQ(_rig.scene.added_time, c.time_added);
        // One use, although the field has served the earlier cases too: loading a level has to
        // start the statistics anew.
        ASSERT_EQ(_field->Statistics().bonus_uses.size(), 1u);
        EXPECT_EQ(_field->Statistics().bonus_uses[0].bonus_type, c.index + RT_BONUS_FIRST);
        EXPECT_TRUE(_rig.RunUntilStable(600)) << "the board settles";
        // The mixer hits nothing, so a changed picture is the proof that it worked.
        if (c.index == 6) {
            EXPECT_NE(_rig.Picture(), before);
        }
    }
}

// The plus credits its amount of the chip's resource once, on top of what the
// broken chip itself brings (a hammer on the same chip shows that).
TEST_F(Bonuses, ThePlusCreditsItsAmountOnceOnTopOfTheChip)
{
    UseRules(1);
    int gains[2] = {};
    // The hammer and, under these rules, the plus.
    const std::uint32_t kinds[2] = { 0, 5 };
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(_rig.Load(k_board5));
        // Taken anew for each run, since the purse carries over from the hammer's run to the
        // plus's.
        const int money = data::user->GetResource(RT_MONEY);
        ASSERT_TRUE(Use(kinds[i], 13)) << "an 'a' chip, which brings money";
        ASSERT_GE(RunBonuses(), 0);
        ASSERT_TRUE(_rig.RunUntilStable(600));
        gains[i] = data::user->GetResource(RT_MONEY) - money;
    }
    // Both runs break the same chip on the same board, so its own yield cancels out: if the chip
    // brings n, the hammer gains n and the plus n + 5.
    EXPECT_EQ(gains[1] - gains[0], 5);
}

// The plus leaves the cursor's hides and shows balanced.
TEST_F(Bonuses, ThePlusLeavesTheCursorsHidesAndShowsBalanced)
{
    UseRules(1);
    auto provider = engine_impl::CreateCursorSystem({ "default", false });
    ScopedSlot<engine::layer, ICursor> slot { engine::cursor, provider->GetCursorSystem().get() };
    ASSERT_TRUE(_rig.Load(k_board5));
    ASSERT_TRUE(Use(5, 13));
    ASSERT_GE(RunBonuses(), 0);
    ICursor& cursor = *engine::cursor.get();
    // Hides and shows have to cancel out. One hide too many would leave the cursor invisible here,
    // and one show too many would keep it visible after the Hide below.
    EXPECT_TRUE(cursor.IsVisible());
    cursor.Hide();
    EXPECT_FALSE(cursor.IsVisible()) << "a later hide still hides";
    cursor.Show();
    provider->Destroy();
}

struct EndingCase {
    const char* name;
    const char* xml;
    std::uint32_t index;
};

// Bonuses built from their own elements end, also where nothing would move them on.
TEST_F(Bonuses, EveryKindEndsWhereItsSettingsLeaveItNothingToWaitFor)
{
    const EndingCase cases[] = {
        { "a last chance without a splash runs its strikes at once",
            "<LastChance total_kills=\"3\"><Shape><Cell/></Shape></LastChance>", 8 },
        { "a last chance with a splash waits for it",
            "<LastChance total_kills=\"3\"><Splash emitter=\"splash\"/>"
            "<Shape><Cell/></Shape></LastChance>",
            8 },
        { "a mixer whose kinds are all one changes each chip once", "<Mixer stage_delay=\"0.1\"/>", 6 },
        { "a time bonus without a picture pours at once", "<Time bonus_time=\"5\"/>", 3 },
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_rig.Load(k_board5));
        if (c.index == 6) {
            // The kinds in play listed twice over, all of one type.
            std::vector<ChipDesc>& kinds = data::game::level->used_chip_types;
            kinds.assign(2, kinds.front());
        }
        const CXmlFile document(c.xml, CXmlFile::xml_text);
        const CXmlNode node = document.SelectFirstNode(c.index == 8 ? "LastChance"
                : c.index == 6                                      ? "Mixer"
                                                                    : "Time");
        std::shared_ptr<ABonus> prototype;
        // The bonus is built straight from its element, with no depot or manager. The number
        // passed is the case's index plus ten: 18 for 8, 16 for 6 and 13 for 3.
        if (c.index == 8)
            prototype = std::make_shared<CLastChanceBonus>(node, 18);
        else if (c.index == 6)
            prototype = std::make_shared<CMixerBonus>(node, 16);
        else
            prototype = std::make_shared<CTimeBonus>(node, 13);
        EXPECT_FALSE(prototype->CanActivate(ABonus::k_no_cell)) << "a prototype never activates";
        // The prototype holds the settings and has no field; New makes the working bonus for a
        // given field, and that one can be activated.
        std::shared_ptr<ABonus> bonus = prototype->New(_field.get());
        _field->hits.clear();
        ASSERT_TRUE(bonus->Activate(ABonus::k_no_cell));
        EXPECT_FALSE(bonus->Activate(ABonus::k_no_cell)) << "once only";
        int frames = 0;
        // The limit of 500 keeps a bonus that never ends from hanging the test. The check below is
        // stricter: fewer than 100 frames of 20 ms, so under 2 s of play.
        for (; frames < 500 && bonus->IsActive(); ++frames) {
            // The clock and the update move by the same 20 ms, so a wait ends on time whichever of
            // the two it is measured by.
            _rig.Advance(20);
            bonus->Update(0.02f);
        }
        EXPECT_FALSE(bonus->IsActive());
        EXPECT_LT(frames, 100);
    }
}

TEST_F(Bonuses, TheTimeIsAddedOnceWhateverEndsTheBonus)
{
    ASSERT_TRUE(_rig.Load(k_board5));
    // The delay leaves a gap between activation and the adding of the time, so that a pause or an
    // instant finish can fall into it.
    const CXmlFile document("<Time bonus_time=\"5\"><Pour add_time_delay=\"1\"/></Time>", CXmlFile::xml_text);
    const CTimeBonus prototype(document.SelectFirstNode("Time"), 13);
    for (const char* ending : { "update", "pause", "instant finish" }) {
        SCOPED_TRACE(ending);
        _rig.scene.added_time = 0.0f;
        std::shared_ptr<ABonus> bonus = prototype.New(_field.get());
        ASSERT_TRUE(bonus->Activate(ABonus::k_no_cell));
        // A single short step, to have the bonus under way before it is cut off.
        bonus->Update(0.02f);
        if (std::string(ending) == "pause")
            bonus->Pause();
        else if (std::string(ending) == "instant finish")
            bonus->InstantFinish();
        for (int i = 0; i < 200 && bonus->IsActive(); ++i) {
            _rig.Advance(20);
            bonus->Update(0.02f);
        }
        // Ending it again after it has ended must add nothing: the total stays at 5 and does not
        // become 10.
        bonus->InstantFinish();
        bonus->Pause();
        EXPECT_FALSE(bonus->IsActive());
        EXPECT_FLOAT_EQ(_rig.scene.added_time, 5.0f);
    }
}

TEST_F(Bonuses, TheManagerRefusesWhatItCannotSelect)
{
    ASSERT_TRUE(_rig.Load(k_board5));
    const CBonusManager& bonuses = _field->Bonuses();
    // The 99 is a marker: it shows below that a prediction without a selection leaves the list as
    // it was.
    std::vector<std::uint32_t> cells { 99 };
    bonuses.PredictHittedCellsForSelectedBonus(12, cells);
    EXPECT_EQ(cells, std::vector<std::uint32_t> { 99 }) << "untouched without a selection";
    EXPECT_FALSE(bonuses.CanActivateBonus(12));
    // A refused index must not leave a selection behind, or the bomb could not be selected next,
    // as one selection blocks another.
    EXPECT_FALSE(_field->SelectBonus(9, {}));
    EXPECT_FALSE(_field->SelectBonus(100, {}));
    ASSERT_TRUE(_field->SelectBonus(1, {}));
    EXPECT_FALSE(_field->SelectBonus(0, {})) << "one selection at a time";
    EXPECT_EQ(bonuses.GetSelectedIndex(), 1u);
    // The marker 99 is gone from the result, so a prediction replaces the list rather than adding
    // to it. It is sorted because the order of the cells is not promised.
    bonuses.PredictHittedCellsForSelectedBonus(0, cells);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<std::uint32_t> { 0, 1, 5, 6 })) << "the bomb's square cut by the corner";
    // The bomb needs a cell, so it is refused without one even while selected.
    EXPECT_FALSE(bonuses.CanActivateBonus(ABonus::k_no_cell));
    _field->UnSelectBonus(false);
    EXPECT_FALSE(bonuses.HasSelectedBonus());
    EXPECT_EQ(bonuses.GetSelectedIndex(), CBonusManager::k_none);
}

TEST_F(Bonuses, ASelectedBonusHitsTheChipUnderThePointer)
{
    // A cell reaches half its size from the centre, so offsets of 0.45 stay just inside it. The
    // edge cases lie on the board's rim, where a point taken slightly wrong would fall off the
    // field.
    const struct {
        const char* name;
        std::uint32_t cell;
        float dx; // from the cell's centre, in cells
        float dy;
    } cases[] = {
        { "the centre of a middle chip", 12, 0.0f, 0.0f },
        { "the centre of a top chip", 2, 0.0f, 0.0f },
        { "the lower edge of a bottom chip", 22, 0.0f, 0.45f },
        { "the outer corner of a corner chip", 20, -0.45f, 0.45f },
        { "the upper edge of a top chip", 1, 0.2f, -0.45f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_rig.Load(k_board5));
        _field->hits.clear();
        ASSERT_TRUE(_field->SelectBonus(0, { 40.0f, 100.0f }));
        const core::point2<float> centre = _rig.Center(c.cell);
        const core::point2<float> at { centre.x + c.dx * data::game::level->_cell_width,
            centre.y + c.dy * data::game::level->_cell_height };
        // Pressed at the point itself, without the selected_bonus_offset that Use subtracts, and
        // not released: the press alone has to set the bonus off.
        _field->PressMainButton(at);
        EXPECT_FALSE(_field->Bonuses().HasSelectedBonus());
        EXPECT_GE(RunBonuses(), 0);
        EXPECT_EQ(_field->hits, (std::vector<Hit> { { c.cell, 1 } }));
        // A selection left over from a failed case would make the next SelectBonus refuse and hide
        // what that case has to show.
        if (_field->Bonuses().HasSelectedBonus())
            _field->UnSelectBonus(false);
    }
}

TEST_F(Bonuses, EachActivationIsReportedToTheAnalyticsOnce)
{
    // Cell 99 does not exist on this board of 25 cells; it marks the case that taps far outside
    // the field.
    const struct {
        const char* name;
        std::uint32_t index;
        std::uint32_t cell;
        const char* bonus; // empty: refused, nothing reported
    } cases[] = {
        { "the hammer on a chip", 0, 12, "HAMMER" },
        { "the lightning at once", 4, ABonus::k_no_cell, "LIGHTNING" },
        { "the hammer off the board", 0, 99, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_rig.Load(k_board5));
        // Cleared after loading, so that what is found below comes from the selection and the tap.
        _rig.pak.Log().Clear();
        if (c.cell == 99) {
            ASSERT_TRUE(_field->SelectBonus(c.index, { 40.0f, 100.0f }));
            _field->PressMainButton({ -500.0f, -500.0f });
        } else {
            ASSERT_TRUE(Use(c.index, c.cell));
        }
        std::vector<std::string> reported;
        for (const RecordingLog::Entry& entry : _rig.pak.Log().entries()) {
            // The reports are read from the log, where other entries may stand among them, so they
            // are picked out by their prefix.
            if (entry.text.find("Analytics:") != std::string::npos)
                reported.push_back(entry.text);
        }
        if (*c.bonus == '\0') {
            EXPECT_TRUE(reported.empty());
            _field->UnSelectBonus(false);
            continue;
        }
        const std::string level = analytics_utils::CurrentLevel();
        ASSERT_EQ(reported.size(), 1u);
        // The parameters come in the order of their names, capitals first. The level's text and
        // the bonus's name are joined with nothing between them: level text "Adventure-7" with the
        // hammer would give "Adventure-7HAMMER".
        EXPECT_EQ(reported[0],
            "Analytics: Actvate bonus {Level-Bonus=" + level + c.bonus + ", bonus=" + c.bonus
                + ", level=" + level + "}");
        // The bonus is run to its end so that it is not still at work when the next case loads its
        // board.
        EXPECT_GE(RunBonuses(), 0);
    }
}

} // namespace
} // namespace quarn::test
