#pragma once

#include <cstddef>

namespace quarn::test {

// The largest single heap allocation this thread makes while the watch lives, seen
// through the sanitizer's allocation hooks. Without a sanitizer nothing is seen
// and supported() is false. One watch at a time.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool supported();
    std::size_t largest() const;
};

} // namespace quarn::test
