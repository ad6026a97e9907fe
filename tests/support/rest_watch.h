#pragma once

// Watches a run stepped at a fixed rate for what the engine's loop would show
// late. After a frame whose picture stood still the loop rests until input
// arrives or until the soonest due time asked for (quarn/core/frame_due.h), at
// most its longest rest. A picture that changes before then with no input in
// between is one a clock changed without asking: the loop would show it only
// when its rest ends.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

class RestWatch {
public:
    static constexpr std::uint32_t k_longest_rest_ms = 500;

    struct Late {
        std::uint32_t clock_ms = 0; // the frame whose picture changed
        std::uint32_t late_ms = 0; // how much later the loop would show it
        std::string where;
    };

    // After each frame: its clock, whether input reached it, whether its
    // picture changed, and the soonest due time asked for during it. where is
    // asked only for a late change.
    template <class Where>
    void Frame(std::uint32_t clock_ms, bool input, bool changed, std::uint32_t due_ms, Where&& where)
    {
        if (input)
            _resting = false;
        if (_resting && clock_ms < _rest_until) {
            if (!changed)
                return;
            // One frame's step is how late any frame may be.
            if (_rest_until - clock_ms > tolerance_ms)
                late.push_back({ clock_ms, _rest_until - clock_ms, where() });
            _resting = false;
            return;
        }
        _resting = !changed;
        if (_resting) {
            _rest_until = clock_ms + std::min(due_ms, k_longest_rest_ms);
            rests += _rest_until - clock_ms > tolerance_ms ? 1 : 0;
        }
    }

    std::uint32_t tolerance_ms = 17;
    std::vector<Late> late;
    // Rests longer than a frame: a run without any proves nothing.
    std::uint32_t rests = 0;

private:
    bool _resting = false;
    std::uint32_t _rest_until = 0;
};

} // namespace quarn::test
