#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_panel_desc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class CSprite;

// A resizable frame drawn from a panel kind ("PANEL"): a glass fill, four border
// strips repeated between four corner pieces, all cut from one texture. It takes
// no input and sends nothing. Opening plays the kind's open sound and, with
// "expand", grows the panel from its middle over six updates.
class CGuiPanel : public CGuiControl, public GuiControlCreator<CGuiPanel> {
public:
    // The kind named by "kind" from the GUI cache, else the node itself read as a
    // panel description (drawn untextured); then Init with "expand".
    CGuiPanel(const CXmlNode& node, IGuiEventReceiver* receiver);
    // A panel made in code at (x, y) of that size.
    CGuiPanel(const GuiPanelDesc* desc, float x, float y, float width, float height);
    CGuiPanel(const CGuiPanel& other);
    ~CGuiPanel() override;

    // The rectangles to draw in (seven growing ones with expand, else the widget's)
    // and the pieces of the first. A null kind logs "Panel '%s': kind not set.
    // Control ignored." and leaves the panel empty.
    void Init(const GuiPanelDesc* desc, bool expand);
    // Rebuilds the pieces for the rectangle (left, top, right, bottom).
    void CreatePanel(const core::rect2<float>& r);

    std::shared_ptr<CGuiPanel> Clone() const;
    const GuiPanelDesc& GetDesc() const { return _desc; }
    const std::vector<core::rect2<float>>& GetFrames() const { return _frames; }
    const std::vector<std::shared_ptr<CSprite>>& GetPieces() const { return _sprites; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;

protected:
    bool DoMove(float& x, float& y) override;
    void DoOpen() override;
    // One expand step per call.
    bool DoUpdate(float dt) override;
    void DoRender() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    void AddPiece(const core::rect2<float>& tex_rect, float x, float y, float width, float height, int flip);

    GuiPanelDesc _desc;
    std::vector<core::rect2<float>> _frames;
    std::uint32_t _frame = 0;
    std::vector<std::shared_ptr<CSprite>> _sprites;
};

} // namespace quarn
