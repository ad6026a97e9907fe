#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <string>

// The demonstration's dialog: one control of every engine kind from XML, wired
// together. The slider drives the progress bar and its percentage, the star adds
// coins to the indicator, the option buttons choose how the indicator shows them,
// the check box stops and starts the sparkles, the lock button locks the slider,
// the arrow turns the page, the play button plays the video control's clip with
// a Skip button over it, OK or Space closes the dialog.
class CDemoDialog : public quarn::CGuiDialogEx {
public:
    // The named value the indicator shows; made before the dialog.
    static constexpr const char* coins_value = "demo_coins";
    static void CreateValues();

    explicit CDemoDialog(const quarn::CXmlNode& node);

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnButtonLock(quarn::AGuiBaseButton* button) override;
    void OnButtonUnlock(quarn::AGuiBaseButton* button) override;
    void OnTrackBarChange(quarn::CGuiTrackBar* bar) override;
    void OnCheckBoxChange(quarn::CGuiCheckBox* box) override;
    void OnButtonGroupSelectItem(
        quarn::CGuiButtonGroup* group, unsigned long key, const std::string& caption) override;

protected:
    void DoUseKeys() override;

private:
    void EnableSlider(bool enable);
    void PlayClip();
};
