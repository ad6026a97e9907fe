#pragma once

#include "quarn/core/geometry.h"

#include <memory>
#include <string>

namespace quarn {
class CLabel;
}

namespace quarn::engine_impl {

// The design-mode information about the widget under the pointer: the widgets
// hand it over during a frame, and it is drawn once, near the pointer and kept
// inside the world, at the end of that frame.
class CWidgetInfo {
public:
    // style: alias of the locale cache's label style whose font the text uses.
    explicit CWidgetInfo(const std::string& style);

    // Keeps the text for the end of the current frame.
    void Show(const std::string& id, const core::point2<float>& position, const std::string& info);
    // Draws the kept text, if any, and forgets it.
    void Draw();

    // The label, for inspection; null when it could not be made.
    const CLabel* GetLabel() const { return _info_label.get(); }

private:
    core::point2<float> _info_position;
    std::string _info_text;
    std::string _info_id;
    std::shared_ptr<CLabel> _info_label;
};

} // namespace quarn::engine_impl
