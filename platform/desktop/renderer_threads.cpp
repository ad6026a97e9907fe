#include "renderer_threads.h"

#include <cstdlib>
#include <utility>

namespace quarn::desktop {

namespace {

constexpr const char* k_threads_variable = "LP_NUM_THREADS";

} // namespace

CRendererThreads::CRendererThreads(std::string count, bool chosen)
    : _count(std::move(count))
    , _chosen(chosen)
{
}

CRendererThreads CRendererThreads::Choose()
{
    // Empty names no count (Mesa reads it as unset).
    const char* set = std::getenv(k_threads_variable);
    if (set && *set)
        return CRendererThreads(set, false);
    setenv(k_threads_variable, k_count, 1);
    return CRendererThreads(k_count, true);
}

std::string CRendererThreads::Describe() const
{
    return std::string("Software rasteriser threads: ") + k_threads_variable + "=" + _count
        + (_chosen ? " (the game's choice)" : " (kept from the environment)");
}

} // namespace quarn::desktop
