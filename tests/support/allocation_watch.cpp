#include "allocation_watch.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
#endif

namespace quarn::test {

namespace {

// Per thread, so that allocations of the driver's or the sound card's threads do not count.
thread_local bool t_watching = false;
thread_local std::size_t t_largest = 0;

[[maybe_unused]] void OnMalloc(const volatile void*, std::size_t size)
{
    if (t_watching && size > t_largest)
        t_largest = size;
}

[[maybe_unused]] void OnFree(const volatile void*)
{
}

bool Installed()
{
#if defined(__SANITIZE_ADDRESS__)
    // Hooks cannot be taken back; while no watch runs they only test a flag.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

AllocationWatch::AllocationWatch()
{
    t_largest = 0;
    t_watching = Installed();
}

AllocationWatch::~AllocationWatch()
{
    t_watching = false;
}

bool AllocationWatch::supported()
{
    return Installed();
}

std::size_t AllocationWatch::largest() const
{
    return t_largest;
}

} // namespace quarn::test
