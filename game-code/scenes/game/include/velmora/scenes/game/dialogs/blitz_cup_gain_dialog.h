#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <memory>
#include <string>

namespace quarn {
class CGuiEmitter;
class CGuiPageControl;
} // namespace quarn

// A blitz cup won: once open, particles and a sound start, and the cup itself
// opens "cup_delay" seconds later; every opening plays it again. "ID_OK" reports 2.
class CBlitzCupGainDialog : public quarn::CGuiDialogEx {
public:
    CBlitzCupGainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzCupGainDialog() override;

    using CGuiDialogEx::Open;
    // Opens on the page of the cup; an id without a page keeps the page shown.
    void Open(const std::string& cup);
    const std::string& GetCup() const { return _cup; }

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    // The cup of the page shown, or empty.
    std::shared_ptr<quarn::AWidget> Cup() const;

    std::string _cup;
    std::shared_ptr<quarn::CGuiPageControl> _cups;
    std::shared_ptr<quarn::CGuiEmitter> _emitter;
    bool _cup_started = false;
    quarn::core::delay_timer<quarn::app_time> _cup_timer;
    std::string _cup_sound;
    float _cup_delay;
};
