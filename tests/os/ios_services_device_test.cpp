#include "os_fixture.h"
#include "quarn/core/param.h"
#include "quarn/core/ustring.h"
#include "quarn/os/impl/shell_services.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/utsname.h>
#include <vector>

namespace {

using quarn::os_impl::EditScreenKeyboardText;
using quarn::test::OsServicesTest;

// What reached the OS services' event sink, as "event:first".
std::vector<std::string> g_heard;

void HearEvent(int event, const quarn::core::param& first)
{
    g_heard.push_back(std::to_string(event) + ":" + first.as_string());
}

class IOSServicesKeyboard : public OsServicesTest {
protected:
    void SetUp() override
    {
        OsServicesTest::SetUp();
        quarn::os::Create();
    }

    // The keyboard's text read through a buffer of the given size; "(none)" when
    // the read is refused, in which case the buffer must be untouched.
    std::string Read(unsigned size = 512)
    {
        char buffer[512];
        std::memset(buffer, '#', sizeof(buffer));
        if (!Device().GetScreenKeyboardText(buffer, size)) {
            EXPECT_EQ(buffer[0], '#');
            return "(none)";
        }
        return buffer;
    }
};

TEST_F(IOSServicesKeyboard, ShowRaisesWithTextAndHideLowersOnce)
{
    EXPECT_FALSE(Device().IsScreenKeyboardVisible());
    EXPECT_FALSE(Device().HideScreenKeyboard());

    Device().ShowScreenKeyboard("Player", 16);
    EXPECT_TRUE(Device().IsScreenKeyboardVisible());
    EXPECT_EQ(Read(), "Player");

    EXPECT_TRUE(Device().HideScreenKeyboard());
    EXPECT_FALSE(Device().IsScreenKeyboardVisible());
    EXPECT_FALSE(Device().HideScreenKeyboard());
}

TEST_F(IOSServicesKeyboard, ShowWhileUpChangesNeitherTextNorLimit)
{
    Device().ShowScreenKeyboard("abc", 5);
    Device().ShowScreenKeyboard("other", 100);
    EXPECT_EQ(Read(), "abc");
    // The limit is still 5: four characters pass, five do not.
    EXPECT_TRUE(EditScreenKeyboardText("abcd"));
    EXPECT_FALSE(EditScreenKeyboardText("abcde"));
    EXPECT_EQ(Read(), "abcd");
}

TEST_F(IOSServicesKeyboard, TextIsReadOnlyWhileUpAndNotEmpty)
{
    Device().SetScreenKeyboardText("held");
    EXPECT_EQ(Read(), "(none)") << "hidden keyboard";

    Device().ShowScreenKeyboard(nullptr, 10);
    EXPECT_EQ(Read(), "held") << "a null text keeps the field's text";

    Device().SetScreenKeyboardText("");
    EXPECT_EQ(Read(), "(none)") << "empty field";
    Device().SetScreenKeyboardText(nullptr);
    EXPECT_EQ(Read(), "(none)");

    Device().SetScreenKeyboardText("x");
    EXPECT_FALSE(Device().GetScreenKeyboardText(nullptr, 10));
    EXPECT_EQ(Read(0), "(none)");
}

TEST_F(IOSServicesKeyboard, ReadStaysInsideTheBufferAndKeepsCharactersWhole)
{
    // "añb€" is a (1 byte), ñ (2), b (1), € (3): 7 bytes.
    Device().ShowScreenKeyboard("a\xC3\xB1"
                                "b\xE2\x82\xAC",
        32);
    struct Case {
        unsigned size;
        const char* expected;
    };
    const Case cases[] = {
        { 1, "" },
        { 2, "a" },
        { 3, "a" }, // ñ would be cut in half
        { 4, "a\xC3\xB1" },
        { 5,
            "a\xC3\xB1"
            "b" },
        { 7,
            "a\xC3\xB1"
            "b" },
        { 8,
            "a\xC3\xB1"
            "b\xE2\x82\xAC" },
        { 9,
            "a\xC3\xB1"
            "b\xE2\x82\xAC" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        ASSERT_TRUE(Device().GetScreenKeyboardText(buffer, c.size));
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the size";
    }
}

TEST_F(IOSServicesKeyboard, EditsStayBelowTheLimitInUtf16Units)
{
    EXPECT_FALSE(EditScreenKeyboardText("a")) << "keyboard down";
    Device().ShowScreenKeyboard("", 4);
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { "", true },
        { "abc", true },
        { "abcd", false },
        { "\xC3\xB1\xC3\xB1\xC3\xB1", true }, // three 2-byte characters
        { "a\xF0\x9F\x98\x80", true }, // an emoji is two units
        { "ab\xF0\x9F\x98\x80", false },
        { nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        Device().SetScreenKeyboardText("before");
        EXPECT_EQ(EditScreenKeyboardText(c.text), c.accepted);
        char buffer[32] = {};
        const bool has_text = Device().GetScreenKeyboardText(buffer, sizeof(buffer));
        const std::string now = has_text ? buffer : "";
        EXPECT_EQ(now, c.accepted ? c.text : "before");
    }

    Device().HideScreenKeyboard();
    Device().ShowScreenKeyboard("", 0);
    Device().HideScreenKeyboard();
    Device().ShowScreenKeyboard("", 0);
    EXPECT_FALSE(EditScreenKeyboardText("")) << "a limit of 0 refuses every edit";

    quarn::os::Destroy();
    EXPECT_FALSE(EditScreenKeyboardText("a")) << "services gone";
}

std::vector<bool> g_keyboard_moves;

void HearKeyboard(bool up)
{
    g_keyboard_moves.push_back(up);
}

TEST_F(IOSServicesKeyboard, TypingErasingAndReturnWhileUp)
{
    g_heard.clear();
    g_keyboard_moves.clear();
    quarn::os_impl::SetEventSink(&HearEvent);
    quarn::os_impl::SetScreenKeyboardListener(&HearKeyboard);
    EXPECT_FALSE(quarn::os_impl::TypeOnScreenKeyboard("a")) << "down";
    EXPECT_FALSE(quarn::os_impl::PressScreenKeyboardReturn());
    Device().ShowScreenKeyboard("ab", 6);
    EXPECT_TRUE(quarn::os_impl::TypeOnScreenKeyboard("c\xC3\xA9"));
    EXPECT_EQ(Read(), "abc\xC3\xA9");
    EXPECT_TRUE(quarn::os_impl::EraseOnScreenKeyboard());
    EXPECT_EQ(Read(), "abc") << "the last character goes whole";
    EXPECT_FALSE(quarn::os_impl::TypeOnScreenKeyboard("def")) << "six would reach the limit";
    EXPECT_TRUE(quarn::os_impl::PressScreenKeyboardReturn());
    Device().HideScreenKeyboard();
    EXPECT_EQ(g_heard, (std::vector<std::string> { "10:13" }));
    EXPECT_EQ(g_keyboard_moves, (std::vector<bool> { true, false }));
    quarn::os_impl::SetScreenKeyboardListener(nullptr);
    quarn::os_impl::SetEventSink(nullptr);
}

TEST_F(IOSServicesKeyboard, ALatinOnlyFieldRefusesEditsInsertingCharactersAbove127)
{
    quarn::os_impl::SetScreenKeyboardLatinOnly(true);
    Device().ShowScreenKeyboard("\xC3\xA9t\xC3\xA9", 20);
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        { "\xC3\xA9t\xC3\xA9s", true }, // appends ASCII after kept accents
        { "\xC3\xA9t\xC3\xA9s\xC3\xA0", false },
        { "\xC3\xA9\xC3\xA8t\xC3\xA9s", false }, // inserted in the middle
        { "t\xC3\xA9s", true }, // removing one is no insertion
        { "t\xC3\xA8s", false }, // replacing one with another is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EditScreenKeyboardText(c.text), c.accepted);
    }
    quarn::os_impl::SetScreenKeyboardLatinOnly(false);
    EXPECT_TRUE(EditScreenKeyboardText("t\xC3\xA8s"));
}

using IOSServicesDevice = OsServicesTest;

TEST_F(IOSServicesDevice, VideoKeysAreHeldUntilStopped)
{
    quarn::os::Create();
    EXPECT_FALSE(Device().IsVideoPlaying("ID_VIDEO"));
    Device().PlayVideo("ID_VIDEO", "intro.m4v", 0, 0, 1024, 768);
    Device().PlayVideo("ID_OTHER", "other.m4v", 10, 10, 100, 100);
    Device().PlayVideo("ID_VIDEO", "again.m4v", 0, 0, 1024, 768);
    Device().PlayVideo(nullptr, "x.m4v", 0, 0, 1, 1);
    Device().MovieAddSkipButton("ID_VIDEO");
    EXPECT_TRUE(Device().IsVideoPlaying("ID_VIDEO"));
    EXPECT_TRUE(Device().IsVideoPlaying("ID_OTHER"));
    EXPECT_FALSE(Device().IsVideoPlaying(nullptr));

    Device().StopVideo("ID_VIDEO");
    EXPECT_FALSE(Device().IsVideoPlaying("ID_VIDEO"));
    EXPECT_TRUE(Device().IsVideoPlaying("ID_OTHER"));
    Device().StopVideo("never played");
    Device().StopVideo(nullptr);
    EXPECT_TRUE(Device().IsVideoPlaying("ID_OTHER"));
}

TEST_F(IOSServicesDevice, StoppingAVideoIsBroadcastEvenWhenNonePlayed)
{
    g_heard.clear();
    quarn::os_impl::SetEventSink(&HearEvent);
    quarn::os::Create();
    Device().PlayVideo("ID_VIDEO", "intro.m4v", 0, 0, 1024, 768);
    Device().StopVideo("ID_VIDEO");
    quarn::os_impl::SetEventSink(nullptr);
    Device().StopVideo("never played");
    quarn::os_impl::SetEventSink(&HearEvent);
    Device().StopVideo("never played");
    quarn::os_impl::SetEventSink(nullptr);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "11:ID_VIDEO", "11:never played" }));
}

float HalfASecondForShortClips(const char* file)
{
    return std::string(file) == "short.m4v" ? 0.5f : 2.0f;
}

TEST_F(IOSServicesDevice, AClipEndsByItselfAfterItsLengthBetweenFrames)
{
    g_heard.clear();
    quarn::os_impl::SetEventSink(&HearEvent);
    quarn::os_impl::SetVideoLengthProbe(&HalfASecondForShortClips);
    quarn::os::Create();
    Device().PlayVideo("ID_SHORT", "short.m4v", 0, 0, 1, 1);
    Device().PlayVideo("ID_LONG", "long.m4v", 0, 0, 1, 1);
    EXPECT_TRUE(g_heard.empty()) << "never from inside Play";
    quarn::os_impl::AdvanceVideos(0.4f);
    EXPECT_TRUE(Device().IsVideoPlaying("ID_SHORT"));
    quarn::os_impl::AdvanceVideos(0.1f);
    EXPECT_FALSE(Device().IsVideoPlaying("ID_SHORT"));
    EXPECT_TRUE(Device().IsVideoPlaying("ID_LONG"));
    quarn::os_impl::AdvanceVideos(1.5f);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "11:ID_SHORT", "11:ID_LONG" }));
    quarn::os_impl::SetVideoLengthProbe(nullptr);
    Device().PlayVideo("ID_DEFAULT", "any.m4v", 0, 0, 1, 1);
    quarn::os_impl::AdvanceVideos(2.9f);
    EXPECT_TRUE(Device().IsVideoPlaying("ID_DEFAULT")) << "three seconds without a probe";
    quarn::os_impl::AdvanceVideos(0.2f);
    EXPECT_FALSE(Device().IsVideoPlaying("ID_DEFAULT"));
    quarn::os_impl::SetEventSink(nullptr);
}

TEST_F(IOSServicesDevice, OsVersionComparesNumericallyPartByPart)
{
    quarn::os::Create();
    struct Case {
        const char* system;
        const char* wanted;
        bool supported;
    };
    const Case cases[] = {
        { "4.10", "4.1", true },
        { "4.10", "4.9", true },
        { "4.9", "4.10", false },
        { "4.0", "4.0", true },
        { "4", "4.0.0", true },
        { "4.0.1", "4", true },
        { "4", "4.0.1", false },
        { "6.1.0-18-amd64", "6.1", true },
        { "6.1.0-18-amd64", "6.1.1", false },
        { "5.15.0-91-generic", "6", false },
        { "6.18.44-fc", "6.2", true },
        { "007.1", "7.1", true },
        { "99999999999.0", "4294967295", true },
        { "4.0", "", true },
        { "4.0", "abc", true },
        { "", "0.1", false },
        { "4.0", nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " vs " + (c.wanted ? c.wanted : "(null)"));
        quarn::os_impl::SetOsVersionOverride(c.system);
        EXPECT_EQ(Sys().GetOsVersion(), c.system);
        EXPECT_EQ(Device().IsOsVersionSupported(c.wanted), c.supported);
    }

    quarn::os_impl::SetOsVersionOverride(nullptr);
    utsname name {};
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(Sys().GetOsVersion(), name.release);
    EXPECT_TRUE(Device().IsOsVersionSupported(name.release));
}

TEST_F(IOSServicesDevice, OnlineStandInsAnswerNoAndLandscape)
{
    quarn::os::Create();
    EXPECT_EQ(Device().GetAppVersion(), "") << "no information dictionary without a shell";
    EXPECT_EQ(Device().GetOrientation(), 2);
    EXPECT_FALSE(Device().IsInternetConnected());
    EXPECT_FALSE(Device().ShowNoInternetConnectionAllert());
    EXPECT_FALSE(Device().IsGameCenterAvailable());
    EXPECT_FALSE(Device().IsWebViewOpen());
    EXPECT_EQ(Device().GetFacebookState(), 1) << "logged out, never a login under way for ever";
    Device().FacebookFeedNewsToWall({});
    EXPECT_EQ(Device().GetFacebookState(), 1) << "a post fails at its login";
    EXPECT_TRUE(Device().GetGamePostfix().empty());
}

} // namespace

namespace {

// What a shell's settings and storage answer.
class ShellWithSettings : public quarn::os_impl::IShellServices {
public:
    std::string GetGamePostfix() override { return "_hd"; }
    std::string GetAppVersion() override { return "2.0.1"; }
    void WritePreferencesSection(const std::string& name, const std::string& bytes) override
    {
        written.push_back(name + "=" + bytes);
        IShellServices::WritePreferencesSection(name, bytes);
    }
    std::vector<std::string> written;
};

std::string Bytes(const quarn::core::dynamic_interface<quarn::core::buffer>& section)
{
    return section ? std::string(reinterpret_cast<const char*>(section->data()), section->size()) : "(none)";
}

TEST_F(IOSServicesDevice, PreferenceSectionsAndSettingsComeFromTheShell)
{
    quarn::os::Create();
    // Without a shell the sections last for the run.
    EXPECT_FALSE(Device().IsPreferencesSectionExist("never written"));
    EXPECT_EQ(Bytes(Device().ReadPreferencesSection("never written")), "(none)");
    Device().WritePreferencesSection("scores", "a\0b", 3);
    EXPECT_TRUE(Device().IsPreferencesSectionExist("scores"));
    EXPECT_EQ(Bytes(Device().ReadPreferencesSection("scores")), std::string("a\0b", 3));

    ShellWithSettings shell;
    quarn::os_impl::SetShellServices(&shell);
    EXPECT_EQ(Device().GetGamePostfix(), "_hd");
    EXPECT_EQ(Device().GetAppVersion(), "2.0.1");
    EXPECT_FALSE(Device().IsPreferencesSectionExist("scores")) << "the shell's own storage";
    Device().WritePreferencesSection("empty", "", 0);
    EXPECT_TRUE(Device().IsPreferencesSectionExist("empty"));
    EXPECT_EQ(Bytes(Device().ReadPreferencesSection("empty")), "") << "an empty section is still there";
    // No name names no section; a null block is nothing to write.
    Device().WritePreferencesSection("", "x", 1);
    Device().WritePreferencesSection(nullptr, "x", 1);
    Device().WritePreferencesSection("null", nullptr, 4);
    EXPECT_FALSE(Device().IsPreferencesSectionExist(nullptr));
    EXPECT_FALSE(Device().IsPreferencesSectionExist(""));
    EXPECT_EQ(Bytes(Device().ReadPreferencesSection(nullptr)), "(none)");
    EXPECT_EQ(shell.written, std::vector<std::string> { "empty=" });
    quarn::os_impl::SetShellServices(nullptr);
}

} // namespace
