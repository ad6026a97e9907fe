#include "screen_targets.h"

#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/widget_container.h"

namespace quarn::test {

namespace {

// A point the control answers to, near the middle of where it does. A control
// drawn by its picture (a button's glyph) may keep no size of its own and hit
// only where the picture is: the search then spans a box from its corner.
bool PointOn(const AWidget& control, ScreenTargets::Point& at)
{
    constexpr float k_step = 6.0f;
    const bool sized = control.GetWidth() > 0.0f && control.GetHeight() > 0.0f;
    const float left = control.GetLeft();
    const float top = control.GetTop();
    const float width = sized ? control.GetWidth() : 320.0f;
    const float height = sized ? control.GetHeight() : 160.0f;
    if (sized && control.Contains(left + width / 2.0f, top + height / 2.0f)) {
        at.x = static_cast<int>(left + width / 2.0f);
        at.y = static_cast<int>(top + height / 2.0f);
        return true;
    }
    float sum_x = 0.0f;
    float sum_y = 0.0f;
    float hits = 0.0f;
    for (float y = top; y <= top + height; y += k_step) {
        for (float x = left; x <= left + width; x += k_step) {
            if (control.Contains(x, y)) {
                sum_x += x;
                sum_y += y;
                hits += 1.0f;
            }
        }
    }
    if (hits == 0.0f)
        return false;
    // The hit nearest the hits' middle, so that a ring-shaped picture still gets a hit.
    const float mid_x = sum_x / hits;
    const float mid_y = sum_y / hits;
    float best = -1.0f;
    for (float y = top; y <= top + height; y += k_step) {
        for (float x = left; x <= left + width; x += k_step) {
            const float distance = (x - mid_x) * (x - mid_x) + (y - mid_y) * (y - mid_y);
            if ((best < 0.0f || distance < best) && control.Contains(x, y)) {
                best = distance;
                at.x = static_cast<int>(x);
                at.y = static_cast<int>(y);
            }
        }
    }
    return true;
}

// The open, enabled children a player may reach: under a modal widget only it.
template <class Visit> void ForReachable(const AWidgetContainer& container, Visit visit)
{
    const AWidget* modal = container.GetModalWidget();
    for (const auto& child : container.GetWidgets()) {
        if (child && (!modal || child.get() == modal) && child->IsOpen() && child->IsEnabled())
            visit(*child);
    }
}

} // namespace

bool ScreenTargets::DialogWaits(const AWidgetContainer& container)
{
    bool waits = false;
    ForReachable(container, [&waits](const AWidget& child) {
        const auto* inner = dynamic_cast<const AWidgetContainer*>(&child);
        waits = waits
            || (inner
                && ((inner->IsModal() && dynamic_cast<const CGuiDialog*>(inner)) || DialogWaits(*inner)));
    });
    return waits;
}

ScreenTargets::ScreenTargets(const AWidgetContainer& scene)
    : _dialog_open(DialogWaits(scene))
{
    Collect(scene);
    _buttons = _controls.size();
    _controls.insert(_controls.end(), _others.begin(), _others.end());
}

void ScreenTargets::Collect(const AWidgetContainer& container)
{
    ForReachable(container, [this](const AWidget& child) {
        if (const auto* inner = dynamic_cast<const AWidgetContainer*>(&child)) {
            Collect(*inner);
            return;
        }
        Point at;
        if (!dynamic_cast<const CGuiControl*>(&child) || child.WantMouse() == mouse_input_none
            || !PointOn(child, at))
            return;
        at.id = child.GetId();
        if (dynamic_cast<const AGuiBaseButton*>(&child))
            _controls.push_back(at);
        else
            _others.push_back(at);
    });
}

} // namespace quarn::test
