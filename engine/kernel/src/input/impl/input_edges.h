#pragma once

#include <cstddef>
#include <utility>

namespace quarn::kernel_impl {

// The up and down of N buttons or keys as the frames see them: the state of the
// previous frame and of this one, whose difference is this frame's edge. A
// change that comes while the same button already changed this frame waits for
// a later frame, so a button that goes down and up between two frames is seen
// down in one frame and up in the next: no quick click or tap is lost.
template <std::size_t N> class CInputEdges {
public:
    bool IsPressed(std::size_t i) const { return !_was[i] && _is[i]; }
    bool IsReleased(std::size_t i) const { return _was[i] && !_is[i]; }
    bool IsHeld(std::size_t i) const { return _is[i]; }

    bool IsAnyPressed() const { return Any(&CInputEdges::IsPressed); }
    bool IsAnyReleased() const { return Any(&CInputEdges::IsReleased); }
    bool IsAnyHeld() const { return Any(&CInputEdges::IsHeld); }

    // An event: the button is down (true) or up now. A repeat of the latest
    // state changes nothing.
    void Change(std::size_t i, bool down)
    {
        if (_latest[i] == down)
            return;
        _latest[i] = down;
        if (_waiting[i] > 0 || _is[i] != _was[i]) {
            // Changes alternate, so dropping a pair keeps the final state right.
            _waiting[i] = _waiting[i] < max_waiting ? _waiting[i] + 1 : _waiting[i] - 1;
            return;
        }
        _is[i] = down;
    }

    // A faked state for this frame; no change waits any more.
    void Set(std::size_t i, bool was, bool is)
    {
        _was[i] = was;
        _is[i] = is;
        _latest[i] = is;
        _waiting[i] = 0;
        _again[i] = false;
    }

    // A button down in this frame is seen going down again in the next one; the
    // changes waiting then (the release of a quick click) come a frame later.
    void PressAgain(std::size_t i) { _again[i] = _is[i]; }

    // The end of a frame: this frame's states become the previous ones, and one
    // waiting change of each button becomes the next frame's edge.
    void Clear()
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (std::exchange(_again[i], false)) {
                _was[i] = false;
                continue;
            }
            _was[i] = _is[i];
            if (_waiting[i] > 0) {
                _is[i] = !_is[i];
                --_waiting[i];
            }
        }
    }

    // Everything up, no edges, nothing waiting.
    void Reset()
    {
        for (std::size_t i = 0; i < N; ++i)
            Set(i, false, false);
    }

private:
    // Changes one button may keep waiting; beyond that whole clicks are dropped.
    static constexpr unsigned char max_waiting = 16;

    bool Any(bool (CInputEdges::*test)(std::size_t) const) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if ((this->*test)(i))
                return true;
        }
        return false;
    }

    bool _was[N] = {};
    bool _is[N] = {};
    bool _latest[N] = {};
    unsigned char _waiting[N] = {};
    bool _again[N] = {};
};

} // namespace quarn::kernel_impl
