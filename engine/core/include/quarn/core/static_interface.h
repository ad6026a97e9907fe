#pragma once

namespace quarn::core {

struct static_interface_common {
    // The one flag every empty slot and absent service points at; always false.
    static inline constexpr bool no_availability = false;
};

// A service face as the registry and the managers hand it out: the interface
// pointer and the address of the flag that says whether the service still exists.
template <class I> struct static_interface {
    I* _interface = nullptr;
    const bool* _available = &static_interface_common::no_availability;

    I* operator->() const noexcept { return _interface; }
    I* get() const noexcept { return _interface; }
    bool available() const noexcept { return *_available; }
};

} // namespace quarn::core
