#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <memory>

// A flourish of an epoch's completion or of the final buildings: the frame
// animations of its direct image children play from the first frame in which
// it is fully open until it closes. It has no result.
class CFanfareDialog : public quarn::CGuiDialogEx {
public:
    explicit CFanfareDialog(const quarn::CXmlNode& node);
    ~CFanfareDialog() override;

    bool IsPlaying() const { return _playing; }

protected:
    void DoOpen() override { }
    void DoClose() override;
    bool DoUpdate(float dt) override;

private:
    static void PlayFanfares(const std::shared_ptr<quarn::AWidget>& child);
    static void StopFanfares(const std::shared_ptr<quarn::AWidget>& child);

    bool _playing = false;
};
