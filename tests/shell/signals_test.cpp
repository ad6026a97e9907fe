#include "child_process.h"
#include "signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A write to a pipe whose reader has gone fails with EPIPE rather than ending
// the program, so that Xlib can tell that its display went away; a program it
// starts meets SIGPIPE's default again. A SIGPIPE ignored at start stays
// ignored, for the program and what it starts.
TEST(Signals, AWriteToAGoneReaderFailsWhileStartedProgramsKeepTheDefault)
{
    const struct {
        const char* name;
        bool ignored_at_start;
    } cases[] = { { "the default at start", false }, { "ignored at start", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exit 1: the write ended otherwise; 2: the started shell did not meet SIGPIPE as it should.
        const pid_t child = quarn::test::RunInChild([&c] {
            if (c.ignored_at_start)
                std::signal(SIGPIPE, SIG_IGN);
            quarn::desktop::FailWritesToBrokenPipes();
            int ends[2];
            if (::pipe(ends) != 0)
                return false;
            ::close(ends[0]);
            errno = 0;
            if (::write(ends[1], "x", 1) != -1 || errno != EPIPE)
                return false;
            const int status = std::system("kill -PIPE $$");
            const bool died_of_it = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
            if (died_of_it == c.ignored_at_start)
                ::_exit(2);
            return true;
        });
        EXPECT_EQ(quarn::test::WaitForChild(child), 0);
    }
}

} // namespace
