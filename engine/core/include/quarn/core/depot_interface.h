#pragma once

namespace quarn {

// The handle through which everybody reaches a data table: the address of its
// holder's instance slot (depot_provider), so one handle stays valid across the
// table's creation and destruction. Handles are made while statics are
// initialised and never change. Code that may run while the table is absent
// tests avail() first.
template <class T> class depot_interface {
public:
    constexpr explicit depot_interface(T* const* slot) noexcept
        : _slot(slot)
    {
    }

    // The table exists.
    bool avail() const noexcept { return *_slot != nullptr; }
    T* get() const noexcept { return *_slot; }
    T* operator->() const noexcept { return *_slot; }
    T& operator*() const noexcept { return **_slot; }

private:
    T* const* _slot;
};

} // namespace quarn
