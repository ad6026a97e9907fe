#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quarn {
class AWidgetContainer;
}

namespace quarn::test {

// What a player sees to press on the screen now, found in the scene's widget
// tree: the centres of the open, enabled controls that take the pointer (under
// a modal widget only those inside it), and whether a modal dialog stands
// open, waiting for the player.
class ScreenTargets {
public:
    struct Point {
        int x = 0;
        int y = 0;
        std::string id; // the control's id in the scene's XML
    };

    explicit ScreenTargets(const AWidgetContainer& scene);
    // A modal dialog stands open in the container, waiting for the player.
    static bool DialogWaits(const AWidgetContainer& container);

    // The buttons (push controls) first, then the other controls.
    const std::vector<Point>& controls() const { return _controls; }
    std::size_t buttons() const { return _buttons; }
    bool dialog_open() const { return _dialog_open; }

private:
    void Collect(const AWidgetContainer& container);

    std::vector<Point> _controls;
    std::vector<Point> _others;
    bool _dialog_open = false;
    std::size_t _buttons = 0;
};

} // namespace quarn::test
