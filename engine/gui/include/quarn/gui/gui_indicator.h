#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_indicator_desc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class CGameValue;
class CGuiProgressBar;
class CGuiWinder;
class CLabel;
class CSprite;

// One named value ("INDICATOR", "value") in one of the looks of its kind, chosen
// by the value's state number: its text (a label, or a winder counting toward
// new values), a progress bar and an icon. Only what the value reports changed is
// redrawn; a skipped frame redraws everything. It takes no input.
class CGuiIndicator : public CGuiControl, public GuiControlCreator<CGuiIndicator> {
public:
    // What one state shows.
    class State {
    public:
        // A blank state: no parts, nothing to draw.
        State() = default;
        State(const GuiIndicatorStateDesc& desc, float x, float y, unsigned int mouse_transparency);
        State(const State& other);
        State& operator=(const State&) = delete;
        virtual ~State();

        std::shared_ptr<State> Clone() const { return std::make_shared<State>(*this); }
        void GatherUpdates(int mask) { _updates |= static_cast<std::uint32_t>(mask); }
        void Update(const CGameValue* value, float dt);
        void Render();
        bool Contains(float x, float y, unsigned int threshold) const;
        void MoveBy(float dx, float dy);
        void PrecacheResources();
        void DiscardResources();
        // Ends the winding and the bar's approach at once.
        void FinishWinding();
        // The winder goes on from the number the other state's winder shows.
        void TakeCountFrom(const State& other);
        virtual core::rect2<float> DesignModeGetRect() const;

        const std::shared_ptr<CLabel>& GetLabel() const { return _label; }
        const std::shared_ptr<CGuiWinder>& GetWinder() const { return _winder; }
        const std::shared_ptr<CGuiProgressBar>& GetProgressBar() const { return _progress_bar; }
        const std::shared_ptr<CSprite>& GetIcon() const { return _icon; }
        bool IsHiddenByZero() const { return _is_zero && !_visible_when_zero; }

    private:
        std::shared_ptr<CSprite> _icon;
        std::shared_ptr<CLabel> _label;
        std::shared_ptr<CGuiWinder> _winder;
        std::shared_ptr<CGuiProgressBar> _progress_bar;
        std::uint32_t _updates = 0;
        bool _visible_when_zero = false;
        bool _is_zero = true;
    };

    CGuiIndicator(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiIndicator(const CGuiIndicator& other);
    ~CGuiIndicator() override;

    void Init(const GuiIndicatorDesc* desc, const CXmlNode& node);
    const std::vector<std::shared_ptr<State>>& GetStates() const { return _states; }
    const std::shared_ptr<State>& GetCurrentState() const { return _cur_state; }
    CGameValue* GetGameValue() const { return _game_value; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    std::shared_ptr<State> StateAt(int index) const;

    CGameValue* _game_value = nullptr;
    std::vector<std::shared_ptr<State>> _states;
    std::shared_ptr<State> _cur_state;
    std::uint32_t _last_frame = 0;
};

} // namespace quarn
