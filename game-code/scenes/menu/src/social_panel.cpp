/*
 * Sends a click on one of two social buttons to the matching address from the layout's Settings
 * node and logs it as an event.
 */
#include "velmora/scenes/menu/social_panel.h"

#include "quarn/gui/gui_control.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "velmora/widgets/analytics_utils.h"

CSocialPanel::CSocialPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
    // An attribute that is missing leaves its address empty.
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    if (settings.IsValid()) {
        _facebook_url = settings.GetAttrAsString("facebook_url", "");
        _twitter_url = settings.GetAttrAsString("twitter_url", "");
    }
}

CSocialPanel::~CSocialPanel() = default;

void CSocialPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    const char* event = nullptr;
    const std::string* address = nullptr;
    if (id == "ID_FACEBOOK") {
        event = "facebook like";
        address = &_facebook_url;
    } else if (id == "ID_TWITTER") {
        event = "twitter follow";
        address = &_twitter_url;
    } else {
        // Leaving here keeps event and address non-null for the code below.
        return;
    }
    if (quarn::os::ios.available())
        quarn::os::ios->OpenUrlInWebView(address->c_str(), true);
    // Logged even where no iOS service was there to open the page.
    analytics_utils::LogEvent(event, analytics_utils::GetStdLogEventParams());
}
