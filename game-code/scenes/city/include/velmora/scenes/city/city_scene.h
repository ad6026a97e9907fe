#pragma once

#include "quarn/gui/scene.h"
#include "quarn/systems/observer.h"
#include "velmora/widgets/scene_state_ex.h"

#include <cstdint>
#include <memory>

namespace quarn {
class CLabel;
} // namespace quarn
class CCommonCity;
class CScreenFader;

// The city view over the whole screen with a blinking invitation to tap: a
// press on a construction shows its info, a press elsewhere leaves. Entries: 1
// from the menu or the shop (no fade), 2 from the game, 3 the best city from
// the menu. Exit codes: 1 after entry 1, 2 after the faded entries.
class CCityScene : public quarn::AScene, public quarn::AObserver {
public:
    enum StateType : int { cs_none = 0, cs_cross = 1, cs_viewing = 2 };
    using StateRecord = CSceneStateEx<CCityScene, StateType, cs_cross>;

    static constexpr std::int32_t k_entry_plain = 1;
    static constexpr std::int32_t k_entry_faded = 2;
    static constexpr std::int32_t k_entry_best_city = 3;
    static constexpr std::int32_t k_exit_plain = 1;
    static constexpr std::int32_t k_exit_faded = 2;
    // An entry the scene cannot leave from goes back to the menu.
    static constexpr std::int32_t k_exit_refused = 1;
    static constexpr int k_event_press = 500;

    static CCityScene* Create(const std::shared_ptr<CCommonCity>& city);
    explicit CCityScene(const std::shared_ptr<CCommonCity>& city);
    ~CCityScene() override;

    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;
    bool ProcessMouse(float dt) override;

    StateType GetState() const { return _state.GetState(); }
    const std::shared_ptr<quarn::CLabel>& GetClickLabel() const { return _click_label; }
    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }

    void CrossEnter();
    void CrossEnterWithFade();
    void CrossExit();
    void CrossExitWithFade();
    // An entry no crossing can leave from ends the visit in its first frame.
    void CrossRefuse();

protected:
    bool DoInit() override;
    void DoDestroy() override { }
    void DoPreRun() override;
    void DoPostRun() override;
    void DoPressMainButton() override;
    void DoReleaseOtherButton() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    void ShowLabel(bool show);

    StateRecord _state { this };
    std::shared_ptr<CCommonCity> _city;
    std::shared_ptr<CScreenFader> _fader;
    std::shared_ptr<quarn::CLabel> _click_label;
    bool _label_shown = false;
};
