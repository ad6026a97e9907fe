#include "program_launcher.h"

#include "quarn/os/impl/os_services_provider.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// The arguments as exec takes them, ending in null; they live as long as arguments.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs the program in a grandchild so that nobody has to reap it: the middle child
// forks and exits at once, and only the middle child is waited for.
bool LaunchDetached(const std::vector<std::string>& arguments)
{
    const std::string program = FindProgram(arguments.front());
    if (program.empty())
        return false;
    std::vector<char*> argv = ArgumentVector(arguments);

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

watched_program LaunchWatchedProgram(const std::vector<std::string>& arguments)
{
    watched_program program;
    if (arguments.empty())
        return program;
    if (g_launcher) {
        program.started = g_launcher(arguments);
        return program;
    }
    const std::string path = FindProgram(arguments.front());
    if (path.empty())
        return program;
    std::vector<char*> argv = ArgumentVector(arguments);
    // posix_spawn, not fork: other threads may hold locks the child would inherit.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return program;
    program.started = true;
    program.pid = pid;
    return program;
}

bool EndOfWatchedProgram(pid_t pid, bool& succeeded)
{
    succeeded = false;
    int status = 0;
    pid_t ended = 0;
    do {
        ended = waitpid(pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return false;
    // Gone without a status (reaped elsewhere) counts as ended badly.
    succeeded = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

bool LaunchProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    return g_launcher ? g_launcher(arguments) : LaunchDetached(arguments);
}

} // namespace quarn::os_impl
