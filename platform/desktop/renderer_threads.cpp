#include "renderer_threads.h"

#include <cstdlib>
#include <utility>

namespace quarn::desktop {

namespace {

constexpr const char* k_threads_variable = "LP_NUM_THREADS";

} // namespace

CRendererThreads::CRendererThreads(std::string count, bool chosen, bool was_empty)
    : _count(std::move(count))
    , _chosen(chosen)
    , _was_empty(was_empty)
{
}

CRendererThreads CRendererThreads::Choose()
{
    // Empty names no count (Mesa reads it as unset).
    const char* set = std::getenv(k_threads_variable);
    if (set && *set)
        return CRendererThreads(set, false, false);
    setenv(k_threads_variable, k_count, 1);
    return CRendererThreads(k_count, true, set != nullptr);
}

std::string CRendererThreads::Describe() const
{
    return std::string("Software rasteriser threads: ") + k_threads_variable + "=" + _count
        + (_chosen ? " (the game's choice)" : " (kept from the environment)");
}

void CRendererThreads::Release() const
{
    if (!_chosen)
        return;
    if (_was_empty)
        setenv(k_threads_variable, "", 1);
    else
        unsetenv(k_threads_variable);
}

} // namespace quarn::desktop
