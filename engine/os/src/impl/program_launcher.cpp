#include "program_launcher.h"

#include "quarn/os/impl/os_services_provider.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn::os_impl {

namespace {

// The executable file a program name stands for: the name itself when it holds a
// '/', else the first match on PATH; empty when there is none.
std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry would mean the working directory, which holds content, not programs.
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs the program in a grandchild so that nobody has to reap it: the middle child
// forks and exits at once, and only the middle child is waited for.
bool LaunchDetached(const std::vector<std::string>& arguments)
{
    const std::string program = FindProgram(arguments.front());
    if (program.empty())
        return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t middle = fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        // Only async-signal-safe calls between fork and exec: other threads of the
        // parent may hold locks that no longer have an owner here.
        const pid_t child = fork();
        if (child == 0) {
            setsid();
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const int null_input = open("/dev/null", O_RDONLY);
            if (null_input >= 0) {
                dup2(null_input, STDIN_FILENO);
                if (null_input != STDIN_FILENO)
                    close(null_input);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        _exit(child < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

program_launcher g_launcher = nullptr;

} // namespace

program_launcher SetProgramLauncher(program_launcher launcher)
{
    const program_launcher previous = g_launcher;
    g_launcher = launcher;
    return previous;
}

bool LaunchProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    return g_launcher ? g_launcher(arguments) : LaunchDetached(arguments);
}

} // namespace quarn::os_impl
