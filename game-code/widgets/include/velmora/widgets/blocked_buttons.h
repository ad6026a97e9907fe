#pragma once

#include "quarn/core/noncopyable.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace quarn {
class AWidget;
class AWidgetContainer;
} // namespace quarn

// The buttons of some panels shown as blocked while a box that leaves them in
// sight stops their clicks: each push button that was enabled takes its
// disabled look, and no hover light or press, until the block lifts, which
// enables exactly the buttons it disabled (one enabled meanwhile stays so). A
// bare glyph (the frame over a shop slot that shows its help while held) has
// no blocked look of its own and is left as it is.
class CBlockedButtons : public quarn::core::noncopyable {
public:
    CBlockedButtons() = default;
    // Lifts the block.
    ~CBlockedButtons();

    // Disables the enabled push buttons anywhere under the panels (their pages
    // included); null panels are skipped. Nothing while already blocked.
    void Block(std::initializer_list<quarn::AWidgetContainer*> panels);
    // Enables the buttons the block disabled that still live; nothing while
    // not blocked.
    void Lift();
    bool IsBlocked() const { return _blocked; }

private:
    void Collect(quarn::AWidgetContainer& container);

    std::vector<std::weak_ptr<quarn::AWidget>> _buttons;
    bool _blocked = false;
};
