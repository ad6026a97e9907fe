#include "base64.h"
#include "mail_composer.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using quarn::IOsRun;
using quarn::desktop::CMailComposer;
using quarn::desktop::CUserDefaults;

const char* const k_date = "Tue, 2 Jan 2024 15:04:05 +0000";

std::string Date()
{
    return k_date;
}

std::string Text(const char* alias)
{
    return std::string("<") + alias + ">";
}

struct MailCase {
    const char* name;
    bool enabled;
    const char* address;
    // What "SubscriptionEnable" holds before the run; empty when missing.
    const char* stored;
    // Whether the desktop opens the written message, and a mailto address.
    bool opens_files;
    bool opens_mailto;
    bool subscription_enabled;
    // The kinds of mail handed over: "file:<kind>" or "mailto:<kind>".
    std::vector<std::string> opened;
    bool sent;
};

// The desktop hands the written message to the mail program; where nothing
// opens it, the plain text goes as a mailto address. Handed over counts as
// sent: the desktop hears nothing more of it.
TEST(MailComposer, WritesTheMessageAndHandsItToTheMailProgram)
{
    const MailCase cases[] = {
        { "first run, enabled", true, "news@vesk.example", "", true, true, true,
            { "file:tell_a_friend", "file:subscription" }, true },
        { "the player declined once", true, "news@vesk.example", "0", true, true, false,
            { "file:tell_a_friend" }, true },
        { "disabled in the settings", false, "news@vesk.example", "", true, true, false,
            { "file:tell_a_friend" }, true },
        { "no mailbox shipped", true, "", "1", true, true, false, { "file:tell_a_friend" }, true },
        { "nothing opens the message", true, "news@vesk.example", "1", false, true, true,
            { "mailto:tell_a_friend", "mailto:subscription" }, true },
        { "no mail program", true, "news@vesk.example", "1", false, false, true, {}, false },
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir folder;
        if (*c.stored)
            folder.write("user_defaults.txt", std::string("SubscriptionEnable=") + c.stored + "\n");
        CUserDefaults defaults(folder.file("user_defaults.txt"));
        std::vector<std::string> opened;
        CMailComposer mail(
            { c.enabled, true, c.address }, defaults, folder.path(), &Text,
            [&](const std::string& address) {
                const bool file = address.rfind("file://", 0) == 0;
                if (file ? !c.opens_files : !c.opens_mailto)
                    return false;
                const bool tell = address.find("tell_a_friend") != std::string::npos
                    || address.find("Tell%20Friend") != std::string::npos;
                opened.push_back(
                    std::string(file ? "file:" : "mailto:") + (tell ? "tell_a_friend" : "subscription"));
                return true;
            },
            [] { return std::string("JPEGBYTES"); }, nullptr, nullptr, nullptr, &Date);
        EXPECT_EQ(mail.IsSubscriptionEnabled(), c.subscription_enabled);
        EXPECT_FALSE(mail.IsSubscriptionEmailSend());
        EXPECT_EQ(CUserDefaults(folder.file("user_defaults.txt")).GetString("SubscriptionEnable"),
            *c.stored ? c.stored : "1")
            << "written true when missing, never changed by the settings";
        mail.OpenBlankMailView();
        mail.OpenMailViewForSubscription();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(mail.IsSubscriptionEmailSend(), c.sent);
        EXPECT_EQ(folder.read("mail/tell_a_friend.eml"),
            CMailComposer::Message(k_date, "", "<Tell Friend Subject>", "<Tell Friend Body>", "JPEGBYTES"));
        EXPECT_EQ(!folder.read("mail/subscription.eml").empty(), c.subscription_enabled);
    }
}

// The HTML body shows the banner by its content id; both go in Base64.
TEST(MailComposer, TheMessageIsHtmlWithTheBannerBesideIt)
{
    const std::string message
        = CMailComposer::Message(k_date, "a@b.example", "Hi", "Fish & <chips>", "\xff\xd8\xff");
    const std::string html
        = "<html><body><p>Fish &amp; &lt;chips&gt;</p><p><img src=\"cid:mail_big_banner\"></p>"
          "</body></html>";
    EXPECT_EQ(message,
        "Date: Tue, 2 Jan 2024 15:04:05 +0000\r\nTo: a@b.example\r\nSubject: Hi\r\nMIME-Version: "
        "1.0\r\nX-Unsent: 1\r\n"
        "Content-Type: multipart/related; type=\"text/html\"; boundary=\"velmora-mail-part\"\r\n\r\n"
        "--velmora-mail-part\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: "
        "base64\r\n\r\n"
            + quarn::desktop::Base64Encode(html.data(), html.size(), true)
            + "\r\n--velmora-mail-part\r\nContent-Type: image/jpeg; name=\"mail_big_banner.jpg\"\r\n"
              "Content-Transfer-Encoding: base64\r\nContent-ID: <mail_big_banner>\r\n"
              "Content-Disposition: inline; filename=\"mail_big_banner.jpg\"\r\n\r\n/9j/\r\n"
              "--velmora-mail-part--\r\n");
    // A subject beyond ASCII is an encoded word; without a banner the body stands alone.
    const std::string plain = CMailComposer::Message(k_date, "", "Café", "x", "");
    EXPECT_NE(plain.find("Subject: =?utf-8?B?Q2Fmw6k=?=\r\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("multipart"), std::string::npos);
    EXPECT_EQ(plain.find("cid:"), std::string::npos);
}

// The date as mail programs read it, in the player's zone.
TEST(MailComposer, TheDateHeaderIsTheLocalTimeWithItsOffset)
{
    const struct {
        const char* zone;
        std::time_t time;
        const char* header;
    } cases[] = {
        { "UTC0", 0, "Thu, 1 Jan 1970 00:00:00 +0000" },
        { "EST5", 0, "Wed, 31 Dec 1969 19:00:00 -0500" },
        { "IST-5:30", 1704207845, "Tue, 2 Jan 2024 20:34:05 +0530" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        quarn::test::ScopedEnv zone("TZ", c.zone);
        tzset();
        EXPECT_EQ(CMailComposer::DateHeader(c.time), c.header);
    }
    tzset();
}

// On a desktop with no environment named, what opens a file is chosen by its
// type as `file` finds it: the written message must read as a mail, not as text
// (which a text editor would take).
TEST(MailComposer, TheDesktopTypesTheWrittenMessageAsAMail)
{
    quarn::test::TempDir folder;
    CUserDefaults defaults("");
    CMailComposer mail(
        { true, true, "news@vesk.example" }, defaults, folder.path(), &Text,
        [](const std::string&) { return true; }, [] { return std::string("\xff\xd8\xff\xe0JPEG"); });
    mail.OpenBlankMailView();
    const std::string path = folder.file("mail/tell_a_friend.eml");
    ASSERT_FALSE(folder.read("mail/tell_a_friend.eml").empty());
    for (const std::string& command : { "file --brief --mime-type '" + path + "'",
             "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID "
             "xdg-mime query filetype '"
                 + path + "'" }) {
        SCOPED_TRACE(command);
        FILE* run = ::popen((command + " 2>&1").c_str(), "r");
        ASSERT_NE(run, nullptr);
        std::string said;
        char chunk[256];
        for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, run)) > 0;)
            said.append(chunk, got);
        EXPECT_EQ(::pclose(run), 0) << said;
        EXPECT_EQ(said, "message/rfc822\n");
    }
}

// The desktop's opener answers seconds later: a message no program takes goes on
// as a mailto address, and where nothing takes that either the player is told,
// with the place of the message. Only a mail a program took counts as sent.
TEST(MailComposer, AMailNoProgramTakesLaterGoesOnAsAMailtoAddressOrIsSaid)
{
    struct Case {
        const char* name;
        // What the message file and the mailto address meet: a program that cannot
        // be started, one that takes it, one that refuses it, one still deciding.
        IOsRun::url_state file;
        IOsRun::url_state mailto;
        std::vector<std::string> handed;
        bool sent;
        bool said;
    };
    const Case cases[] = {
        { "the mail program takes the message", IOsRun::url_opened, IOsRun::url_none, { "file" }, true,
            false },
        { "the mail program is still starting", IOsRun::url_opening, IOsRun::url_none, { "file" }, false,
            false },
        { "nothing takes the message; the mailto address is taken", IOsRun::url_refused, IOsRun::url_opened,
            { "file", "mailto" }, true, false },
        { "nothing takes either", IOsRun::url_refused, IOsRun::url_refused, { "file", "mailto" }, false,
            true },
        { "no opener starts; the mailto address is taken", IOsRun::url_none, IOsRun::url_opened, { "mailto" },
            true, false },
        { "nothing starts at all", IOsRun::url_none, IOsRun::url_none, {}, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir folder;
        CUserDefaults defaults("");
        std::vector<std::string> handed;
        std::vector<std::string> alerts;
        bool decided = false;
        const auto kind = [](const std::string& address) {
            return address.rfind("file://", 0) == 0 ? std::string("file") : std::string("mailto");
        };
        CMailComposer mail(
            { true, true, "" }, defaults, folder.path(), &Text,
            [&](const std::string& address) {
                if ((kind(address) == "file" ? c.file : c.mailto) == IOsRun::url_none)
                    return false;
                handed.push_back(kind(address));
                return true;
            },
            [] { return std::string("JPEGBYTES"); }, nullptr,
            [&](const std::string& address) {
                return decided ? (kind(address) == "file" ? c.file : c.mailto) : IOsRun::url_opening;
            },
            [&](const std::string& title, const std::string& text) {
                alerts.push_back(title + ": " + text);
            });
        mail.OpenBlankMailView();
        // Seconds later, frame after frame.
        decided = true;
        for (int frame = 0; frame < 3; ++frame)
            mail.Update();
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(mail.IsSubscriptionEmailSend(), c.sent);
        if (!c.said) {
            EXPECT_TRUE(alerts.empty()) << alerts.front();
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u) << "said once";
        EXPECT_EQ(alerts[0],
            "Mail not sent: No mail program could open this mail.\nIt is kept in "
                + folder.file("mail/tell_a_friend.eml"));
    }
}

TEST(MailComposer, AHeaderCannotBeSplitByAText)
{
    quarn::test::TempDir folder;
    CUserDefaults defaults("");
    CMailComposer mail(
        { true, true, "a@b.example\r\nBcc: c@d.example" }, defaults, folder.path(),
        [](const char* alias) {
            return std::string(alias) == "Subscription Subject" ? "Hi\r\nBcc: e@f" : "x";
        },
        nullptr);
    mail.OpenMailViewForSubscription();
    const std::string message = folder.read("mail/subscription.eml");
    EXPECT_EQ(message.find("\r\nBcc:"), std::string::npos) << message;
}

} // namespace
