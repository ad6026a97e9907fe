#include "os_fixture.h"
#include "quarn/core/ustring.h"
#include "temp_dir.h"

#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using quarn::test::OsServicesTest;
using quarn::test::ScopedEnv;

class IOSServicesLocale : public OsServicesTest {
protected:
    void SetUp() override
    {
        OsServicesTest::SetUp();
        quarn::os::Create();
    }
};

TEST_F(IOSServicesLocale, LanguageIsASafeTokenFromTheFirstSetVariable)
{
    struct Case {
        const char* language;
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        { nullptr, nullptr, nullptr, nullptr, "en" },
        { nullptr, nullptr, nullptr, "en_US.UTF-8", "en" },
        { nullptr, nullptr, nullptr, "pt_BR", "pt" },
        { nullptr, nullptr, nullptr, "DE_de", "de" },
        { nullptr, nullptr, nullptr, "sr@latin", "sr" },
        { nullptr, nullptr, nullptr, "fr.ISO-8859-1", "fr" },
        { "fr:de", nullptr, nullptr, "en_US", "fr" },
        { ":de_AT:fr", nullptr, nullptr, "en_US", "de" },
        { "", "ru_RU", nullptr, "en_US", "ru" },
        { ":", nullptr, "it_IT", "en_US", "it" },
        { nullptr, "ja_JP", "it_IT", "en_US", "ja" },
        { nullptr, nullptr, "it_IT", "en_US", "it" },
        { nullptr, "", "", "nl_NL", "nl" },
        { nullptr, nullptr, nullptr, "zh-Hant", "zh-hant" },
        // No language, or something that must never reach a path.
        { nullptr, nullptr, nullptr, "C", "en" },
        { nullptr, nullptr, nullptr, "C.UTF-8", "en" },
        { nullptr, nullptr, nullptr, "POSIX", "en" },
        { nullptr, "C", nullptr, "de_DE", "en" },
        { "../x", nullptr, nullptr, nullptr, "en" },
        { nullptr, nullptr, nullptr, "../../etc", "en" },
        { nullptr, nullptr, nullptr, "x/y", "en" },
        { nullptr, nullptr, nullptr, "/", "en" },
        { nullptr, nullptr, nullptr, "e n", "en" },
        { nullptr, nullptr, nullptr, "\xC3\xA9s_ES", "en" },
        { nullptr, nullptr, nullptr, "a%2e", "en" },
        { nullptr, nullptr, nullptr, "abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345" },
        { nullptr, nullptr, nullptr, "abcdefghijklmnopqrstuvwxyz0123456", "en" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "-")
            + " LC_ALL=" + (c.lc_all ? c.lc_all : "-")
            + " LC_MESSAGES=" + (c.lc_messages ? c.lc_messages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        const ScopedEnv language("LANGUAGE", c.language);
        const ScopedEnv lc_all("LC_ALL", c.lc_all);
        const ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Sys().GetDefaultLocaleId(), c.expected);
    }
}

using IOSServicesSys = OsServicesTest;

TEST_F(IOSServicesSys, LocalTimeMatchesTheCalendar)
{
    quarn::os::Create();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        quarn::sys::timestamp stamp;
        Sys().GetLocalTime(stamp);
        if (std::time(nullptr) != before)
            continue; // a second boundary passed; read again
        std::tm local {};
        ASSERT_NE(localtime_r(&before, &local), nullptr);
        EXPECT_EQ(stamp.year, local.tm_year + 1900);
        EXPECT_EQ(stamp.month, local.tm_mon + 1);
        EXPECT_EQ(stamp.day_of_week, local.tm_wday);
        EXPECT_EQ(stamp.day, local.tm_mday);
        EXPECT_EQ(stamp.hour, local.tm_hour);
        EXPECT_EQ(stamp.minute, local.tm_min);
        EXPECT_EQ(stamp.second, local.tm_sec);
        EXPECT_LT(stamp.milliseconds, 1000);
        return;
    }
    FAIL() << "the clock kept crossing second boundaries";
}

std::vector<std::pair<std::string, std::string>> g_presented;

void RecordPresented(const char* title, const char* text)
{
    g_presented.emplace_back(title, text);
}

TEST_F(IOSServicesSys, PopupMessageGoesToStandardErrorAndThePresenter)
{
    quarn::os::Create();
    g_presented.clear();

    testing::internal::CaptureStderr();
    EXPECT_EQ(Sys().PopupMessage(quarn::sys::message_error, "no pak", "Error"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no pak\n");
    EXPECT_TRUE(g_presented.empty()) << "no presenter installed yet";

    quarn::os_impl::SetPopupPresenter(RecordPresented);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sys().PopupMessage(quarn::sys::message_info, "text", "Title"), 0);
    EXPECT_EQ(Sys().PopupMessage(quarn::sys::message_warning, nullptr, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Title: text\n: \n");
    ASSERT_EQ(g_presented.size(), 2u);
    EXPECT_EQ(g_presented[0], std::make_pair(std::string("Title"), std::string("text")));
    EXPECT_EQ(g_presented[1], std::make_pair(std::string(), std::string()));
}

TEST_F(IOSServicesSys, MouseIsAStubAtTheOrigin)
{
    quarn::os::Create();
    bool inside = false;
    const quarn::core::point2<int> pos = Mouse().GetClientPos(nullptr, &inside);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0);
    EXPECT_TRUE(inside);
    EXPECT_EQ(Mouse().GetClientPos(nullptr, nullptr).x, 0);
    Mouse().SetSpeed(7);
    EXPECT_EQ(Mouse().GetSpeed(), 0u);
    EXPECT_FALSE(Mouse().IsRighthand());
}

std::vector<std::vector<std::string>> g_launched;
bool g_launch_answer = true;

bool RecordLaunch(const std::vector<std::string>& arguments)
{
    g_launched.push_back(arguments);
    return g_launch_answer;
}

class IOSServicesRun : public OsServicesTest {
protected:
    void SetUp() override
    {
        OsServicesTest::SetUp();
        g_launched.clear();
        g_launch_answer = true;
        quarn::os_impl::SetProgramLauncher(RecordLaunch);
        quarn::os::Create();
    }
};

// Pages go to the opener, mails to the mail program (a message file the game
// wrote to the opener) and the game's own files to the opener as local pages;
// nothing else reaches any (a program, an option).
TEST_F(IOSServicesRun, EachAddressGoesOnlyToTheProgramForItsKind)
{
    struct Case {
        const char* address;
        const char* page_opener; // null: refused as a page
        const char* mail_program; // null: refused as a mail
        const char* local_opener; // null: refused as a local page
    };
    const Case cases[] = {
        { "http://example.org/", "xdg-open", nullptr, nullptr },
        { "https://example.org/a?b=c&d", "xdg-open", nullptr, nullptr },
        { "HTTPS://EXAMPLE.ORG", "xdg-open", nullptr, nullptr },
        { "mailto:friend@example.org", nullptr, "xdg-email", nullptr },
        { "MAILTO:friend@example.org?subject=hi", nullptr, "xdg-email", nullptr },
        { "file:///tmp/x", nullptr, "xdg-open", "xdg-open" },
        { "FILE:///tmp/mail/subscription.eml", nullptr, "xdg-open", "xdg-open" },
        { "file://host/tmp/x", nullptr, nullptr, nullptr },
        { "file:", nullptr, nullptr, nullptr },
        { "", nullptr, nullptr, nullptr },
        { "-", nullptr, nullptr, nullptr },
        { "--help", nullptr, nullptr, nullptr },
        { "-http://example.org", nullptr, nullptr, nullptr },
        { "http:", nullptr, nullptr, nullptr },
        { "http:example.org", nullptr, nullptr, nullptr },
        { "mailto:", nullptr, nullptr, nullptr },
        { "ftp://example.org", nullptr, nullptr, nullptr },
        { "javascript:alert(1)", nullptr, nullptr, nullptr },
        { "/usr/bin/xterm", nullptr, nullptr, nullptr },
        { "example.org", nullptr, nullptr, nullptr },
        { " http://example.org", nullptr, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        g_launched.clear();
        EXPECT_EQ(Run().OpenUrl(quarn::core::ustring(c.address)), c.page_opener != nullptr);
        EXPECT_EQ(Run().OpenMail(quarn::core::ustring(c.address)), c.mail_program != nullptr);
        EXPECT_EQ(Run().OpenLocalPage(quarn::core::ustring(c.address)), c.local_opener != nullptr);
        std::vector<std::vector<std::string>> expected;
        for (const char* program : { c.page_opener, c.mail_program, c.local_opener }) {
            if (program)
                expected.push_back({ program, c.address });
        }
        EXPECT_EQ(g_launched, expected);
    }
}

TEST_F(IOSServicesRun, OpenUrlAnswersWhetherTheOpenerStarted)
{
    g_launch_answer = false;
    EXPECT_FALSE(Run().OpenUrl(quarn::core::ustring("https://example.org")));
    EXPECT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(Run().GetUrlState(quarn::core::ustring("https://example.org")), quarn::IOsRun::url_refused);
    EXPECT_EQ(Run().GetUrlState(quarn::core::ustring("https://other.example")), quarn::IOsRun::url_none);
}

// The desktop's real opener, stood in for by a script on PATH that ends as
// xdg-open does: 0 when a program took the page, 3 when none could; one that
// still runs has become the browser. A page none took is said once, on screen.
class IOSServicesOpeners : public OsServicesTest {
protected:
    void SetUp() override
    {
        OsServicesTest::SetUp();
        g_presented.clear();
        quarn::os_impl::SetPopupPresenter(RecordPresented);
        quarn::os_impl::SetOpenerGrace(std::chrono::milliseconds(300));
        quarn::os::Create();
    }
    void TearDown() override
    {
        quarn::os_impl::SetOpenerGrace(std::chrono::milliseconds(0));
        OsServicesTest::TearDown();
    }
    // Writes the stand-in opener with the script's body into the folder (none for
    // null); false when it cannot be made a program.
    static bool InstallOpener(quarn::test::TempDir& bin, const char* body, const char* name = "xdg-open")
    {
        if (!body)
            return true;
        bin.write(name, std::string("#!/bin/sh\n") + body + "\n");
        return ::chmod(bin.file(name).c_str(), 0755) == 0;
    }
    // Polls as the frames would until the page is decided.
    static quarn::IOsRun::url_state Decided(const char* address)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        quarn::IOsRun::url_state state = quarn::IOsRun::url_opening;
        while (state == quarn::IOsRun::url_opening && std::chrono::steady_clock::now() < end) {
            quarn::os_impl::WatchOpeners();
            state = Run().GetUrlState(quarn::core::ustring(address));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return state;
    }
};

TEST_F(IOSServicesOpeners, APageCountsAsOpenedOnlyWhenAProgramTookIt)
{
    struct Case {
        const char* name;
        const char* opener; // the script's body; null: no opener installed
        bool started;
        quarn::IOsRun::url_state state;
    };
    const Case cases[] = {
        { "a browser took it", "exit 0", true, quarn::IOsRun::url_opened },
        { "no program takes pages", "exit 3", true, quarn::IOsRun::url_refused },
        { "the opener became the browser", "exec /bin/sleep 3", true, quarn::IOsRun::url_opened },
        { "no opener installed", nullptr, false, quarn::IOsRun::url_refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir bin;
        ASSERT_TRUE(InstallOpener(bin, c.opener));
        ScopedEnv path("PATH", bin.path().c_str());
        g_presented.clear();
        const char* page = "https://store.example/velmora";
        EXPECT_EQ(Run().OpenUrl(quarn::core::ustring(page)), c.started);
        EXPECT_EQ(Decided(page), c.state);
        quarn::os_impl::WatchOpeners();
        if (c.state == quarn::IOsRun::url_refused) {
            ASSERT_EQ(g_presented.size(), 1u) << "said once";
            EXPECT_EQ(g_presented[0].second, std::string("No browser could open this page:\n") + page);
        } else {
            EXPECT_TRUE(g_presented.empty());
        }
    }
}

// A mail is watched as a page is, but one that no program takes is not said:
// its sender offers it another way first.
TEST_F(IOSServicesOpeners, AMailNoProgramTakesIsLeftToItsSender)
{
    const struct {
        const char* address;
        const char* program;
        const char* body;
        quarn::IOsRun::url_state state;
    } cases[] = {
        { "file:///tmp/mail/tell_a_friend.eml", "xdg-open", "exit 3", quarn::IOsRun::url_refused },
        { "file:///tmp/mail/tell_a_friend.eml", "xdg-open", "exit 0", quarn::IOsRun::url_opened },
        { "mailto:?subject=Hi", "xdg-email", "exit 3", quarn::IOsRun::url_refused },
        { "mailto:?subject=Hi", "xdg-email", "exit 0", quarn::IOsRun::url_opened },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.body);
        quarn::test::TempDir bin;
        ASSERT_TRUE(InstallOpener(bin, c.body, c.program));
        ScopedEnv path("PATH", bin.path().c_str());
        g_presented.clear();
        EXPECT_TRUE(Run().OpenMail(quarn::core::ustring(c.address)));
        EXPECT_EQ(Decided(c.address), c.state);
        quarn::os_impl::WatchOpeners();
        EXPECT_TRUE(g_presented.empty()) << g_presented[0].second;
    }
}

// The wallpapers and soundtracks are folders: where no file manager takes one,
// the player is told, as for a page.
TEST_F(IOSServicesOpeners, AFolderNoProgramShowsIsSaidOnce)
{
    const struct {
        const char* name;
        const char* opener; // the script's body; null: no opener installed
        bool said;
    } cases[] = {
        { "a file manager took it", "exit 0", false },
        { "no program shows folders", "exit 3", true },
        { "no opener installed", nullptr, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir bin;
        ASSERT_TRUE(InstallOpener(bin, c.opener));
        ScopedEnv path("PATH", bin.path().c_str());
        g_presented.clear();
        EXPECT_EQ(Run().OpenFolder("/srv/wallpapers"), c.opener != nullptr);
        // Past the grace (300 ms) a running opener counts as taken: nothing is said after.
        const auto end = std::chrono::steady_clock::now()
            + (c.said ? std::chrono::seconds(10) : std::chrono::seconds(1));
        while (g_presented.empty() && std::chrono::steady_clock::now() < end) {
            quarn::os_impl::WatchOpeners();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        quarn::os_impl::WatchOpeners();
        if (c.said) {
            ASSERT_EQ(g_presented.size(), 1u) << "said once";
            EXPECT_EQ(
                g_presented[0].second, std::string("No program could show this folder:\n/srv/wallpapers"));
        } else {
            EXPECT_TRUE(g_presented.empty());
        }
    }
}

TEST_F(IOSServicesRun, OpenFolderHandsOnAnAbsolutePath)
{
    EXPECT_FALSE(Run().OpenFolder(nullptr));
    EXPECT_FALSE(Run().OpenFolder(""));
    EXPECT_TRUE(g_launched.empty());

    const std::string here = CurrentFolder();
    EXPECT_TRUE(Run().OpenFolder("-rf"));
    EXPECT_TRUE(Run().OpenFolder("/srv/wallpapers"));
    ASSERT_EQ(g_launched.size(), 2u);
    EXPECT_EQ(g_launched[0], (std::vector<std::string> { "xdg-open", here + "/-rf" }));
    EXPECT_EQ(g_launched[1], (std::vector<std::string> { "xdg-open", "/srv/wallpapers" }));
}

} // namespace
