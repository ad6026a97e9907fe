#pragma once

#include "quarn/core/static_interface.h"

namespace quarn::core {

// The registry slot of one interface in one layer. Callers that may run while the
// service is missing test available() first; ordinary code calls through directly.
template <class Layer, class I> class unique_interface {
public:
    static inline static_interface<I> _s_interface {};

    I* operator->() const noexcept { return _s_interface._interface; }
    I* get() const noexcept { return _s_interface._interface; }
    bool available() const noexcept { return *_s_interface._available; }
    const static_interface<I>& handle() const noexcept { return _s_interface; }

    // Filling and emptying belong to the layer that creates the service.
    static void fill(const static_interface<I>& face) noexcept { _s_interface = face; }
    static void empty() noexcept { _s_interface = static_interface<I> {}; }
};

} // namespace quarn::core
