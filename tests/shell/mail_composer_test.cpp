#include "base64.h"
#include "mail_composer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CMailComposer;
using quarn::desktop::CUserDefaults;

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
            [] { return std::string("JPEGBYTES"); });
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
            CMailComposer::Message("", "<Tell Friend Subject>", "<Tell Friend Body>", "JPEGBYTES"));
        EXPECT_EQ(!folder.read("mail/subscription.eml").empty(), c.subscription_enabled);
    }
}

// The HTML body shows the banner by its content id; both go in Base64.
TEST(MailComposer, TheMessageIsHtmlWithTheBannerBesideIt)
{
    const std::string message = CMailComposer::Message("a@b.example", "Hi", "Fish & <chips>", "\xff\xd8\xff");
    const std::string html
        = "<html><body><p>Fish &amp; &lt;chips&gt;</p><p><img src=\"cid:mail_big_banner\"></p>"
          "</body></html>";
    EXPECT_EQ(message,
        "To: a@b.example\r\nSubject: Hi\r\nMIME-Version: 1.0\r\nX-Unsent: 1\r\n"
        "Content-Type: multipart/related; type=\"text/html\"; boundary=\"velmora-mail-part\"\r\n\r\n"
        "--velmora-mail-part\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: "
        "base64\r\n\r\n"
            + quarn::desktop::Base64Encode(html.data(), html.size(), true)
            + "\r\n--velmora-mail-part\r\nContent-Type: image/jpeg; name=\"mail_big_banner.jpg\"\r\n"
              "Content-Transfer-Encoding: base64\r\nContent-ID: <mail_big_banner>\r\n"
              "Content-Disposition: inline; filename=\"mail_big_banner.jpg\"\r\n\r\n/9j/\r\n"
              "--velmora-mail-part--\r\n");
    // A subject beyond ASCII is an encoded word; without a banner the body stands alone.
    const std::string plain = CMailComposer::Message("", "Café", "x", "");
    EXPECT_NE(plain.find("Subject: =?utf-8?B?Q2Fmw6k=?=\r\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("multipart"), std::string::npos);
    EXPECT_EQ(plain.find("cid:"), std::string::npos);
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
