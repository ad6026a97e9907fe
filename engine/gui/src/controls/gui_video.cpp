#include "quarn/gui/gui_video.h"

#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

CGuiVideo::CGuiVideo(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_pointer)
    , _video(node.GetAttrAsString("video", ""))
{
    DesignModeInit(&node);
}

CGuiVideo::CGuiVideo(const CGuiVideo& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiVideo>(other)
    , _video(other._video)
{
}

CGuiVideo::~CGuiVideo()
{
    StopOwn();
}

void CGuiVideo::Play()
{
    if (!os::ios.available())
        return;
    os::ios->PlayVideo(GetId().c_str(), _video.c_str(), GetLeft(), GetTop(), GetWidth(), GetHeight());
    _started = true;
}

void CGuiVideo::Play(const std::string& file)
{
    if (os::ios.available() && os::ios->IsVideoPlaying(GetId().c_str()))
        os::ios->StopVideo(GetId().c_str());
    _video = file;
    Play();
}

void CGuiVideo::StopOwn()
{
    if (!_started)
        return;
    _started = false;
    if (os::ios.available() && os::ios->IsVideoPlaying(GetId().c_str()))
        os::ios->StopVideo(GetId().c_str());
}

void CGuiVideo::DoClose()
{
    StopOwn();
}

void CGuiVideo::DoPressMainButton()
{
    ReportDown();
}

void CGuiVideo::DoReleaseMainButton()
{
    ReportUpAndClick();
}

void CGuiVideo::DoPressOtherButton()
{
    ReportDownAux();
}

void CGuiVideo::DoReleaseOtherButton()
{
    ReportUpAndClickAux();
}

std::shared_ptr<AWidget> CGuiVideo::DoClone() const
{
    return std::make_shared<CGuiVideo>(*this);
}

std::string CGuiVideo::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("video", node, "video");
}

} // namespace quarn
