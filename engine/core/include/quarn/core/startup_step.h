#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/core/unique_interface.h"

#include <cstddef>

namespace quarn::core {

// Empties one registry slot; a start-up step lists the slots it fills as these.
using slot_emptier = void (*)() noexcept;

template <class Layer, class I> constexpr slot_emptier emptier_of(const unique_interface<Layer, I>&) noexcept
{
    return &unique_interface<Layer, I>::empty;
}

// The resource manager fills ten slots from its one provider.
inline constexpr std::size_t max_step_slots = 10;

// One step of a layer's staged start-up. A layer lists its steps in start-up
// order; its stage counter is the number of steps completed, so a step's
// number is its place in the list, counted from 1.
template <class Ini> struct startup_step {
    const char* name = "";
    // Makes the service and fills its slots. Null for a step whose service
    // comes with a later part of the engine: it still counts.
    void (*create)(Ini& ini) = nullptr;
    // Destroys the service; null when there is nothing to undo.
    void (*destroy)() = nullptr;
    // The slots the step fills, in filling order; emptied in reverse after destroy.
    slot_emptier slots[max_step_slots] = {};
    // A layer with a stage counter of its own: undone whenever shut-down passes
    // it, even after its create stopped halfway, since it knows how far it got.
    bool nested = false;
};

// The stage counter's value once the named step is done; 0 when no step has the name.
template <class Ini, std::size_t N>
constexpr int stage_after(const startup_step<Ini> (&steps)[N], const char* name)
{
    for (std::size_t i = 0; i < N; ++i) {
        const char* a = steps[i].name;
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b)
            return static_cast<int>(i + 1);
    }
    return 0;
}

// Told the name of each step with a create once it is done, in every layer's
// start-up (the desktop shell numbers the moments of its start by them).
using step_watch = void (*)(const char* name);
// Installs the watch; null removes it.
void set_step_watch(step_watch watch);
// Hands the name to the installed watch; without one nothing happens.
void step_done(const char* name);

// Runs every step's create in order; stage counts the steps completed. What a
// create throws passes through, leaving stage at the steps completed before it.
template <class Ini, std::size_t N>
void create_steps(const startup_step<Ini> (&steps)[N], Ini& ini, int& stage)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (steps[i].create)
            steps[i].create(ini);
        stage = static_cast<int>(i + 1);
        if (steps[i].create)
            step_done(steps[i].name);
    }
}

// Undoes, from the last step to the first, every step completed (and every
// nested one): its destroy, then its slots emptied in reverse. stage is read
// throughout and is 0 afterwards, so a second call does nothing.
template <class Ini, std::size_t N> void destroy_steps(const startup_step<Ini> (&steps)[N], int& stage)
{
    for (std::size_t i = N; i-- > 0;) {
        const startup_step<Ini>& step = steps[i];
        if (static_cast<int>(i) >= stage && !step.nested)
            continue;
        if (step.destroy)
            step.destroy();
        for (std::size_t s = max_step_slots; s-- > 0;) {
            if (step.slots[s])
                step.slots[s]();
        }
    }
    stage = 0;
}

// Destroys a service through its manager handle and forgets the handle.
template <class Manager> void destroy_manager(static_interface<Manager>& manager)
{
    if (manager.get())
        manager->Destroy();
    manager = {};
}

} // namespace quarn::core
