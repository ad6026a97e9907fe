#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/widget.h"

#include <string>

namespace quarn {

// What design mode keeps of one widget, and the drag shared by all of them. Every
// widget owns one from its construction. While design mode is on, every widget
// can be focused and entered, draws a frame around its rectangle, and the widget
// under the pointer draws a cross and sends a line of information to the
// design-mode provider; a widget is dragged with the main button or moved with
// the arrow keys, and no widget's own input hooks run.
class AWidget::DesignModeImpl {
public:
    // The dragged widget's position and the pointer's when the drag began.
    static core::point2<float> start_widget_pos;
    static core::point2<float> start_mouse_pos;

    // The frame and the information are drawn and the design-mode hit test answers.
    bool shown = true;
    bool dragging = false;
    std::string description;
    // Brightness step of a focused widget's frame, and its direction.
    int pulse = 0;
    int pulse_step = 1;

    // Four lines around the rectangle (white when focused, pulsing; else green);
    // under the mouse also a dark fill and a cross at the position. Nothing while
    // hidden.
    void RenderFrame(const core::point2<float>& position, const core::rect2<float>& rect, bool focused,
        bool under_mouse, bool is_dragging);
    // "(x  y)  id|description |state", cut at 1023 characters, to the provider
    // when one is set; nothing while hidden.
    void RenderInfo(
        const core::point2<float>& position, const std::string& id, const std::string& state) const;
};

} // namespace quarn
