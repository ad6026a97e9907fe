#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CGuiControl;
class CGuiEmitter;
class CGuiImage;
} // namespace quarn

// The strip at the bottom of the main menu: the mode buttons (adventure 4,
// tourney 5, blitz 6), the options (7), help (8) and other games (9), the
// tell-a-friend mail and the newsletter subscription. The tourney and blitz
// buttons stay locked until the player's shown flags open them; the first
// opening fades the lock away with a burst and a sound after a delay. Under the
// "vlm1" rules the locks are left as loaded.
class CBottomMenuPanel : public quarn::CGuiDialogEx {
public:
    CBottomMenuPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBottomMenuPanel() override;

    void ApplyUser();
    void AppearTourneyButton();
    void AppearBlitzButton();
    void UpdateMoreGamesButtonRibbon();

    bool HasSubscriptionButton() const { return _subscription != nullptr; }

    void OnControlClick(quarn::CGuiControl* control) override;
    // The tourney lock's hint shows the adventure score.
    void OnShowGuiHint(const std::string& control_id, std::shared_ptr<quarn::CGuiDialogEx> hint) override;

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    // One locked mode button with its lock, its burst and its unlock.
    struct Lock {
        std::shared_ptr<quarn::CGuiControl> button;
        std::shared_ptr<quarn::CGuiImage> image;
        std::shared_ptr<quarn::CGuiEmitter> emitter;
        std::string sound;
        quarn::core::elapse_timer<quarn::app_time> timer;
        std::uint32_t wait = 0;
        bool fading = false;
    };

    void UpdateLockedButtonsState();
    static void Refresh(Lock& lock, bool open);
    void Unlock(Lock& lock) const;
    void Appear(Lock& lock) const;

    Lock _tourney;
    Lock _blitz;
    float _disappear_time = 0.0f;
    float _delay = 0.0f;
    std::shared_ptr<quarn::AWidget> _subscription;
};
