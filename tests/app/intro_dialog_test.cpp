// The intro on a frame stepper: frames of 0.1 s on the real engine, samples
// on channels that only keep what they are told, keys as the test sets them.
#include "fake_channel.h"
#include "frame_shot.h"
#include "null_graphics.h"
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_label.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "recording_ios.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/intro_transform_effect.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

using quarn::test::FakeChannel;

// Samples start on fake channels, kept by name.
class ChannelMedia : public quarn::test::SampleLog {
public:
    // Each call makes a new channel and hands it out in a handle, while the map keeps a plain
    // pointer that does not hold the channel alive. Starting a name again replaces its map entry,
    // but the list of starts gains a second entry.
    quarn::channel_handle PlaySampleEx(
        const std::string& name, int, bool, int, float, const quarn::MusicFadeData*, bool) override
    {
        auto* channel = new FakeChannel;
        channels[name] = channel;
        started.push_back(name);
        return quarn::channel_handle(channel);
    }

    // Names in the order of their starts, repeats included. Tests clear it to see what starts from
    // that moment on.
    std::vector<std::string> started;
    std::map<std::string, FakeChannel*> channels;
};

// One key at most is down, and 0 stands for none. Pressed and held are answered from the same
// field, so a key a test sets counts as freshly pressed on every frame until the test puts 0 back.
class Keys : public quarn::IKeyboard {
public:
    bool IsPressed(quarn::key::KeyType key) const override { return key == pressed; }
    bool IsAnyPressed() const override { return pressed != 0; }
    bool IsReleased(quarn::key::KeyType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    bool IsHeld(quarn::key::KeyType key) const override { return key == pressed; }
    bool IsAnyHeld() const override { return pressed != 0; }
    bool IsCharPressed() override { return false; }
    unsigned GetChar() override { return 0; }

    int pressed = 0;
};

// Two skip points (2 s and 5 s), a sample before, between and after them, two
// labels typed at 0.5 s, a fader clearing over the first second, a picture
// shown at 8 s as the last event.
const char* const k_intro = R"(<IntroDialog id="INTRO">
    <Control type="IMAGE" id="ID_BACKDROP" sprite="chip_red" left="0" top="0"/>
    <Control type="LABEL" id="L1" string="intro_line_0" style="text" left="0" top="100"/>
    <Control type="LABEL" id="L2" string="intro_line_1" style="text" left="0" top="140"/>
    <Picture id="P" transparency="0.5"><Layer><Item type="sprite" alias="chip_blue"/></Layer></Picture>
    <Fader id="F" fade="1"/>
    <Timeline>
      <Event type="play_sound" time="0"><Sample alias="early"/></Event>
      <Event type="fade" time="0" ids="F" from="0" to="1" duration="1"/>
      <Event type="type_label" time="0.5" ids="L1 L2"><Typing duration="1"/></Event>
      <Event type="set_skip_point" time="2"/>
      <Event type="play_sound" time="3"><Sample alias="skipped"/></Event>
      <Event type="fade" time="3" ids="P" to="0" duration="1"/>
      <Event type="set_skip_point" time="5"/>
      <Event type="play_sound" time="5.5"><Sample alias="late"/></Event>
      <Event type="show" time="8" ids="P"/>
    </Timeline>
  </IntroDialog>)";

class IntroDialog : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        // The slots are filled after the base's set-up and emptied before its tear-down, so the
        // lending nests inside the engine's life. They are released in the reverse order of
        // filling.
        PanelEngine::SetUp();
        _media_slot.emplace(quarn::engine::media, &_channels);
        _keys_slot.emplace(quarn::kernel::keyboard, &_keys);
    }
    void TearDown() override
    {
        _keys_slot.reset();
        _media_slot.reset();
        PanelEngine::TearDown();
    }
    // Builds the intro from the XML above, with or without a render target. Both ways give a
    // dialog that is not open yet; the tests open it themselves.
    std::shared_ptr<CIntroDialog> Make(bool with_target)
    {
        const quarn::CXmlNode node = Node(k_intro, "IntroDialog");
        if (with_target)
            return std::make_shared<CIntroDialog>(node, nullptr);
        // A graphics system that gives no render target while the dialog is built.
        quarn::test::NullGraphics none;
        // The lent slot lasts until the end of this function, and the return value is built before
        // locals are destroyed, so the constructor alone runs against these graphics. The graphics
        // object is declared first and therefore outlives the slot that points to it.
        quarn::test::LentSlot<quarn::kernel::layer, quarn::IGraphics> graphics(
            quarn::kernel::graphics, &none);
        return std::make_shared<CIntroDialog>(node, nullptr);
    }
    // Frames of 0.1 s; false once a frame closed the dialog.
    static bool Frames(CIntroDialog& intro, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The first frame that returns false ends the loop, so a closed dialog gets no further
            // updates from this call.
            if (!intro.Update(0.1f))
                return false;
        }
        return true;
    }
    static void ClickIn(CIntroDialog& intro)
    {
        // The click goes straight to the dialog's handler with the backdrop as its control; no
        // pointer position is involved.
        intro.OnControlClick(
            std::dynamic_pointer_cast<quarn::CGuiControl>(intro.FindWidget("ID_BACKDROP")).get());
    }
    static float Now(const CIntroDialog& intro) { return intro.GetTimeline()._time; }

    ChannelMedia _channels;
    Keys _keys;
    // Optional because the slots may only be filled once the base's set-up has run. They are
    // declared after the two objects they point to, so they are destroyed before them.
    std::optional<quarn::test::LentSlot<quarn::engine::layer, quarn::IMedia>> _media_slot;
    std::optional<quarn::test::LentSlot<quarn::kernel::layer, quarn::IKeyboard>> _keys_slot;
};

TEST_F(IntroDialog, AClickRunsToTheNextSkipPointWithoutStartingTheSoundsOnTheWay)
{
    const struct {
        const char* name;
        bool target;
    } cases[] = { { "with a render target", true }, { "without one: no transition", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's media lives through both cases, so the starts of the first must go before
        // the second is checked.
        _channels.started.clear();
        const auto intro = Make(c.target);
        ASSERT_EQ(intro->HasTarget(), c.target);
        intro->Open();
        // Ten frames are 1 s: past the sample at 0 s and still short of the skip point at 2 s.
        ASSERT_TRUE(Frames(*intro, 10));
        ASSERT_EQ(_channels.started, std::vector<std::string> { "early" });
        FakeChannel& early = *_channels.channels["early"];

        ClickIn(*intro);
        ASSERT_TRUE(Frames(*intro, 1));
        EXPECT_GE(Now(*intro), 2.0f);
        // A single frame has to carry the time from about 1 s to the skip point. The upper bound
        // allows one ordinary frame of 0.1 s beyond it, plus a little for float rounding.
        EXPECT_LT(Now(*intro), 2.1f + 1e-3f) << "stopped at the first skip point ahead";
        EXPECT_EQ(early.volumes, (std::vector<int> { 0, 100 })) << "muted during the run, then restored";
        EXPECT_EQ(intro->GetFrozenScreen() != nullptr, c.target);
        if (c.target) {
            // The transition plays over a standing intro; clicks meanwhile are ignored.
            EXPECT_TRUE(intro->IsSkipping());
            ClickIn(*intro);
            EXPECT_FALSE(intro->IsSkipRequested());
            // The time must stand still for the first three frames. Seven frames, 0.7 s, are
            // enough for the transition to end.
            const float held = Now(*intro);
            ASSERT_TRUE(Frames(*intro, 3));
            EXPECT_FLOAT_EQ(Now(*intro), held);
            ASSERT_TRUE(Frames(*intro, 4));
            EXPECT_FALSE(intro->IsSkipping());
        }
        const float before = Now(*intro);
        ASSERT_TRUE(Frames(*intro, 2));
        EXPECT_GT(Now(*intro), before) << "then the intro goes on";

        // The second skip runs over the sample at 3 s, which never starts.
        ClickIn(*intro);
        ASSERT_TRUE(Frames(*intro, 1));
        EXPECT_GE(Now(*intro), 5.0f);
        EXPECT_LT(Now(*intro), 5.1f + 1e-3f);
        // With a render target some of these twelve frames go to the transition, during which the
        // time stands. The rest must still take it from about 5 s past 5.5 s, or "late" would not
        // have started.
        ASSERT_TRUE(Frames(*intro, 12));
        EXPECT_EQ(_channels.started, (std::vector<std::string> { "early", "late" }));

        // No skip point ahead: a click changes nothing.
        const float at = Now(*intro);
        ClickIn(*intro);
        ASSERT_TRUE(Frames(*intro, 1));
        // A click that still ran ahead would move the time by more than the 0.1 s of this one
        // frame.
        EXPECT_NEAR(Now(*intro), at + 0.1f, 1e-3f);
        EXPECT_FALSE(intro->IsSkipRequested());

        // The last event done: the intro stops its sounds and closes itself.
        EXPECT_FALSE(Frames(*intro, 40));
        EXPECT_TRUE(intro->IsClosed());
        EXPECT_TRUE(early.volume == 0 || early.slid) << "silenced";
    }
}

TEST_F(IntroDialog, EscapeClosesAtOnceWithItsSoundsStopped)
{
    const auto intro = Make(true);
    intro->Open();
    ASSERT_TRUE(Frames(*intro, 5));
    FakeChannel& early = *_channels.channels["early"];
    // The key stays down until the field is set to 0 again. Without that reset below, the reopened
    // intro would meet Escape on its first frame.
    _keys.pressed = quarn::key::escape;
    EXPECT_FALSE(Frames(*intro, 1));
    EXPECT_TRUE(intro->IsClosed());
    EXPECT_TRUE(early.volume == 0 || early.slid) << "silenced";

    // Opened again, it plays from the start.
    _keys.pressed = 0;
    _channels.started.clear();
    intro->Open();
    ASSERT_TRUE(Frames(*intro, 1));
    EXPECT_EQ(_channels.started, std::vector<std::string> { "early" });
    // One frame after reopening the time is about 0.1 s. Had it gone on from the first showing, it
    // would be at 0.5 s or more.
    EXPECT_LT(Now(*intro), 0.2f);
}

TEST_F(IntroDialog, EveryLabelATypeLabelEventNamesIsTyped)
{
    const auto intro = Make(true);
    intro->Open();
    // Seven frames reach 0.7 s, which is 0.2 s into a typing that starts at 0.5 s and lasts 1 s,
    // so both labels must still be in the middle of it.
    ASSERT_TRUE(Frames(*intro, 7));
    for (const char* id : { "L1", "L2" }) {
        SCOPED_TRACE(id);
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(intro->FindWidget(id));
        EXPECT_TRUE(label->GetLabel().IsAnyPlaying()) << "each label has a typing of its own";
    }
}

TEST_F(IntroDialog, FadesMoveTheFaderAndThePictureFromTheirCurrentValues)
{
    const auto intro = Make(true);
    intro->Open();
    const auto fader = intro->GetFader();
    ASSERT_NE(fader, nullptr);
    // At 0.6 s the fade is under way. The event runs from 0 to 1 while the fader's own value falls
    // from 255 to 0, so for a fader the event's 1 is the clear end.
    ASSERT_TRUE(Frames(*intro, 6));
    EXPECT_GT(fader->GetFade(), 0);
    EXPECT_LT(fader->GetFade(), 255) << "clearing over a second";
    ASSERT_TRUE(Frames(*intro, 8));
    EXPECT_EQ(fader->GetFade(), 0);

    // The picture's fade at 3 s has no "from": it starts at the picture's 0.5.
    const auto picture = std::dynamic_pointer_cast<quarn::CPicture>(intro->FindWidget("P"));
    // 6 + 8 + 22 frames make 3.6 s, 0.6 of the way through the fade. An even fade from 0.5 to 0
    // would stand near 0.2, well inside the bounds, which leave room for rounding and for a frame
    // more or less.
    ASSERT_TRUE(Frames(*intro, 22));
    EXPECT_GT(picture->GetTransparency(), 0.05f);
    EXPECT_LT(picture->GetTransparency(), 0.45f);
    // Fifteen more frames reach 5.1 s, over a second after the fade ended, so this checks that the
    // end value stays.
    ASSERT_TRUE(Frames(*intro, 15));
    EXPECT_FLOAT_EQ(picture->GetTransparency(), 0.0f) << "a picture keeps the last values";
}

// The relative luminance of an sRGB colour, 0 black to 1 white.
double Luminance(const std::uint8_t* rgb)
{
    double l = 0.0;
    const double weights[] = { 0.2126, 0.7152, 0.0722 };
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        // The bytes are gamma-coded and must be made linear before they are weighted: a straight
        // line near black, a power curve above it. A byte of 128 is 0.502 as stored but only about
        // 0.216 as light. The weights add up to 1, so white gives 1.
        l += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
}

// Each shipped line, typed in white, stands on a part of the picture behind it
// dark enough to read it by (a contrast of 4.5 to 1 with its brightest pixel):
// never over the skyline's lit windows.
TEST_F(IntroDialog, TheShippedLinesStandOnDarkGroundOverEveryPicture)
{
    const quarn::CXmlFile document("settings/scenes/common/intro_dialog.xml", quarn::CXmlFile::file_name);
    const auto intro = std::make_shared<CIntroDialog>(
        document.SelectFirstNode("Dialogs").SelectFirstNode("IntroDialog"), nullptr);
    intro->Open();
    const struct {
        const char* line;
        float at; // seconds, typed in full and not fading
    } lines[]
        = { { "ID_LINE_0", 8.0f }, { "ID_LINE_1", 20.0f }, { "ID_LINE_2", 34.0f }, { "ID_LINE_3", 50.0f } };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        // The count is taken from the present time, so each row runs on from the last: about 80
        // frames to 8 s, then about 120 to 20 s. Rounding matters, since a quotient such as 119.99
        // would lose a frame if it were cut off.
        ASSERT_TRUE(Frames(*intro, static_cast<int>(std::lround((l.at - Now(*intro)) / 0.1f))));
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(intro->FindWidget(l.line));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->IsOpen());
        label->GetLabel().GetBound();
        const quarn::QuadArray& quads = label->GetLabel().GetQuads();
        ASSERT_GT(quads.count, 0u);
        // The box starts at the first vertex and grows over the others, which is why an empty quad
        // array has to be ruled out first.
        float left = quads.vertices[0].x;
        float top = quads.vertices[0].y;
        float right = left;
        float bottom = top;
        // Each quad has four vertices. The second limit keeps the loop inside the array should it
        // hold fewer than the count asks for.
        for (std::size_t i = 0; i < 4u * quads.count && i < quads.vertices.size(); ++i) {
            left = std::min(left, quads.vertices[i].x);
            top = std::min(top, quads.vertices[i].y);
            right = std::max(right, quads.vertices[i].x);
            bottom = std::max(bottom, quads.vertices[i].y);
        }
        // The picture without the line.
        label->InstantClose();
        quarn::kernel::graphics->BeginScene({});
        // On a black ground, a spot the intro leaves undrawn counts as dark.
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        intro->Render();
        quarn::kernel::graphics->EndScene();
        label->InstantOpen();
        const quarn::test::FrameShot shot = quarn::test::GrabFrame(std::string("intro_") + l.line);
        double brightest = 0.0;
        // The box is cut to the shot, so text reaching past an edge reads no pixel outside it.
        // Positions lose their fraction: a top of 99.6 starts at row 99.
        for (int y = std::max(0, static_cast<int>(top)); y < std::min(shot.height, static_cast<int>(bottom));
             ++y) {
            for (int x = std::max(0, static_cast<int>(left));
                 x < std::min(shot.width, static_cast<int>(right)); ++x)
                brightest = std::max(
                    brightest, Luminance(&shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3]));
        }
        // White has luminance 1, so the contrast is (1 + 0.05) / (brightest + 0.05), and 4.5
        // allows a brightest pixel of about 0.183. An even grey of 118 passes with 4.54; one of
        // 119 fails with 4.48. Taking the brightest pixel rather than an average means a single
        // lit spot is enough to fail.
        EXPECT_GE(1.05 / (brightest + 0.05), 4.5) << "the brightest pixel behind the line: " << brightest;
    }
}

} // namespace
