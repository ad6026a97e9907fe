#pragma once

#include "quarn/core/geometry.h"

#include <algorithm>

namespace quarn {

// The smallest rectangle covering every rectangle added; empty until the first.
class CRectUnion {
public:
    void Add(const core::rect2<float>& r)
    {
        if (!_any) {
            _rect = r;
            _any = true;
            return;
        }
        _rect.left = std::min(_rect.left, r.left);
        _rect.top = std::min(_rect.top, r.top);
        _rect.right = std::max(_rect.right, r.right);
        _rect.bottom = std::max(_rect.bottom, r.bottom);
    }
    bool IsEmpty() const { return !_any; }
    const core::rect2<float>& Get() const { return _rect; }

private:
    core::rect2<float> _rect;
    bool _any = false;
};

} // namespace quarn
