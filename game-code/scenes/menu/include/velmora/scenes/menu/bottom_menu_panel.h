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
// opening fades the lock away with a burst and a sound after a delay. While the
// pointer is over a locked button or its padlock, the padlock's hint says what
// opens it. Under the "vlm1" rules the locks are left as loaded.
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
    // The padlocks' hints follow the pointer over the locked buttons, not the
    // hold; other controls show theirs as any dialog does.
    void OnControlMouseHold(quarn::CGuiControl* control) override;
    void OnControlMouseLeave(quarn::CGuiControl* control) override;
    // A padlock's hint names what opens its mode: the adventure levels its
    // rule asks for and those won so far.
    void OnShowGuiHint(const std::string& control_id, std::shared_ptr<quarn::CGuiDialogEx> hint) override;

    // The padlock whose reason shows; null for none.
    const quarn::CGuiImage* GetHintedLock() const;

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
        std::string mode; // the id the rules open it by
        quarn::core::elapse_timer<quarn::app_time> timer;
        std::uint32_t wait = 0;
        bool fading = false;
    };

    void UpdateLockedButtonsState();
    static void Refresh(Lock& lock, bool open);
    void Unlock(Lock& lock) const;
    void Appear(Lock& lock) const;
    static bool IsLocked(const Lock& lock);
    bool IsLockImage(const quarn::CGuiControl* control) const;
    // The locked mode under the pointer, when the pointer is over this panel.
    const Lock* LockUnderPointer() const;

    Lock _tourney;
    Lock _blitz;
    float _disappear_time = 0.0f;
    float _delay = 0.0f;
    const Lock* _hinted = nullptr;
    std::shared_ptr<quarn::AWidget> _subscription;
};
