#include "renderer_threads.h"
#include "scoped_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::desktop::CRendererThreads;

// The game's count only where the environment names none; a count the user set
// stays, and the log line says which it is. Released, the environment is as it
// was before, for the programs the game starts.
TEST(RendererThreads, SetsTheGamesCountOnlyWhereNoneIsNamed)
{
    const struct {
        const char* before;
        const char* after;
        const char* said;
    } cases[] = {
        { nullptr, CRendererThreads::k_count, "(the game's choice)" },
        { "", CRendererThreads::k_count, "(the game's choice)" },
        { "4", "4", "(kept from the environment)" },
        { "0", "0", "(kept from the environment)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(unset)");
        const quarn::test::ScopedEnv env("LP_NUM_THREADS", c.before);
        const CRendererThreads threads = CRendererThreads::Choose();
        const std::string said = threads.Describe();
        const char* now = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.after);
        EXPECT_NE(said.find(std::string("LP_NUM_THREADS=") + c.after), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;

        threads.Release();
        const char* after_release = std::getenv("LP_NUM_THREADS");
        if (c.before)
            EXPECT_STREQ(after_release, c.before);
        else
            EXPECT_EQ(after_release, nullptr);
    }
}

} // namespace
