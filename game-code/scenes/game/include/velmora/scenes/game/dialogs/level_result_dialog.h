#pragma once

#include "quarn/gui/gui_dialog_ex.h"

class LevelPlayStatistics;

// A dialog that shows the results of the level just played: its owner opens it
// with the level's statistics.
class CLevelResultDialog : public quarn::CGuiDialogEx {
public:
    CLevelResultDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CLevelResultDialog() override;

    using CGuiDialogEx::Open;
    // The statistics must outlive the dialog's showing.
    void Open(const LevelPlayStatistics& statistics);
    const LevelPlayStatistics* GetStatistics() const { return _statistics; }

private:
    const LevelPlayStatistics* _statistics = nullptr; // not owned
};
