#pragma once

#include "quarn/gui/gui_dialog.h"

#include <memory>

class CScreenFader;

// A dialog that opens by clearing a full-screen cover from black and closes by
// darkening it to black again; it stays opening or closing until the cover has
// finished.
class CTopFadeDialog : public quarn::CGuiDialog {
public:
    CTopFadeDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTopFadeDialog() override;

    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }

protected:
    bool DoOpening() override;
    bool DoClosing() override;
    bool DoUpdate(float dt) override;

private:
    std::shared_ptr<CScreenFader> _fader;
};
