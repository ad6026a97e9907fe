#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/systems/observer.h"
#include "velmora/scenes/common/panels/alpha_pulser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CGuiButton;
class CGuiEmitter;
class CGuiImage;
class CGuiIndicator;
} // namespace quarn
class IBonusPanelOwner;

// The number of the bonus panel's slots: the bonuses 0 to 7.
inline constexpr std::uint32_t BgpBonusesCount = 8;

// The column of bonus slots beside the board. A slot shows its bonus's
// background while the bonus is available, its charge while it charges, and a
// button with a pulsing highlight once the charge is full; becoming ready plays
// a ring and a sound, records the gain and runs the rules' hook. A press on a
// ready button selects the bonus on the board; a press on the background of the
// selected bonus's slot cancels it. "BonusSequence" chooses which slot shows
// which bonus.
class CBonusGamePanel : public quarn::CGuiDialogEx, public quarn::AObserver {
public:
    CBonusGamePanel(const quarn::CXmlNode& node, IBonusPanelOwner* owner, quarn::IGuiEventReceiver* receiver);
    ~CBonusGamePanel() override;

    // The centre of the bonus's button; a bonus without a slot (the last chance)
    // aims at the middle of the slots.
    quarn::core::point2<float> GetBonusIndicatorCenter(std::uint32_t index) const;
    // The panel is open and shows the bonus's slot, where its button comes once
    // the bonus is ready.
    bool IsBonusOnScreen(std::uint32_t index) const;
    // The board used the bonus: its charge drops at the end of the next update.
    // An index without a slot is ignored.
    void ResetBonus(std::uint32_t index);
    void ResetBonusFinalize();

    // The slot (0-based) that shows the bonus; BgpBonusesCount for none.
    std::uint32_t GetSlotOfBonus(std::uint32_t index) const
    {
        return index < _slot_of_bonus.size() ? _slot_of_bonus[index] : BgpBonusesCount;
    }
    const CAlphaPulser& GetPulser() const { return _pulser; }

    void OnControlDown(quarn::CGuiControl* control) override;
    // Shows the held control's hint, in the adventure only.
    void OnControlMouseHold(quarn::CGuiControl* control) override;
    // The debug key event: keys 1 to 8 charge the bonus of that slot.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    struct Slot {
        std::shared_ptr<quarn::CGuiEmitter> ring;
        std::shared_ptr<quarn::CGuiIndicator> progress;
        std::shared_ptr<quarn::CGuiButton> button;
        std::shared_ptr<quarn::AWidget> back;
        std::shared_ptr<quarn::CGuiImage> highlight;
    };

    // Bonus b in slot "pos" - 1 of the b-th "Bonus"; a missing or broken
    // sequence gives bonus b in slot b.
    void ReadSequence(const quarn::CXmlNode& node);
    void UpdateSlot(std::uint32_t slot);
    static void ShowChargeAtOnce(quarn::CGuiIndicator& progress);

    IBonusPanelOwner* _owner;
    std::vector<bool> _ready;
    std::string _ready_sound;
    float _blink_period;
    int _bonus_to_reset = -1;
    CAlphaPulser _pulser;
    std::vector<std::uint32_t> _slot_of_bonus;
    std::array<std::uint32_t, BgpBonusesCount> _bonus_of_slot {};
    std::array<Slot, BgpBonusesCount> _slots;
};
