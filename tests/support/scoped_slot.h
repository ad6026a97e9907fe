#pragma once

#include "quarn/core/unique_interface.h"

namespace quarn::test {

// Fills a registry slot with a test double for the life of the object; the slot
// is emptied again afterwards.
template <class Layer, class I> class ScopedSlot {
public:
    ScopedSlot(const core::unique_interface<Layer, I>&, I* service)
    {
        core::unique_interface<Layer, I>::fill({ service, &_available });
    }
    ~ScopedSlot() { core::unique_interface<Layer, I>::empty(); }
    ScopedSlot(const ScopedSlot&) = delete;
    ScopedSlot& operator=(const ScopedSlot&) = delete;

private:
    bool _available = true;
};

} // namespace quarn::test
