// The epoch selector: its three tunings, the new epoch's arrival and its sound,
// the codes, the sixth epoch under "vlm1" and a player past the last epoch.
#include "channel_media.h"
#include "quarn/gui/gui_control.h"
#include "quarn/objects/emitter.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/particles.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// Epoch e's pictures stand at (100 e, 200); its glyph and button over them.
std::string Selector(const std::string& appear_emitter)
{
    // The offsets here are what the position checks rely on. For epoch 3, whose pictures stand at
    // (300, 200), the arrival effect belongs at (348, 240) and the two fires at (305, 290) and
    // (391, 290).
    std::string xml = R"(<EpochSelectorDialog id="ID_EPOCH_SELECTOR">
        <SoundTheme><Music alias="epoch_music" volume="60" fade_time="0"/></SoundTheme>
        <Settings>
            <NewEpoch appear_emitter=")"
        + appear_emitter + R"(" emitter_offset="48 40" appear_sound="epoch_arrival"/>
            <CurEpoch fire_emitter="epoch_fire" left_fire_offset="5 90" right_fire_offset="91 90"/>
        </Settings>)";
    // The suffixes P, A, D, B and G are the ones Row() looks up. Row() uses what it finds without
    // a null check, so every one of the seven epochs needs all five widgets.
    for (int e = 0; e < 7; ++e) {
        const std::string n = std::to_string(e);
        const std::string at = "left=\"" + std::to_string(100 * e) + "\" top=\"200\"";
        xml += "<Control type=\"IMAGE\" id=\"ID_EPOCH_" + n + "_P\" " + at + " width=\"96\" height=\"96\"/>";
        xml += "<Control type=\"IMAGE\" id=\"ID_EPOCH_" + n + "_A\" " + at + " width=\"96\" height=\"96\"/>";
        xml += "<Control type=\"IMAGE\" id=\"ID_EPOCH_" + n + "_D\" " + at + " width=\"96\" height=\"96\"/>";
        xml += "<Control type=\"BUTTON\" id=\"ID_EPOCH_" + n + "_B\" kind=\"0\" " + at + "/>";
        xml += "<Control type=\"GLYPH\" id=\"ID_EPOCH_" + n + "_G\" kind=\"arrow_left\" " + at + "/>";
    }
    // ID_PLAY and ID_CONTINUE share one spot, ID_BACK and ID_MENU another: the tuning decides
    // which of each pair is open, and Buttons() reads that back.
    return xml + R"(
        <Control type="BUTTON" id="ID_PLAY" kind="0" left="100" top="500"/>
        <Control type="BUTTON" id="ID_BACK" kind="0" left="300" top="500"/>
        <Control type="BUTTON" id="ID_CONTINUE" kind="0" left="100" top="500"/>
        <Control type="BUTTON" id="ID_MENU" kind="0" left="300" top="500"/>
    </EpochSelectorDialog>)";
}

// Seven epochs of four constructions each, as the epochs file must hold them.
std::string Epochs()
{
    // Each construction gets an id of its own from its epoch and place, such as "c3_2" for the
    // third one of epoch 3.
    std::string xml = "<Epochs>";
    for (int e = 0; e < 7; ++e) {
        xml += "<Epoch title=\"e" + std::to_string(e) + "\">";
        for (int c = 0; c < 4; ++c)
            xml += "<Construction id=\"c" + std::to_string(e) + "_" + std::to_string(c) + "\"/>";
        xml += "</Epoch>";
    }
    return xml + "</Epochs>";
}

// Seconds passed to each Update, so twenty updates make one second. It is also the finest step in
// which Arrive() can measure time.
constexpr float k_frame = 0.05f;

// Fixture that puts a recording media object and a written epochs file in place before each test.
// A test then makes a dialog for some epoch, tunes and opens it, and compares the short strings
// from Row() and Buttons() with the expected ones.
class EpochSelector : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        // Registers the fixture's own media, so that the music and sounds the dialog starts end up
        // in its lists, where the tests read them.
        quarn::core::unique_interface<quarn::engine::layer, quarn::IMedia>::fill(
            { &media, &media.available });
        quarn::engine::particles::magic->OffScripts();
        quarn::engine::particles::magic->UseScript("settings/particles_epochs.xml");
        const std::string epochs = SaveFolder() + "/epochs_test.xml";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before CreateEpochsData is given its path; a named stream could still
        // hold the text in its buffer.
        std::ofstream(epochs) << Epochs();
        data::shop::CreateEpochsData(epochs);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the epochs data goes first, while the engine
        // beneath it still stands.
        data::shop::DestroyEpochsData();
        PanelEngine::TearDown();
    }

    std::shared_ptr<CEpochSelectorDialog> Make(
        std::uint32_t epoch, const std::string& appear = "epoch_arrival")
    {
        // The constructor takes no epoch; the dialog learns it from the user's record, so this
        // must be set before the dialog is built.
        data::user->_i_epoch = epoch;
        return std::make_shared<CEpochSelectorDialog>(Node(Selector(appear), "EpochSelectorDialog"), nullptr);
    }
    static std::shared_ptr<quarn::AWidget> W(const CEpochSelectorDialog& d, const std::string& id)
    {
        return d.FindWidget(id);
    }
    static std::string Id(int e, char kind) { return "ID_EPOCH_" + std::to_string(e) + "_" + kind; }
    // Each epoch's look: P passed, A current, D locked, '-' none open; lower
    // case when its button is disabled... upper case when enabled; a '*' for a shown glyph.
    static std::string Row(const CEpochSelectorDialog& d)
    {
        std::string row;
        for (int e = 0; e < 7; ++e) {
            std::string cell;
            // The three pictures are tested independently, so two left open at once would give a
            // cell like "PA" and fail the comparison instead of hiding behind the first match.
            for (char kind : { 'P', 'A', 'D' }) {
                if (!W(d, Id(e, kind))->IsClosed())
                    cell += kind;
            }
            if (cell.empty())
                cell = "-";
            // A closed button adds "x", an open and enabled one "!", and an open but disabled one
            // adds nothing. So "A!*" is the current epoch with a live button and its glyph shown,
            // and "-x" has neither picture nor button.
            const auto button = W(d, Id(e, 'B'));
            if (button->IsClosed())
                cell += "x";
            else if (button->IsEnabled())
                cell += "!";
            if (!W(d, Id(e, 'G'))->IsClosed())
                cell += "*";
            row += (row.empty() ? "" : " ") + cell;
        }
        return row;
    }
    static std::string Buttons(const CEpochSelectorDialog& d)
    {
        std::string shown;
        // The order of this list, not the place on the screen, sets the order of the ids in the
        // result, and the expected strings must follow it.
        for (const char* id : { "ID_BACK", "ID_PLAY", "ID_MENU", "ID_CONTINUE" }) {
            if (!W(d, id)->IsClosed())
                shown += (shown.empty() ? "" : " ") + std::string(id);
        }
        return shown;
    }
    static void Click(CEpochSelectorDialog& d, const std::string& id)
    {
        // Hands the click straight to the dialog's handler. Nothing here checks that the control
        // is open or enabled, so a test can click in a dialog that was never opened.
        d.OnControlClick(std::dynamic_pointer_cast<quarn::CGuiControl>(W(d, id)).get());
    }
    // Frames until the arrival is over, at most the seconds given; the time taken.
    static float Arrive(CEpochSelectorDialog& d, float limit)
    {
        float t = 0.0f;
        // The arrival counts as over once the dialog has let its emitter go. The caller raises
        // _start_appear first; with no emitter at the start the result is 0, and a result at or
        // above the limit means it never ended.
        while (d.GetAppearEmitter() && t < limit) {
            d.Update(k_frame);
            t += k_frame;
        }
        return t;
    }

    // Destroyed with the fixture, after TearDown has run, so the pointers registered in SetUp stay
    // valid while the engine is taken down.
    quarn::test::ChannelMedia media;
};

TEST_F(EpochSelector, EachTuningShowsItsEpochsAndButtons)
{
    // Fires go with the play tuning and an arrival with the other two, but epoch 7, one past the
    // last index of 6, gets neither. While an arrival is pending the current epoch reads plain
    // "A": its button is disabled and its glyph hidden.
    const struct {
        std::uint32_t epoch;
        CEpochSelectorDialog::TuneMode mode;
        const char* row;
        const char* buttons;
        bool fires;
        bool arrival;
    } cases[] = {
        { 3, CEpochSelectorDialog::tune_play, "P P P A!* D D D", "ID_BACK ID_PLAY", true, false },
        { 3, CEpochSelectorDialog::tune_arrive, "P P P A D D D", "ID_BACK ID_PLAY", false, true },
        { 3, CEpochSelectorDialog::tune_epoch_complete, "P P P A D D D", "ID_MENU ID_CONTINUE", false, true },
        { 0, CEpochSelectorDialog::tune_play, "A!* D D D D D D", "ID_BACK ID_PLAY", true, false },
        { 6, CEpochSelectorDialog::tune_arrive, "P P P P P P A", "ID_BACK ID_PLAY", false, true },
        // Past the last epoch every one is passed, with nothing to light nor bring in.
        { 7, CEpochSelectorDialog::tune_play, "P P P P P P P", "ID_BACK ID_PLAY", false, false },
        { 7, CEpochSelectorDialog::tune_arrive, "P P P P P P P", "ID_BACK ID_PLAY", false, false },
        { 7, CEpochSelectorDialog::tune_epoch_complete, "P P P P P P P", "ID_MENU ID_CONTINUE", false,
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.epoch) + " mode " + std::to_string(c.mode));
        // Counted before the dialog is made and compared after the last Update, so building,
        // tuning, opening and one frame must all pass without a logged problem.
        const unsigned problems = Problems();
        const auto dialog = Make(c.epoch);
        dialog->Tune(c.mode);
        dialog->InstantOpen();
        EXPECT_EQ(Row(*dialog), c.row);
        EXPECT_EQ(Buttons(*dialog), c.buttons);
        EXPECT_EQ(dialog->GetTuneMode(), c.mode);
        EXPECT_EQ(dialog->GetLeftFire() != nullptr, c.fires);
        EXPECT_EQ(dialog->GetRightFire() != nullptr, c.fires);
        EXPECT_EQ(dialog->GetAppearEmitter() != nullptr, c.arrival);
        if (c.fires) {
            const float x = W(*dialog, Id(static_cast<int>(c.epoch), 'A'))->GetLeft();
            EXPECT_FLOAT_EQ(dialog->GetLeftFire()->GetX(), x + 5.0f);
            EXPECT_FLOAT_EQ(dialog->GetLeftFire()->GetY(), 290.0f);
            EXPECT_FLOAT_EQ(dialog->GetRightFire()->GetX(), x + 91.0f);
        }
        if (c.arrival) {
            const float x = W(*dialog, Id(static_cast<int>(c.epoch), 'A'))->GetLeft();
            EXPECT_FLOAT_EQ(dialog->GetAppearEmitter()->GetX(), x + 48.0f);
            EXPECT_FLOAT_EQ(dialog->GetAppearEmitter()->GetY(), 240.0f);
        }
        // Raising the start flag past the last epoch brings nothing in.
        dialog->_start_appear = true;
        dialog->Update(k_frame);
        EXPECT_EQ(Problems(), problems) << "nothing looked up that is not there";
    }
}

TEST_F(EpochSelector, ANewEpochArrivesOnceTheOwnerLetsIt)
{
    const auto dialog = Make(2);
    dialog->Tune(CEpochSelectorDialog::tune_epoch_complete);
    dialog->InstantOpen();
    // Waiting: the effect stands, nothing sounds, the epoch is off.
    for (int i = 0; i < 10; ++i)
        dialog->Update(k_frame);
    ASSERT_NE(dialog->GetAppearEmitter(), nullptr);
    EXPECT_TRUE(media.played_ex.empty());
    EXPECT_EQ(Row(*dialog), "P P A D D D D");
    Click(*dialog, "ID_CONTINUE");
    EXPECT_EQ(dialog->GetResult(), 7) << "the visible button still answers";
    // Cleared so that the 7 expected at the end can only come from the click on the epoch's own
    // button.
    dialog->ClearResult();

    dialog->_start_appear = true;
    dialog->Update(k_frame);
    ASSERT_EQ(media.played_ex.size(), 1u);
    EXPECT_EQ(media.played_ex[0], "epoch_arrival");
    const float took = Arrive(*dialog, 30.0f);
    // Together the two bounds show that the effect ended by itself: it neither vanished at once
    // nor had to be cut off at the longest time.
    EXPECT_GT(took, 0.5f) << "the effect runs its course";
    EXPECT_LT(took, CEpochSelectorDialog::k_longest_arrival);
    EXPECT_EQ(Row(*dialog), "P P A!* D D D D");
    EXPECT_NE(dialog->GetLeftFire(), nullptr);
    EXPECT_NE(dialog->GetRightFire(), nullptr);
    EXPECT_EQ(media.played_ex.size(), 1u) << "the sound once";
    Click(*dialog, Id(2, 'B'));
    // Under this tuning an epoch's button answers like ID_CONTINUE, with 7; under the play and
    // arrive tunings it answers like ID_PLAY, with 5.
    EXPECT_EQ(dialog->GetResult(), 7);
}

TEST_F(EpochSelector, AnArrivalThatNeverEndsIsEndedAfterItsLongestTime)
{
    const struct {
        const char* emitter;
        bool bounded; // ended by the bound, logged
    } cases[] = {
        { "epoch_fire", true }, // burns for ten minutes
        { "no_such_emitter", false }, // an unknown name is never alive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emitter);
        const auto dialog = Make(4, c.emitter);
        dialog->Tune(CEpochSelectorDialog::tune_arrive);
        dialog->InstantOpen();
        dialog->_start_appear = true;
        // Taken after building and opening, so only what the arrival itself logs is counted: one
        // problem when the bound ends it, none for the unknown name.
        const unsigned problems = Problems();
        const float took = Arrive(*dialog, 60.0f);
        if (c.bounded) {
            // Time moves in whole frames, so the end may fall a little past the bound; two frames
            // allow 0.1 seconds either way.
            EXPECT_NEAR(took, CEpochSelectorDialog::k_longest_arrival, 2 * k_frame);
            EXPECT_EQ(Problems(), problems + 1);
        } else {
            EXPECT_LE(took, k_frame);
            EXPECT_EQ(Problems(), problems);
        }
        EXPECT_EQ(dialog->GetAppearEmitter(), nullptr);
        // However the arrival ended, the epoch must be usable afterwards, with its button enabled
        // and its glyph shown.
        EXPECT_EQ(Row(*dialog), "P P P P A!* D D");
        Click(*dialog, Id(4, 'G'));
        EXPECT_EQ(dialog->GetResult(), 5);
    }
}

TEST_F(EpochSelector, EveryButtonGivesItsCode)
{
    const struct {
        CEpochSelectorDialog::TuneMode mode;
        const char* id;
        int code;
    } cases[] = {
        { CEpochSelectorDialog::tune_play, "ID_BACK", 4 }, { CEpochSelectorDialog::tune_play, "ID_PLAY", 5 },
        { CEpochSelectorDialog::tune_epoch_complete, "ID_MENU", 6 },
        { CEpochSelectorDialog::tune_epoch_complete, "ID_CONTINUE", 7 },
        { CEpochSelectorDialog::tune_play, "ID_EPOCH_1_B", 5 },
        { CEpochSelectorDialog::tune_play, "ID_EPOCH_1_G", 5 },
        { CEpochSelectorDialog::tune_arrive, "ID_EPOCH_1_B", 5 },
        { CEpochSelectorDialog::tune_epoch_complete, "ID_EPOCH_1_G", 7 },
        { CEpochSelectorDialog::tune_play, "ID_EPOCH_1_A", 0 }, // a picture is no button
    };
    const auto dialog = Make(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " mode " + std::to_string(c.mode));
        dialog->Tune(c.mode);
        // One dialog serves all the rows, so the code of the row before must not linger: the last
        // row expects 0 right after one that gave 7.
        dialog->ClearResult();
        Click(*dialog, c.id);
        EXPECT_EQ(dialog->GetResult(), c.code);
    }
}

TEST_F(EpochSelector, AChosenCodeFadesTheArrivalSoundAndTheMusicPlaysWhileOpen)
{
    const auto dialog = Make(1);
    dialog->Tune(CEpochSelectorDialog::tune_arrive);
    dialog->Open();
    ASSERT_FALSE(media.music.empty());
    EXPECT_EQ(media.music.back(), "play epoch_music");
    dialog->_start_appear = true;
    dialog->Update(k_frame);
    // The channel of the arrival sound, which the Update above started; the slides recorded on it
    // show whether a click faded it.
    quarn::test::ControlledChannel* sound = media.Last();
    ASSERT_NE(sound, nullptr);
    Click(*dialog, "ID_EPOCH_3_A"); // no code: nothing fades
    EXPECT_TRUE(sound->slides.empty());
    Click(*dialog, "ID_PLAY");
    ASSERT_EQ(sound->slides.size(), 1u);
    EXPECT_FLOAT_EQ(sound->slides[0].seconds, 0.5f);
    EXPECT_EQ(sound->slides[0].volume, 0);
    EXPECT_EQ(sound->slides[0].pan, -101) << "the pan stays";
    EXPECT_FLOAT_EQ(sound->slides[0].pitch, -1.0f) << "the pitch stays";
    dialog->InstantClose();
    EXPECT_EQ(media.music.back(), "stop epoch_music");
    // The next opening lets the old sound go.
    dialog->InstantOpen();
    EXPECT_EQ(dialog->GetAppearChannel(), quarn::channel_handle());
    EXPECT_FALSE(sound->playing);
}

TEST_F(EpochSelector, UnderTheRulesVariantTheSixthEpochWaitsForTheWholeCity)
{
    // Epochs count from 0, so the sixth is number 5. With "vlm1" at 1 its cell is "-x" for epochs
    // 2 and 5 and turns to "P" at 7; with 0 it looks like any other current epoch.
    const struct {
        int vlm1;
        std::uint32_t epoch;
        const char* row;
    } cases[] = {
        { 1, 5, "P P P P P -x D" }, // hidden even as the current epoch
        { 1, 2, "P P A!* D D -x D" }, { 0, 5, "P P P P P A!* D" },
        { 1, 7, "P P P P P P P" }, // every epoch built
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vlm1) + " epoch " + std::to_string(c.epoch));
        SetValue("vlm1", c.vlm1);
        const auto dialog = Make(c.epoch);
        // Opened without a call to Tune: the expected "A!*" shows that an untuned dialog looks as
        // it does under tune_play.
        dialog->InstantOpen();
        EXPECT_EQ(Row(*dialog), c.row);
    }
}

} // namespace
