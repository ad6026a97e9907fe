#pragma once

#include <cstdio>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn::test {

// Runs body in a child process that ends with _exit: 0 when body answers
// true. No destructor and no exit handler of this process runs there.
template <class Body> pid_t RunInChild(Body body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    return child;
}

// The child's exit code; -1 when it did not exit by itself (or is no child).
inline int WaitForChild(pid_t child)
{
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace quarn::test
