#pragma once

#include <cstddef>
#include <malloc.h>

// The sanitizer allocator's count of live heap bytes, where the tests run under it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace quarn::test {

// Live heap bytes of the whole process, every library's included: the sanitizer
// allocator's count under a sanitizer, glibc's otherwise.
inline std::size_t HeapInUse()
{
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace quarn::test
