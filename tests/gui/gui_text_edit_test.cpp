/*
 * Drives a text edit by direct key presses, by the rig's keyboard queue and by the OS screen
 * keyboard, then checks the text it keeps, the text it shows and the calls its listener hears.
 * TextEdit builds a focused edit from a line of XML, and its rig records the listener's calls,
 * which pile up until a test clears them. TextEditKeyboard adds the OS layer, where typed text
 * first lands in the keyboard's own field and reaches the edit at its next Update. That Update
 * also writes the accepted text back to the field.
 */
#include "controls_rig.h"
#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class TextEdit : public ::testing::Test {
protected:
    // The attributes are pasted into the element as they are, so a case can set any limit or
    // filter. The edit comes back focused, which a test with a second edit has to undo itself.
    std::unique_ptr<Driven<CGuiTextEdit>> Make(const std::string& attributes)
    {
        auto edit = std::make_unique<Driven<CGuiTextEdit>>(
            Xml("<Control type='EDIT' id='E' width='200' height='30' " + attributes + "/>", "Control"),
            &rig.heard);
        edit->GainFocus();
        return edit;
    }
    // A width limit three and a half 'x' wide as the edit shows them, its
    // attribute, and that width.
    std::string Narrow(float& width)
    {
        // The probe has no limit, and its label has a width to read only after Update has laid it
        // out. Half a letter of slack makes three letters fit and four not, even after the cast
        // cuts the limit to whole units. As the cast rounds down, the returned width is never
        // below the limit, so callers can compare against it. The probe's key also leaves a
        // "Change E" in rig.heard.
        auto probe = Make("");
        Type(*probe, { 'x' });
        probe->Update(0.0f);
        width = probe->GetLabel().GetWidth() * 3.5f;
        return "max_width='" + std::to_string(static_cast<int>(width)) + "'";
    }
    static void Type(Driven<CGuiTextEdit>& edit, const std::vector<unsigned>& codes)
    {
        for (const unsigned code : codes)
            edit.DoPressChar(code);
    }
    ControlsRig rig;
};

TEST_F(TextEdit, FiltersTypedCharactersByClassAndFont)
{
    // A space counts as punctuation here, and '|' is refused even with every class allowed.
    const struct {
        const char* attributes;
        unsigned code;
        bool accepted;
    } cases[] = {
        { "", 'a', true },
        { "", '5', true },
        { "", '!', true },
        { "", ' ', true },
        { "", '|', false },
        { "digits='false'", '5', false },
        { "letters='false'", 'a', false },
        { "punctuation='false'", ' ', false },
        { "", 0xE9, false }, // the box font has no é
        { "latin_only='true'", 0xE9, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.code));
        rig.heard.Clear();
        auto edit = Make(c.attributes);
        Type(*edit, { c.code });
        // One key gives exactly one call: "Change E" if it went in, "Invalid E" if a filter
        // refused it.
        EXPECT_EQ(rig.heard.calls, std::vector<std::string> { c.accepted ? "Change E" : "Invalid E" });
        EXPECT_EQ(edit->GetText().size(), c.accepted ? 1u : 0u);
    }
}

// The text never grows past max_length characters nor past max_width as
// shown, whether the keys come a frame apart or several in one frame (the
// label not laid out again in between): at three and a half letters wide, the
// third letter is the last.
TEST_F(TextEdit, NeverGrowsPastItsLengthOrWidthLimit)
{
    float width = 0.0f;
    const std::string narrow = Narrow(width);
    ASSERT_GT(width, 0.0f);
    const struct {
        std::string attributes;
        bool one_frame;
        bool narrow;
    } cases[] = {
        { "max_length='3'", false, false },
        { "max_length='3'", true, false },
        { narrow, false, true },
        { narrow, true, true },
        { narrow + " password='true'", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + (c.one_frame ? ", in one frame" : ", a frame apart"));
        rig.heard.Clear();
        auto edit = Make(c.attributes);
        // Six keys against room for three. Without the Update between them the label still has the
        // width of an older text, so the limit has to hold for letters not yet laid out.
        for (int i = 0; i < 6; ++i) {
            Type(*edit, { 'x' });
            if (!c.one_frame)
                edit->Update(0.0f);
        }
        edit->Update(0.0f);
        EXPECT_EQ(edit->GetText().str(), "xxx");
        // A key over the limit differs from a filtered one: it gives no "Invalid E", so three
        // calls for six keys are all there is.
        EXPECT_EQ(rig.heard.calls.size(), 3u) << "the others are dropped without a call";
        if (c.narrow) {
            EXPECT_LE(edit->GetLabel().GetWidth(), width);
        }
    }
}

TEST_F(TextEdit, BackspaceEscapeAndReturn)
{
    auto edit = Make("");
    // SetText also sets the confirmed text, which typing and erasing leave alone. Backspace makes
    // "a", the two keys make "axy", and Escape goes back to "ab".
    edit->SetText("ab");
    Type(*edit, { 8 });
    EXPECT_EQ(edit->GetText().str(), "a");
    Type(*edit, { 'x', 'y', 27 });
    EXPECT_EQ(edit->GetText().str(), "ab") << "Escape brings back the confirmed text";
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(rig.heard.calls.back(), "Complete E");

    // Escape took the focus away, so it is given back before the next round of typing.
    edit->GainFocus();
    rig.heard.Clear();
    Type(*edit, { 'c', 13 });
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "Change E", "Complete E" }));
    EXPECT_FALSE(edit->IsFocused());
    // SetCurText replaces the text without confirming it, so Escape returns to "abc", which Return
    // confirmed above.
    edit->SetCurText("zz");
    Type(*edit, { 27 });
    EXPECT_EQ(edit->GetText().str(), "abc");

    edit->SetText("");
    rig.heard.Clear();
    // Code 8 on an empty text and the control code 5 cause neither a change nor an "Invalid E".
    Type(*edit, { 8, 5 });
    EXPECT_TRUE(rig.heard.calls.empty()) << "nothing to erase; control codes are ignored";
}

TEST_F(TextEdit, CharactersAfterReturnOrEscapeInTheSameFrameStayOut)
{
    for (const unsigned end : { 13u, 27u }) {
        SCOPED_TRACE(end);
        auto edit = Make("");
        edit->SetText("ab");
        // All four codes wait in the queue for a single ProcessKeyboard. The second one ends the
        // editing, so 'x' and 'y' must not slip in behind it: Return keeps the 'c' and gives
        // "abc", Escape drops it and gives "ab".
        rig.keyboard.chars = { 'c', end, 'x', 'y' };
        edit->ProcessKeyboard();
        EXPECT_FALSE(edit->IsFocused());
        EXPECT_EQ(edit->GetText().str(), end == 13u ? "abc" : "ab");
        EXPECT_EQ(rig.heard.calls.back(), "Complete E");
        rig.heard.Clear();
        rig.keyboard.chars.clear();
    }
}

TEST_F(TextEdit, AMultiByteCharacterIsErasedWhole)
{
    // The euro sign needs a letter in the font, or the font filter would refuse it; it borrows the
    // one for 'a'.
    rig.locale.fonts[0].SetLetter(0x20AC, rig.locale.fonts[0].GetLetter('a'));
    auto edit = Make("");
    Type(*edit, { 'a', 0x20AC });
    EXPECT_EQ(edit->GetText().str(), "a\xE2\x82\xAC");
    // The sign takes three bytes in UTF-8. Backspace has to remove all three, as taking one would
    // leave a broken sequence behind the 'a'.
    Type(*edit, { 8 });
    EXPECT_EQ(edit->GetText().str(), "a");
}

TEST_F(TextEdit, ShowsAPasswordAsStarsAndBarsLiterally)
{
    const struct {
        const char* attributes;
        const char* text;
        const char* shown;
    } cases[] = { { "password='true'", "abc", "***" }, { "", "a|b", "a||b" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto edit = Make(c.attributes);
        // SetText takes a '|' that typing would refuse, so this is how a bar gets into the text.
        // It is doubled in what is displayed.
        edit->SetText(c.text);
        edit->Update(0.0f);
        EXPECT_EQ(edit->GetDisplay().str(), c.shown);
    }
}

// The blinking cursor says when it turns next, so a still screen wakes for it.
TEST_F(TextEdit, TheCursorBlinksOnlyWhileFocused)
{
    auto edit = Make("");
    // The cursor turns every 300 ms, starting hidden. The steps add up to 200, 400, 590 and 640
    // ms, and the turns come at 300, 600 and 900, which leaves 100, 200, 10 and 260 ms to wait.
    const struct {
        float dt;
        bool visible;
        double turn_ms; // until the cursor shows or hides next
    } steps[] = { { 0.2f, false, 100 }, { 0.2f, true, 200 }, { 0.19f, true, 10 }, { 0.05f, false, 260 } };
    for (const auto& step : steps) {
        // Taking the due time also clears it, so the value read after Update comes from that
        // Update alone.
        frame_due::take();
        edit->Update(step.dt);
        EXPECT_EQ(edit->IsCursorVisible(), step.visible);
        const std::uint32_t due = frame_due::take();
        // The frame may be asked for up to 2 ms late but not early, since an early one would find
        // the cursor not yet turned.
        EXPECT_GE(due, step.turn_ms);
        EXPECT_LE(due, step.turn_ms + 2);
    }
    edit->LoseFocus();
    // With the focus kept, this would reach 990 ms, a time at which the cursor shows, so it is
    // hidden because of the lost focus and not by chance.
    edit->Update(0.35f);
    EXPECT_FALSE(edit->IsCursorVisible());
    EXPECT_EQ(frame_due::take(), frame_due::k_none) << "nothing blinks";
}

TEST_F(TextEdit, TheScreenKeyboardsReturnConfirmsAFocusedOpenEdit)
{
    auto edit = Make("");
    Type(*edit, { 'q' });
    // Of the two codes broadcast, 12 leaves the edit as it is and 13 acts as Return.
    rig.observers.Broadcast(CGuiTextEdit::screen_keyboard_event, core::param(12));
    EXPECT_TRUE(edit->IsFocused());
    rig.observers.Broadcast(CGuiTextEdit::screen_keyboard_event, core::param(13));
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(rig.heard.calls.back(), "Complete E");
    edit.reset();
    EXPECT_TRUE(rig.observers.attached.empty()) << "the edit leaves the observers when it goes";
}

// The OS layer's screen keyboard under the edit.
class TextEditKeyboard : public TextEdit {
protected:
    // The tests hold their edits as locals, so these are gone before TearDown destroys the OS
    // layer they use.
    void SetUp() override { os::Create(); }
    void TearDown() override { os::Destroy(); }
};

TEST_F(TextEditKeyboard, TheFocusRaisesTheKeyboardWhoseTextIsFilteredAndLimited)
{
    auto edit = Make("max_length='4' digits='false'");
    // Gaining the focus in Make is not enough on its own here: the test gives the edit an Update
    // before it looks for the keyboard.
    edit->Update(0.0f);
    ASSERT_TRUE(os::ios->IsScreenKeyboardVisible());
    // What the user typed there: a digit and more than the limit, pasted at once.
    os::ios->SetScreenKeyboardText("ab1cdef");
    edit->Update(0.0f);
    // The '1' is filtered out first, leaving "abcdef", and the limit of four then cuts it to
    // "abcd". Filtering first matters, as cutting first would give "abc".
    EXPECT_EQ(edit->GetText().str(), "abcd");
    // The whole paste is told as one change, with one "Invalid E" for the refused digit.
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "Change E", "Invalid E" }));
    char shown[16] = {};
    ASSERT_TRUE(os::ios->GetScreenKeyboardText(shown, sizeof shown));
    EXPECT_STREQ(shown, "abcd") << "the keyboard gets the kept text back";

    // Return on the keyboard confirms and lowers it.
    edit->OnEvent(CGuiTextEdit::screen_keyboard_event, core::param(13), core::param());
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_FALSE(os::ios->IsScreenKeyboardVisible());
}

// The keys typed into the keyboard's field, as the desktop's keys are, one a
// frame or several in one: the field takes max_length characters, and the
// text stops at max_width.
TEST_F(TextEditKeyboard, TypedIntoTheKeyboardTheTextTakesItsLengthAndStopsAtItsWidth)
{
    float width = 0.0f;
    const std::string narrow = Narrow(width);
    ASSERT_GT(width, 0.0f);
    const struct {
        std::string attributes;
        bool one_frame;
        const char* text;
        bool narrow;
    } cases[] = {
        { "max_length='4'", false, "xxxx", false },
        { "max_length='4'", true, "xxxx", false },
        { narrow, false, "xxx", true },
        { narrow, true, "xxx", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + (c.one_frame ? ", in one frame" : ", a frame apart"));
        auto edit = Make(c.attributes);
        edit->Update(0.0f);
        ASSERT_TRUE(os::ios->IsScreenKeyboardVisible());
        for (int i = 0; i < 6; ++i) {
            // This goes into the keyboard's field, not into the edit. Without an Update in
            // between, the edit meets all the typed letters at once.
            os_impl::TypeOnScreenKeyboard("x");
            if (!c.one_frame)
                edit->Update(0.0f);
        }
        edit->Update(0.0f);
        EXPECT_EQ(edit->GetText().str(), c.text);
        char shown[16] = {};
        ASSERT_TRUE(os::ios->GetScreenKeyboardText(shown, sizeof shown));
        EXPECT_STREQ(shown, c.text) << "the keyboard's field holds what the edit took";
        if (c.narrow) {
            EXPECT_LE(edit->GetLabel().GetWidth(), width);
        }
        // Losing the focus lowers the keyboard, so the next case raises it afresh for its own
        // edit.
        edit->LoseFocus();
    }
}

// Erased on the keyboard key by key, the text goes down to nothing, a frame
// apart or in one.
TEST_F(TextEditKeyboard, ErasedOnTheKeyboardTheTextEmpties)
{
    for (const bool one_frame : { false, true }) {
        SCOPED_TRACE(one_frame ? "in one frame" : "a frame apart");
        auto edit = Make("");
        edit->Update(0.0f);
        ASSERT_TRUE(os::ios->IsScreenKeyboardVisible());
        os_impl::TypeOnScreenKeyboard("ab");
        edit->Update(0.0f);
        ASSERT_EQ(edit->GetText().str(), "ab");
        // Drops the call for typing "ab", so that what is heard below comes from the erasing.
        rig.heard.Clear();
        // Three erasures for two letters: the last one finds the field already empty and must do
        // no harm.
        for (int i = 0; i < 3; ++i) {
            os_impl::EraseOnScreenKeyboard();
            if (!one_frame)
                edit->Update(0.0f);
        }
        edit->Update(0.0f);
        EXPECT_EQ(edit->GetText().str(), "");
        // The number of calls is left open, since it may differ between erasing in one frame and
        // over several.
        EXPECT_FALSE(rig.heard.calls.empty()) << "the change is told";
        edit->LoseFocus();
    }
}

TEST_F(TextEditKeyboard, AMultiByteTextIsCutAtAWholeCharacter)
{
    rig.locale.fonts[0].SetLetter(0xE9, rig.locale.fonts[0].GetLetter('a'));
    auto edit = Make("max_length='2'");
    edit->Update(0.0f);
    // Three letters of two bytes each. The limit of 2 counts characters, so four bytes stay;
    // counting bytes would keep a single letter.
    os::ios->SetScreenKeyboardText("\xC3\xA9\xC3\xA9\xC3\xA9");
    edit->Update(0.0f);
    EXPECT_EQ(edit->GetText().str(), "\xC3\xA9\xC3\xA9");
}

TEST_F(TextEditKeyboard, TheFocusMovingOnLetsTheKeyboardGoAndTheNextEditKeepsItsText)
{
    auto login = Make("");
    login->SetText("login");
    login->Update(0.0f);
    ASSERT_TRUE(os::ios->IsScreenKeyboardVisible());
    auto password = Make("");
    // Make focused this edit too. It gives the focus up before any Update, leaving the first edit
    // as the one that raised the keyboard.
    password->LoseFocus();
    password->SetText("secret");
    // The focus moves from the first edit to the second.
    login->LoseFocus();
    EXPECT_FALSE(os::ios->IsScreenKeyboardVisible()) << "the edit that lost the focus lowers it";
    password->GainFocus();
    password->Update(0.0f);
    // The second Update reads the field once the keyboard is up again. Had the field still held
    // "login", it would replace "secret" here.
    password->Update(0.0f);
    EXPECT_EQ(password->GetText().str(), "secret");
    EXPECT_EQ(login->GetText().str(), "login");
    char shown[16] = {};
    ASSERT_TRUE(os::ios->GetScreenKeyboardText(shown, sizeof shown));
    EXPECT_STREQ(shown, "secret") << "raised again with the second edit's text";
}

} // namespace
} // namespace quarn::test
