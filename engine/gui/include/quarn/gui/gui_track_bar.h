#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_track_bar_desc.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn {

class CGuiGlyph;
class CSprite;

// A slider over an integer range ("TRACKBAR"): a back (stretched or tiled), an
// optional fill up to the thumb, optional arrows and an optional thumb. The
// thumb is dragged, a press on the back jumps there and an arrow steps; every
// change of the value is reported before the thumb moves.
class CGuiTrackBar : public CGuiControl, public GuiControlCreator<CGuiTrackBar> {
public:
    CGuiTrackBar(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiTrackBar(const CGuiTrackBar& other);
    ~CGuiTrackBar() override;

    void Init(const GuiTrackBarDesc* desc, const CXmlNode& node);
    // Clamped into the range; a new value is reported, then shown.
    void SetValue(int value);
    int GetValue() const { return _value; }
    int GetMin() const { return _min; }
    int GetMax() const { return _max; }
    int GetStep() const { return _step; }
    // The value under a pointer coordinate along the bar (x, or y when vertical).
    int ValueAt(float coordinate) const;

    const std::vector<std::shared_ptr<CSprite>>& GetBack() const { return _back; }
    const std::vector<std::shared_ptr<CSprite>>& GetFill() const { return _fill; }
    const std::shared_ptr<CGuiGlyph>& GetThumb() const { return _thumb; }
    const std::shared_ptr<CGuiGlyph>& GetArrow(int which) const { return which == 0 ? _arrow1 : _arrow2; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    void DoEnterMouse() override;
    void DoLeaveMouse() override;
    void DoPressMainButton() override;
    void DoMoveMouse(const core::point2<float>& position, const core::vector2f& delta) override;
    void DoReleaseMainButton() override;
    void DoLoseLock() override;
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    void DoEnable() override;
    void DoDisable() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    void CreateBack(const GuiTrackBarDesc::Back& back);
    // One step down (-1) or up (1), clamped into the range.
    void StepBy(int direction);
    void UpdateThumb();
    void UpdateFilledBack();
    void UpdateHoverGlyph(const core::point2<float>& point);
    float ThumbLength() const;
    float Along(const core::point2<float>& point) const { return _horizontal ? point.x : point.y; }

    std::vector<std::shared_ptr<CSprite>> _back;
    std::vector<std::shared_ptr<CSprite>> _fill;
    std::shared_ptr<CGuiGlyph> _arrow1;
    std::shared_ptr<CGuiGlyph> _arrow2;
    std::shared_ptr<CGuiGlyph> _thumb;
    std::shared_ptr<CGuiGlyph> _hover_glyph;
    bool _pressed = false;
    std::shared_ptr<CGuiGlyph> _active_glyph;
    bool _horizontal = true;
    bool _tiled = false;
    float _track_length = 0.0f;
    float _track_start = 0.0f;
    int _min = 0;
    int _max = 100;
    int _value = 0;
    int _step = 1;
    core::rect2<float> _fill_tex_rect;
    core::size2<float> _fill_size;
};

} // namespace quarn
