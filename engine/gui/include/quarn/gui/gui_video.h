#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <memory>
#include <string>

namespace quarn {

// Where a video plays ("VIDEO"): the platform's player shows the file in a view
// over the game at the control's rectangle, under the control's id as its key.
// The control draws nothing and reports the pointer as an image does. A video it
// started stops when the control closes or goes away.
class CGuiVideo : public CGuiControl, public GuiControlCreator<CGuiVideo> {
public:
    CGuiVideo(const CXmlNode& node, IGuiEventReceiver* receiver);
    // The file copied; the copy has started nothing.
    CGuiVideo(const CGuiVideo& other);
    ~CGuiVideo() override;

    // Plays the control's file under its id.
    void Play();
    // Stops a video running under the id, then plays the file.
    void Play(const std::string& file);
    const std::string& GetVideo() const { return _video; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;

protected:
    bool DoContains(float, float) const override { return true; }
    bool DoMove(float&, float&) override { return true; }
    void DoClose() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoPressOtherButton() override;
    void DoReleaseOtherButton() override;
    bool DoUpdate(float) override { return true; }
    void DoRender() override { }
    std::shared_ptr<AWidget> DoClone() const override;

private:
    // Stops the video this control started, when it still runs.
    void StopOwn();

    std::string _video;
    bool _started = false;
};

} // namespace quarn
