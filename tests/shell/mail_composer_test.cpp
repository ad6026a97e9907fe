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
    bool opener_works;
    bool subscription_enabled;
    // The mailto addresses handed to the opener by a tell-a-friend mail and a
    // subscription mail.
    std::vector<std::string> opened;
    bool sent;
};

TEST(MailComposer, WritesTheMessageAndHandsItToTheMailClient)
{
    const std::string tell = "mailto:?subject=%3CTell%20Friend%20Subject%3E&body=%3CTell%20Friend%20Body%3E";
    const std::string subscribe
        = "mailto:news@vesk.example?subject=%3CSubscription%20Subject%3E&body=%3CEmail%20Body%3E";
    const MailCase cases[] = {
        { "first run, enabled", true, "news@vesk.example", "", true, true, { tell, subscribe }, true },
        { "the player declined once", true, "news@vesk.example", "0", true, false, { tell }, true },
        { "disabled in the settings", false, "news@vesk.example", "", true, false, { tell }, true },
        { "no mailbox shipped", true, "", "1", true, false, { tell }, true },
        { "no mail client", true, "news@vesk.example", "1", false, true, { tell, subscribe }, false },
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir folder;
        if (*c.stored)
            folder.write("user_defaults.txt", std::string("SubscriptionEnable=") + c.stored + "\n");
        CUserDefaults defaults(folder.file("user_defaults.txt"));
        std::vector<std::string> opened;
        CMailComposer mail(
            { c.enabled, true, c.address }, defaults, folder.path(), &Text, [&](const std::string& address) {
                opened.push_back(address);
                return c.opener_works;
            });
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
            "To: \r\nSubject: <Tell Friend Subject>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; "
            "charset=utf-8\r\n\r\n<Tell Friend Body>\r\n");
        EXPECT_EQ(!folder.read("mail/subscription.eml").empty(), c.subscription_enabled);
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
