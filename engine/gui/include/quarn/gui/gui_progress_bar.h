#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_progress_bar_desc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class AEmitter;
class CSprite;

// A value between a minimum and a maximum ("PROGRESSBAR"), shown as a fill
// clipped to the value (LINEAR) or one picture of a list (MULTI_IMAGE), moving
// toward a new value at the kind's fill speed, with an optional crest riding the
// edge, crest sizes and fill colours by stage. It takes no input.
class CGuiProgressBar : public CGuiControl, public GuiControlCreator<CGuiProgressBar> {
public:
    enum Flags : std::uint32_t { flag_value = 1, flag_range = 2 };

    CGuiProgressBar(const CXmlNode& node, IGuiEventReceiver* receiver);
    // A bar made in code (indicators build theirs so).
    CGuiProgressBar(const GuiProgressBarDesc* desc, float x, float y, float width, float height,
        unsigned int mouse_transparency);
    CGuiProgressBar(const CGuiProgressBar& other);
    ~CGuiProgressBar() override;

    void Init(const GuiProgressBarDesc* desc);
    std::shared_ptr<CGuiProgressBar> Clone() const;

    // A changed range marks the value and range for the next update, which also
    // puts the two in order. A range that is not a number is ignored; one that is
    // not finite, or too wide for a float, is logged and ignored.
    void SetMinMax(float min, float max);
    // Clamped into the range; jumps unless smooth and the kind has a fill speed. A
    // value equal to the one shown stops a running approach there. Not-a-number
    // values are ignored.
    void SetValue(float value, bool smooth);

    // Units a second toward a new value; 0 jumps. Below 0 or not finite counts as 0.
    void SetFillSpeed(float speed);
    float GetFillSpeed() const { return _desc.fill_speed; }
    float GetMin() const { return _min; }
    float GetMax() const { return _max; }
    float GetValue() const { return _value; }
    float GetTarget() const { return _target; }
    const std::vector<std::shared_ptr<CSprite>>& GetSprites() const { return _sprites; }
    const std::shared_ptr<CSprite>& GetCrestSprite() const { return _crest_sprite; }
    const std::shared_ptr<AEmitter>& GetCrestEmitter() const { return _crest_emitter; }
    std::uint32_t GetMultiIndex() const { return _multi_index; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    bool DoContains(float, float) const override { return false; }
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    void Layout(float dt);
    void UpdateAsLinear();
    void UpdateAsMultiImage();
    void UpdateColor(std::uint32_t color);
    void UpdateCrest(float dt);
    core::point2<float> GetCrestPoint() const;
    float Fraction() const { return (_value - _min) / (_max - _min); }

    GuiProgressBarDesc _desc;
    std::vector<std::shared_ptr<CSprite>> _sprites;
    std::shared_ptr<CSprite> _crest_sprite;
    std::shared_ptr<AEmitter> _crest_emitter;
    bool _horizontal = true;
    std::uint32_t _flags = 0;
    float _min = 0.0f;
    float _max = 100.0f;
    float _value = 0.0f;
    float _target = 0.0f;
    int _crest_size_percent = 0;
    std::map<int, core::size2<float>>::const_iterator _crest_size_stage;
    int _color_percent = 0;
    std::uint32_t _color = 0;
    core::rect2<float> _linear_tex_rect;
    core::size2<float> _linear_size;
    int _linear_frame = -1;
    std::uint32_t _multi_index = 0;
};

} // namespace quarn
