#pragma once

#include <string>

namespace quarn::desktop {

// The thread count of Mesa's software rasteriser (llvmpipe, read from
// LP_NUM_THREADS when the GL library loads). By default it starts a thread a
// core, which triples the CPU a start costs and buys the game's frames nothing:
// they hold the frame cap drawn on the calling thread alone.
class CRendererThreads {
public:
    // The count the game chooses for the player.
    static constexpr const char* k_count = "0";

    // Sets LP_NUM_THREADS to the game's count unless the environment already
    // names one (a player's or developer's choice is kept). Called before SDL
    // loads the GL library.
    static CRendererThreads Choose();

    // The start's log line about the count: the game's or the one kept.
    std::string Describe() const;

    // Once the GL context exists (the rasteriser has read its count): puts the
    // environment back as it was, so that the programs the game starts (the
    // browser, the mail program) are not held to the game's count.
    void Release() const;

private:
    CRendererThreads(std::string count, bool chosen, bool was_empty);

    std::string _count;
    bool _chosen = false;
    bool _was_empty = false;
};

} // namespace quarn::desktop
