// The pause dialog's buttons by mode, its codes and its volume sliders.
#include "quarn/gui/gui_track_bar.h"
#include "quarn/kernel/audio.h"
#include "quarn/registry/kernel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Drives a pause dialog built from a small XML layout through its mode tuning, its clicks and its
// two sliders. Both table tests run all their rows on one dialog, which keeps its state from row
// to row, so the order of the rows matters. The slider test shares the kernel's audio object with
// the dialog: opening copies the volumes to the sliders, and moving a slider sets the volume.
const char* const k_pause = R"(<PauseDialog id="ID_PAUSE">
    <Control type="BUTTON" id="ID_MENU" kind="0" left="0" top="0"/>
    <Control type="BUTTON" id="ID_TOURNEY" kind="0" left="0" top="60"/>
    <Control type="BUTTON" id="ID_BLITZ" kind="0" left="0" top="120"/>
    <Control type="BUTTON" id="ID_HELP" kind="0" left="0" top="180"/>
    <Control type="BUTTON" id="ID_RESTART" kind="0" left="0" top="240"/>
    <Control type="BUTTON" id="ID_BACK" kind="0" left="0" top="300"/>
    <Control type="BUTTON" id="ID_OTHER" kind="0" left="0" top="360"/>
    <Control type="TRACKBAR" id="ID_MUSIC" kind="0" left="300" top="0"><Value min="0" max="100" step="5"/></Control>
    <Control type="TRACKBAR" id="ID_SOUND" kind="0" left="300" top="60"><Value min="0" max="100" step="5"/></Control>
</PauseDialog>)";

// The order here is the order of the letters in the expected strings.
const char* const k_mode_buttons[] = { "ID_MENU", "ID_TOURNEY", "ID_BLITZ", "ID_HELP", "ID_RESTART" };

class PauseDialog : public quarn::test::XmlDialogRig {
protected:
    // The mode buttons shown, as "M T B H R" with '-' for a hidden one.
    static std::string Shown(const CPauseDialog& dialog)
    {
        std::string shown;
        // Character 3 is the first after "ID_", so with only ID_TOURNEY and ID_RESTART open the
        // result is "-T--R".
        for (const char* id : k_mode_buttons)
            shown += dialog.FindWidget(id)->IsClosed() ? '-' : id[3];
        return shown;
    }
};

TEST_F(PauseDialog, ShowsTheButtonsOfTheModeAndLeavesThemForAnUnknownOne)
{
    const auto dialog = Make<CPauseDialog>(k_pause, "PauseDialog");
    // Mode 5 runs after adventure and -1 after blitz, and each expects the buttons of the row
    // before it: an unknown mode changes nothing.
    const struct {
        int mode;
        const char* shown;
    } cases[] = {
        { GM_TOURNEY, "-T--R" },
        { GM_NONE, "-T--R" },
        { GM_ADVENTURE, "M--H-" },
        { 5, "M--H-" },
        { GM_BLITZ, "--B-R" },
        { -1, "--B-R" },
        { GM_EXTRAS, "M--H-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dialog->TuneFor(static_cast<GameMode>(c.mode));
        EXPECT_EQ(Shown(*dialog), c.shown);
        EXPECT_FALSE(dialog->FindWidget("ID_BACK")->IsClosed()) << "resume always shows";
    }
}

TEST_F(PauseDialog, EachButtonStoresItsCodeAndOthersLeaveIt)
{
    const auto dialog = Make<CPauseDialog>(k_pause, "PauseDialog");
    // ID_OTHER has to follow ID_BACK: the 9 it expects is the code left by that click.
    const struct {
        const char* id;
        int code;
    } cases[] = {
        { "ID_MENU", 4 },
        { "ID_TOURNEY", 5 },
        { "ID_BLITZ", 6 },
        { "ID_HELP", 7 },
        { "ID_RESTART", 8 },
        { "ID_BACK", 9 },
        { "ID_OTHER", 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Click(*dialog, c.id);
        EXPECT_EQ(dialog->GetResult(), c.code);
    }
    EXPECT_TRUE(dialog->IsClosed()) << "the dialog never closes itself";
}

TEST_F(PauseDialog, SlidersShowTheAudioVolumesOnOpeningAndSetThemWhileMoving)
{
    const auto dialog = Make<CPauseDialog>(k_pause, "PauseDialog");
    const auto music = dialog->GetWidget<quarn::CGuiTrackBar>("ID_MUSIC");
    const auto sound = dialog->GetWidget<quarn::CGuiTrackBar>("ID_SOUND");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    // Set before the opening, which is when the sliders take the volumes. 35 and 80 are multiples
    // of the step of 5, so a slider can hold them exactly.
    quarn::kernel::audio->SetGlobalMusicVolume(35);
    quarn::kernel::audio->SetGlobalSoundVolume(80);
    dialog->InstantOpen();
    EXPECT_EQ(music->GetValue(), 35);
    EXPECT_EQ(sound->GetValue(), 80);

    music->SetValue(0);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 0) << "silenced at once";
    sound->SetValue(55);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalSoundVolume(), 55);

    // Changed elsewhere while closed: the next opening shows the audio system's.
    dialog->InstantClose();
    quarn::kernel::audio->SetGlobalMusicVolume(60);
    dialog->InstantOpen();
    EXPECT_EQ(music->GetValue(), 60);
    // The second opening must not push an old slider position back into the audio system, so the
    // 55 set earlier stays.
    EXPECT_EQ(quarn::kernel::audio->GetGlobalSoundVolume(), 55);
}

} // namespace
