#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/core/param.h"

#include <cstdint>
#include <string>

namespace quarn {

// A named value. Its updater (if any) recomputes it at most once per loop frame,
// when somebody reads it through Update. Updaters and readers use the fields directly.
class CGameValue : private core::noncopyable {
public:
    using updater = void (*)(CGameValue& value);

    // Change-mask bits an updater sets.
    static constexpr int changed_value = 1;
    static constexpr int changed_state = 4;

    CGameValue(std::string name, updater update, const core::param& value, const core::param& first,
        const core::param& second);
    virtual ~CGameValue() = default;

    // The change mask for the current loop frame; runs the updater on the first
    // call in a frame. Before the loop has counted a frame it answers 0.
    int Update();

    std::string _name;
    int _state = 0;
    core::param _param1;
    core::param _param2;
    core::param _value;
    int _changed = 0;
    std::uint32_t _frame = 0;
    updater _updater = nullptr;
};

} // namespace quarn
