#pragma once

#include "quarn/kernel/window.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quarn::kernel_impl {

// An ordered list of plain callback functions answering bool. Calling it calls
// every function in order, even after one answered true, and answers true when
// any did; an empty list answers false. Duplicates are allowed.
template <class F> class GenericCallbackVector;

template <class... Args> class GenericCallbackVector<bool (*)(Args...)> {
public:
    using function = bool (*)(Args...);

    // A null function is ignored.
    void Add(function callback)
    {
        if (callback)
            _list.push_back(callback);
    }
    // Removes the first occurrence; a null function or one not listed changes nothing.
    void Off(function callback)
    {
        if (!callback)
            return;
        auto it = std::find(_list.begin(), _list.end(), callback);
        if (it != _list.end())
            _list.erase(it);
    }
    bool operator()(Args... args) const
    {
        bool any = false;
        // By index: a callback that appends must not invalidate the walk.
        for (std::size_t i = 0; i < _list.size(); ++i)
            any = _list[i](args...) || any;
        return any;
    }
    bool empty() const { return _list.empty(); }
    std::size_t size() const { return _list.size(); }

private:
    std::vector<function> _list;
};

using AppCallbackVector = GenericCallbackVector<AppCallback>;
using WndCallbackVector = GenericCallbackVector<WndCallback>;
using MouseCallbackVector = GenericCallbackVector<MouseCallback>;
using KeyboardCallbackVector = GenericCallbackVector<KeyboardCallback>;

} // namespace quarn::kernel_impl
