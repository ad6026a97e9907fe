#pragma once

// Runs of the desktop program itself for the program tests: started as a user
// starts it, headless or in a window on an X server of the test's own.
#include "default_signals.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quarn::test {

struct ProgramRun {
    int status = -1;
    // The program's peak resident memory (its own, not this test's).
    long peak_kb = 0;
    std::string output;
};

// The environment of this process with the ones the run sets replaced, then
// changed by the run's own: "NAME=value" sets one, a bare "NAME" removes it.
inline std::vector<std::string> ChildEnvironment(const TempDir& dir, const std::vector<std::string>& changes)
{
    std::vector<std::string> replaced
        = { "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "QUARN_WORK_DIR", "ASAN_OPTIONS", "LSAN_OPTIONS" };
    for (const std::string& change : changes)
        replaced.push_back(change.substr(0, change.find('=')));
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        bool keep = true;
        for (const std::string& name : replaced)
            keep = keep && std::strncmp(*entry, (name + "=").c_str(), name.size() + 1) != 0;
        if (keep)
            env.emplace_back(*entry);
    }
    const std::vector<std::string> own
        = { "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "QUARN_WORK_DIR=" + dir.path(),
              // In a sanitizer build the leak check runs without the tests' suppressions, as
              // a user would run the program. The allocator's quarantine of freed blocks is
              // kept small: at its usual 256 MB it fills over the first thousand frames and
              // would hide the program's own memory behind the sanitizer's. The leak check
              // reads the dynamic TLS blocks by a guess at glibc's layout that some heap
              // layouts defeat (its tracer then crashes at exit), so it leaves them out.
              "ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
              ":intercept_tls_get_addr=0" };
    for (const std::string& entry : own) {
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const std::string& change : changes)
            changed = changed || change.substr(0, change.find('=')) == name;
        if (!changed)
            env.push_back(entry);
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

// Starts the program with exactly these arguments and environment changes, its
// output in the folder under output (a file name), in the working directory cwd
// (empty: this one). The process, or -1 with the reason in run.output.
inline pid_t SpawnProgram(const TempDir& dir, const std::vector<std::string>& arguments,
    const std::vector<std::string>& env_changes, ProgramRun& run, const std::string& output,
    const std::string& cwd = "")
{
    const std::string program = std::string(quarn::test::TestBinDir()) + "/velmora";
    const std::string log = dir.file(output);
    std::vector<const char*> argv = { program.c_str() };
    for (const std::string& arg : arguments)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const std::vector<std::string> env = ChildEnvironment(dir, env_changes);
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // The signals the tests send start at their default, whatever this process
    // ignores (nohup ignores SIGHUP).
    const DefaultSignals sent { SIGTERM, SIGHUP };
    pid_t pid = 0;
    const int spawned = posix_spawn(
        &pid, program.c_str(), &actions, sent.get(), const_cast<char**>(argv.data()), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.output = std::string("cannot start ") + program + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

// Waits for a started program; its output from the folder's file.
inline void WaitForProgram(
    const TempDir& dir, pid_t pid, ProgramRun& run, const std::string& output = "output.txt")
{
    rusage usage {};
    if (pid > 0 && wait4(pid, &run.status, 0, &usage) == pid)
        run.peak_kb = usage.ru_maxrss;
    if (pid > 0)
        run.output = ReadDiskFile(dir.file(output));
}

// Whether a started program has ended; it is left for WaitForProgram to reap.
inline bool HasEnded(pid_t pid)
{
    siginfo_t info {};
    return pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0
        || info.si_pid == pid;
}

// Whether a started program ends within the limit; one still running then is
// killed (SIGKILL), so that the test's wait for it ends. It is left for
// WaitForProgram to reap.
inline bool EndsWithin(pid_t pid, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!HasEnded(pid) && std::chrono::steady_clock::now() < deadline)
        ::usleep(5 * 1000);
    if (HasEnded(pid))
        return true;
    ::kill(pid, SIGKILL);
    return false;
}

// Whether the log in the folder says the line within the limit, while the
// started program runs.
inline bool LogSaysWithin(
    const TempDir& dir, pid_t pid, const std::string& line, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (dir.read("Vesk/Velmora1/log.html").find(line) != std::string::npos)
            return true;
        if (HasEnded(pid) || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(5 * 1000);
    }
}

// The end of the program's output, where a crash or leak report stands.
inline std::string Tail(const std::string& output)
{
    constexpr std::size_t k_tail = 3000;
    return output.size() > k_tail ? output.substr(output.size() - k_tail) : output;
}

// An X server of the test's own (Xvfb on the first free display), ended with
// the object; no name when there is no Xvfb to start.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        // Xvfb writes its display's number to descriptor 3 once it takes connections.
        // It never resets as its last client leaves: a reset drops the connections
        // it took meanwhile, as many as a slow server took, where the tests count
        // the drops they make.
        const char* argv[] = { "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
            "640x480x24", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const DefaultSignals sent { SIGTERM };
        const int spawned
            = posix_spawnp(&_pid, "Xvfb", &actions, sent.get(), const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (spawned != 0) {
            _pid = 0;
            ::close(ready[0]);
            return;
        }
        std::string number;
        pollfd wait { ready[0], POLLIN, 0 };
        char c = 0;
        // A busy machine starts it slowly; one that cannot start it ends the read at once.
        while (::poll(&wait, 1, 60000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (!number.empty() && c == '\n')
            _name = ":" + number;
    }
    ~PrivateDisplay()
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGTERM);
        if (!EndsWithin(_pid, k_end_limit))
            ADD_FAILURE() << "Xvfb still running " << k_end_limit.count() << " s after SIGTERM; killed";
        ::waitpid(_pid, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return _name; }

    // Kills the server as a crash would, leaving its clients' connections dead;
    // the files it would have removed go too.
    void Kill()
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = 0;
        if (_name.empty())
            return;
        ::unlink(("/tmp/.X11-unix/X" + _name.substr(1)).c_str());
        ::unlink(("/tmp/.X" + _name.substr(1) + "-lock").c_str());
    }

private:
    static constexpr std::chrono::seconds k_end_limit { 30 };

    pid_t _pid = 0;
    std::string _name;
};

// The environment of a run in a window on the display, as a desktop with no
// environment named starts it, with its own changes after.
inline std::vector<std::string> WindowEnvironment(
    const PrivateDisplay& display, std::vector<std::string> changes)
{
    std::vector<std::string> env = { "DISPLAY=" + display.name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
        "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION" };
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

} // namespace quarn::test
