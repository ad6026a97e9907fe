#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/systems/observer.h"
#include "velmora/widgets/sound_theme.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CGuiLabel;
class CGuiPageControl;
} // namespace quarn

// The tourney mode's menu: the levels as buttons on pages ("ID_LEVELS"), each
// slot locked or open with the medal the player holds, one cup for the page
// (its worst medal), and an upgrade burst when the level last played earned a
// better medal or its page a better cup. Hovering a slot fades in that level's
// times; the records table ranks every player by medals. A level click reports
// 4 (with the level and the player's best time on it), "ID_BACK" 1.
class CTourneyDialog : public quarn::CGuiDialog, public quarn::AObserver {
public:
    // Slots examined on a page; layouts hold at most eight level buttons.
    static constexpr std::uint32_t MaxLevelsPerPage = 10;

    using Labels = std::vector<std::shared_ptr<quarn::CGuiLabel>>;

    enum AppearType : int {
        ShowLevelInfo = 0,
        HideLevelInfo = 1,
        ShowSelectPrompt = 2,
        HideSelectPrompt = 3
    };

    // A group's fade in or out; a stopped timer means finished.
    struct LabelGroupAlphaEffect {
        // Ignored while running; a fade-out always starts from full opacity.
        void Start(
            float delay, float speed, bool appear, const std::shared_ptr<Labels>& labels, std::uint32_t tag);
        void Update(float dt);

        quarn::core::elapse_timer<quarn::app_time> _timer;
        std::uint32_t _delay_ms = 0;
        float _alpha = 0.0f;
        float _speed = 0.0f;
        std::uint32_t _tag = 0;
        std::shared_ptr<Labels> _labels;
    };

    explicit CTourneyDialog(const quarn::CXmlNode& node);
    ~CTourneyDialog() override;

    // Refreshes the slots of the page shown and its cup, and finds the upgrades.
    void UpdateButtonsState();
    // Opens (or closes) the slot's image of a medal 0..2; medal 3 does nothing.
    void ShowMedal(std::uint32_t slot, std::uint32_t medal, bool show);
    // Starts the upgrades found at opening; the menu calls it once the screen has faded in.
    void StartUpgradingEffects();
    void UpdateRecordsTable();

    std::uint32_t GetSelectedLevel() const { return _selected_level; }
    float GetSelectedLevelBestTime() const { return _selected_level_best_time; }
    bool IsMedalUpgradePending() const { return _medal_upgrade_pending; }
    bool IsCupUpgradePending() const { return _cup_upgrade_pending; }
    bool IsMedalAppearing() const { return _medal_timer.is_running(); }
    bool IsCupAppearing() const { return _cup_timer.is_running(); }
    const std::vector<LabelGroupAlphaEffect>& GetLabelEffects() const { return _label_effects; }
    const CSoundTheme& GetTheme() const { return _sound_theme; }

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnControlDown(quarn::CGuiControl* control) override;
    void OnControlUp(quarn::CGuiControl* control) override;
    void OnControlMouseEnter(quarn::CGuiControl* control) override;
    void OnControlMouseLeave(quarn::CGuiControl* control) override;
    // The debug keys: 61 opens every level (and back), 62 replays the upgrades.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    void AddInfoGroup(const char* id, bool close_labels);
    // Starts or turns the fade of the group the type, level and slot suffix
    // name; the level becomes -1 for the prompt and a locked level.
    std::string AppearInfo(std::uint32_t& level, const std::string& suffix, AppearType type);
    // The level of a slot's glyph or of the area over a locked one, -1 for
    // none; suffix becomes the slot's two digits.
    std::uint32_t HoveredLevel(const quarn::CGuiControl* control, std::string& suffix) const;
    void SetTimeLabel(const std::shared_ptr<quarn::CGuiDialog>& page, const std::string& id, float seconds);
    void SetRecordMedalsCount(
        quarn::CGuiDialog& page, std::uint32_t row, std::uint32_t count, std::uint32_t kind, bool filled);
    void SetGroupAlpha(const char* id, std::uint32_t alpha);
    void CloseSlotHighlights();
    void HideSlot(std::uint32_t slot);
    std::string GlyphId(std::uint32_t slot) const;

    CSoundTheme _sound_theme;
    quarn::AWidgetContainer* _info_box = nullptr;
    std::shared_ptr<quarn::CGuiPageControl> _levels;
    std::uint32_t _selected_level = static_cast<std::uint32_t>(-1);
    float _selected_level_best_time = -1.0f;
    std::map<std::string, std::shared_ptr<Labels>> _info_groups;
    std::vector<LabelGroupAlphaEffect> _label_effects;
    quarn::core::elapse_timer<quarn::app_time> _medal_timer;
    std::uint32_t _medal_delay_ms = 0;
    quarn::core::elapse_timer<quarn::app_time> _cup_timer;
    std::uint32_t _cup_delay_ms = 0;
    bool _medal_upgrade_pending = false;
    std::uint32_t _medal_upgrade_slot = static_cast<std::uint32_t>(-1);
    std::uint32_t _medal_upgrade_old = 3;
    std::uint32_t _medal_upgrade_new = 3;
    bool _cup_upgrade_pending = false;
    std::uint32_t _cup_upgrade_old = 3;
    std::uint32_t _cup_upgrade_new = 3;
    float _info_appear_delay = 0.0f;
    float _info_appear_speed = 100.0f;
    float _info_disappear_delay = 0.0f;
    float _info_disappear_speed = 150.0f;
    float _medal_appear_delay = 0.5f;
    quarn::core::vector2f _emitter_gold_offset;
    quarn::core::vector2f _emitter_silver_offset;
    quarn::core::vector2f _emitter_bronze_offset;
    std::string _medal_sound;
    float _cup_appear_delay = 0.5f;
    std::string _cup_sound;
    bool _debug_all_levels_avail = false;
};
