#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <memory>

namespace quarn {
class CGuiCheckBox;
class CGuiTrackBar;
} // namespace quarn

// The menu's options: the music and sound volumes apply at every move of their
// bars, the custom cursor at every tick; the windowed mode waits until the
// dialog closes (switching the window under an open dialog would move it under
// the pointer). Logs in and out of the social network; "ID_BACK" reports 1,
// "ID_HELP" 4.
class COptionsDialog : public quarn::CGuiDialogEx {
public:
    COptionsDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~COptionsDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnTrackBarChange(quarn::CGuiTrackBar* bar) override;
    void OnCheckBoxChange(quarn::CGuiCheckBox* box) override;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdate(float dt) override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    bool _windowed_shown = false;

    std::shared_ptr<quarn::CGuiTrackBar> _music;
    std::shared_ptr<quarn::CGuiTrackBar> _sound;
    std::shared_ptr<quarn::CGuiCheckBox> _custom_cursor;
    std::shared_ptr<quarn::CGuiCheckBox> _windowed;
    std::shared_ptr<quarn::AWidget> _login;
    std::shared_ptr<quarn::AWidget> _logout;
};
