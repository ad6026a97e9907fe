// The splash entries and the loading dialog on the real engine, frame by frame.
#include "app_engine.h"
#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/kernel/texture.h"
#include "quarn/objects/sprite.h"
#include "quarn/xml/xml_file.h"
#include "velmora/scenes/splash/game_init.h"
#include "velmora/scenes/splash/init_dialog.h"
#include "velmora/scenes/splash/splash_dialog.h"
#include "velmora/widgets/screen_fader.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Two dialogs are driven by hand: a test builds one from XML text, opens it and calls Update with
// chosen times, then looks at its view state, its controls and the frame it asks for next. The
// splash dialog shows one entry between two fades and can be skipped by a click once a threshold
// has passed. The loading dialog fades in, runs one stage of its initialiser in each update, and
// fades out after the last. The initialiser here only writes down the stages it is given, so their
// order and number can be compared.
class CountingStages : public IGameInit {
public:
    std::uint32_t GetInitStageCount() const override { return 4; }
    void Init(std::uint32_t stage) override { run.push_back(static_cast<int>(stage)); }
    std::vector<int> run;
};

const char* const k_with_image = "<SplashDialog script=\"settings/scenes/splash/splashes.xml\">"
                                 "<Control type=\"IMAGE\" id=\"ID_IMAGE\" width=\"1024\" height=\"768\" "
                                 "visible=\"false\"/></SplashDialog>";

class SplashDialogs : public quarn::test::AppEngine {
protected:
    quarn::CXmlNode Node(const char* xml, const char* element)
    {
        // The document is stored before its node is handed out, so the node stays usable for the
        // rest of the test.
        _documents.push_back(std::make_unique<quarn::CXmlFile>(xml, quarn::CXmlFile::xml_text));
        return _documents.back()->SelectFirstNode(element);
    }
    // Frames of a 60th of a second until the widget is closed, at most the given number.
    static int FramesUntilClosed(quarn::AWidget& widget, int most)
    {
        int frames = 0;
        // A result equal to the limit does not tell whether the widget closed in the last frame or
        // not at all, so callers choose a limit well above what they expect.
        while (!widget.IsClosed() && frames < most) {
            widget.Update(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }

    // Held by pointer so that a growing vector moves the pointers and not the documents that
    // earlier nodes came from.
    std::vector<std::unique_ptr<quarn::CXmlFile>> _documents;
};

TEST_F(SplashDialogs, AScriptThatIsEmptyOrMissingGivesNoEntries)
{
    for (const char* xml : { "<SplashDialog/>", "<SplashDialog script=\"settings/no_such_script.xml\"/>" }) {
        SCOPED_TRACE(xml);
        CSplashDialog dialog(Node(xml, "SplashDialog"), nullptr);
        EXPECT_EQ(dialog.GetSplashCount(), 0u);
        // With no entries even index 0 lies past the end, so opening ends in the closed state.
        dialog.Open(0);
        EXPECT_TRUE(dialog.IsClosed());
    }
}

TEST_F(SplashDialogs, AnEntryWithNothingToShowIsSkipped)
{
    auto dialog = std::make_shared<CSplashDialog>(
        Node("<SplashDialog script=\"settings/scenes/splash/splashes.xml\"/>", "SplashDialog"), nullptr);
    // Without this check an empty script would also leave the dialog closed, and the next
    // expectation would pass for the wrong reason.
    ASSERT_GE(dialog->GetSplashCount(), 1u);
    dialog->Open(0);
    EXPECT_TRUE(dialog->IsClosed()) << "without an image control the picture has nowhere to show";
    dialog = std::make_shared<CSplashDialog>(Node(k_with_image, "SplashDialog"), nullptr);
    dialog->Open(dialog->GetSplashCount()); // past the last
    EXPECT_TRUE(dialog->IsClosed());
    dialog->Open(0);
    EXPECT_TRUE(dialog->IsShowingImage());
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(SplashDialogs, AnEntryFadesInStaysForItsDurationAndFadesOut)
{
    // The dialog's own duration of 0.5 s must give way to the 3 s of the entry. If it won, the
    // whole run would last about 1 s, or 60 frames, far below the lower bound.
    auto dialog = std::make_shared<CSplashDialog>(
        Node("<SplashDialog duration=\"0.5\" fade_time=\"0.25\" "
             "script=\"settings/scenes/splash/splashes.xml\">"
             "<Control type=\"IMAGE\" id=\"ID_IMAGE\" width=\"1024\" height=\"768\"/></SplashDialog>",
            "SplashDialog"),
        nullptr);
    dialog->Open(0);
    ASSERT_EQ(dialog->GetViewState(), quarn::view_opening);
    // The shipped entry shows for 3 s; a quarter second of fade either side.
    const int frames = FramesUntilClosed(*dialog, 1000);
    // 180 frames shown and 15 for each fade make 210. The bounds of 208 and 214 leave room for
    // frames spent on changing state and for the rounding of summed sixtieths.
    EXPECT_GE(frames, 3 * 60 + 2 * 15 - 2);
    EXPECT_LE(frames, 3 * 60 + 2 * 15 + 4);
}

// The dialog as its container drives it.
class PressedSplashDialog : public CSplashDialog {
public:
    using CSplashDialog::CSplashDialog;
    using CSplashDialog::DoPressMainButton;
};

TEST_F(SplashDialogs, AClickOnAControlSkipsAnEntryOnlyAfterItsThreshold)
{
    auto dialog = std::make_shared<PressedSplashDialog>(
        Node("<SplashDialog fade_time=\"0\" skippable_after_time=\"1\" "
             "script=\"settings/scenes/splash/splashes.xml\">"
             "<Control type=\"IMAGE\" id=\"ID_IMAGE\" width=\"1024\" height=\"768\"/></SplashDialog>",
            "SplashDialog"),
        nullptr);
    const auto image = dialog->GetWidget<quarn::CGuiImage>("ID_IMAGE");
    ASSERT_NE(image, nullptr);
    dialog->Open(0);
    // A fade of no length still needs an update to finish, so a step of zero seconds completes the
    // opening without using up the entry's time.
    dialog->Update(0.0f);
    EXPECT_TRUE(dialog->IsOpen()) << "no fade: shown in the next frame";
    // Takes out what the frames so far have asked for, so the next reading belongs to the
    // half-second update alone.
    quarn::frame_due::take();
    dialog->Update(0.5f);
    // 3 s less the 0.5 s just passed leaves 2.5 s, given in milliseconds.
    EXPECT_EQ(quarn::frame_due::take(), 2500u) << "a still entry asks for the frame its 3 s end in";
    // Only 0.5 s have passed and the threshold is 1 s, so this click must change nothing.
    dialog->OnControlClick(image.get());
    EXPECT_TRUE(dialog->IsOpen());
    // The entry has now been shown for 1.1 s, past the threshold but well before its own end, so
    // whatever closes it from here on is a click.
    dialog->Update(0.6f);
    dialog->DoPressMainButton();
    // Had the press begun to close the dialog, this empty step would have finished the closing, so
    // still being open shows that the press was ignored.
    dialog->Update(0.0f);
    EXPECT_TRUE(dialog->IsOpen()) << "a press on the dialog itself, on no control";
    dialog->OnControlClick(image.get());
    dialog->Update(0.0f);
    EXPECT_TRUE(dialog->IsClosed()) << "no fade: gone in the next frame";
}

TEST_F(SplashDialogs, TheLoadingDialogRunsOneStageAFrameThenFadesOut)
{
    // Declared before the dialog, which gets only its address, so that it outlives the dialog.
    CountingStages stages;
    auto dialog = std::make_shared<CInitDialog>(
        Node("<InitDialog fade_time=\"0.1\"><Control type=\"PROGRESSBAR\" id=\"ID_PROGRESS\" kind=\"0\"/>"
             "</InitDialog>",
            "InitDialog"),
        &stages, nullptr);
    ASSERT_NE(dialog->GetProgress(), nullptr);
    EXPECT_FLOAT_EQ(dialog->GetProgress()->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(dialog->GetProgress()->GetMax(), 3.0f) << "one step a stage: 0 to the count less one";
    dialog->Open();
    ASSERT_EQ(dialog->GetViewState(), quarn::view_opening);
    while (dialog->GetViewState() == quarn::view_opening)
        dialog->Update(1.0f / 60.0f);
    EXPECT_TRUE(stages.run.empty()) << "nothing runs while it fades in";
    // Update number n runs stage n and sets the bar to n, so the last of the four fills it at 3.
    for (int frame = 0; frame < 4; ++frame) {
        quarn::frame_due::take();
        dialog->Update(1.0f / 60.0f);
        EXPECT_EQ(dialog->GetStage(), frame);
        EXPECT_FLOAT_EQ(dialog->GetProgress()->GetValue(), static_cast<float>(frame));
        // The first stage leaves the bar where it stood: the picture is still,
        // and the loop must not rest on it.
        EXPECT_EQ(quarn::frame_due::take(), 0u) << "the next stage, or the close, on the next frame";
    }
    EXPECT_EQ(stages.run, (std::vector<int> { 0, 1, 2, 3 }));
    // With all stages run, the next update starts the closing and calls no further stage; the
    // count at the end of the test confirms it.
    dialog->Update(1.0f / 60.0f);
    EXPECT_EQ(dialog->GetViewState(), quarn::view_closing);
    // More than zero frames means that the closing fade of 0.1 s is really played.
    EXPECT_GT(FramesUntilClosed(*dialog, 100), 0);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(stages.run.size(), 4u);
}

// The title card fills the screen: held until the menu's first frame ends, it
// would add its size to that frame's peak.
TEST_F(SplashDialogs, TheLoadingDialogGivesItsPictureBackAndTakesItAgainWhenDrawn)
{
    CountingStages stages;
    auto dialog = std::make_shared<CInitDialog>(
        Node("<InitDialog><Control type=\"IMAGE\" id=\"ID_BACKGROUND\" sprite=\"title_card\"/></InitDialog>",
            "InitDialog"),
        &stages, nullptr);
    const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(dialog->FindWidget("ID_BACKGROUND"));
    ASSERT_TRUE(image && image->GetSprite() && image->GetSprite()->GetTexture());
    const quarn::texture_handle texture = image->GetSprite()->GetTexture();
    // Loaded on purpose first, so that the picture missing after the give-back can only be the
    // work of that call.
    texture->Precache();
    ASSERT_TRUE(texture->IsLoaded());
    dialog->GiveBackBackground();
    EXPECT_FALSE(texture->IsLoaded());
    // The same texture object has to be able to load again, since the image still refers to it.
    texture->Precache();
    EXPECT_TRUE(texture->IsLoaded()) << "read again from the content";
}

} // namespace
