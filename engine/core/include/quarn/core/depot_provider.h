#pragma once

#include "quarn/core/assert.h"

#include <new>
#include <utility>

// The holder of one data table of the game (rules, chips, the player...): one
// static object per table, whose instance slot the table's handle
// (quarn::depot_interface) points at. Create and Destroy are called by the
// table's own free functions; nothing else changes the slot.
template <class T> class depot_provider {
public:
    depot_provider() = default;
    // A table still alive at process exit is deleted here.
    ~depot_provider()
    {
        if (instance)
            Destroy();
    }
    depot_provider(const depot_provider&) = delete;
    depot_provider& operator=(const depot_provider&) = delete;

    // Makes the table from the arguments. The caller destroys an old table first.
    // When the allocation fails the slot is emptied and a level-0 assert ("fail
    // allocation") stops the program. When T's constructor throws, the memory is
    // released, the exception goes on and the slot keeps what it held.
    template <class... Args> void Create(Args&&... args)
    {
        T* made = new (std::nothrow) T(std::forward<Args>(args)...);
        if (!made) {
            instance = nullptr;
            QUARN_FAIL(quarn::core::assert_crash, "fail allocation");
            return;
        }
        instance = made;
    }

    // Deletes the table, if any, and empties the slot; harmless on an empty slot.
    // The slot is emptied first, so the table's destructor already sees it gone.
    void Destroy()
    {
        T* gone = instance;
        instance = nullptr;
        delete gone;
    }

    // The table; null while it does not exist.
    T* instance = nullptr;
};
