// The program ended at each moment of its start, from its first step to the
// main menu, as a logout (SIGTERM), a closed terminal (SIGHUP) or a display
// that goes away ends it, over a save folder whose every file holds what no
// default holds: each file afterwards is as it was, or as the game writes it
// once it has read it.
#include "program_rig.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using quarn::test::PrivateDisplay;
using quarn::test::ProgramRun;
using quarn::test::ReadDiskFile;
using quarn::test::SpawnProgram;
using quarn::test::Tail;
using quarn::test::TempDir;
using quarn::test::WaitForProgram;
using quarn::test::WindowEnvironment;

using Files = std::map<std::string, std::string>;

constexpr const char* k_folder = "Vesk/Velmora1/";
// Waits long enough for a loaded machine, and said when they run out.
constexpr auto k_stop_deadline = std::chrono::seconds(180);
constexpr auto k_end_deadline = std::chrono::seconds(60);
// More steps than any start takes.
constexpr long k_most_steps = 400;

enum class End { terminate, hang_up, display_lost };

// How the test's messages name an end, and the name of its test.
struct EndNames {
    const char* said;
    const char* test;
};
constexpr EndNames k_end_names[]
    = { { "SIGTERM", "Terminated" }, { "SIGHUP", "HungUp" }, { "the display killed", "DisplayLost" } };

const char* Name(End end)
{
    return k_end_names[static_cast<int>(end)].said;
}

// A logout sends SIGTERM to a program in a window, a closed terminal SIGHUP to
// one started from it (headless here, as a terminal may start it).
bool InAWindow(End end)
{
    return end != End::hang_up;
}

// The folder as a player left it: options, players (written by the game after
// play), hiscores, trophy passwords, the shell's user defaults, a game centre
// record and a preferences section, none of them as any default has them.
Files SeededFiles()
{
    const std::string played
        = std::string(quarn::test::TestsSource()) + "/game/played/ida_ada_jose.stage5.xml";
    return {
        { "config.xml", R"(<?xml version="1.0"?>
<Config mus_vol="13" snd_vol="27" custom_cursor="0" windowed="1" />
)" },
        { "profiles.xml", ReadDiskFile(played) },
        { "profiles.xml.index", ReadDiskFile(played + ".index") },
        { "hiscores.xml", R"(<?xml version="1.0"?>
<Hiscores>
	<Adventure>
		<Level id="1" name="Ida" time="41.5" uuid="6513270e-269e-4d37-b2a7-4de452e6b438" />
	</Adventure>
	<Blitz>
		<Difficulty id="1">
			<User name="Ada" score="77000" n_wins="31" uuid="d23f0824-128b-4f33-8c5c-7fd0a6a3a450" />
		</Difficulty>
	</Blitz>
</Hiscores>
)" },
        { "trophy_passwords.xml", R"(<?xml version="1.0"?>
<TrophyPasswords>
	<Player uuid="9531985d-5d9d-49f8-9818-e811892f902b" profile="Ada" password="kept-secret" />
</TrophyPasswords>
)" },
        { "user_defaults.txt", "RateShow=0\nSubscriptionEnable=0\n" },
        { "game_centre.txt", "score velmora=4242\n" },
        { "preferences/progress.section", "the section as the player left it" },
    };
}

// Every file under the folder, by its path there.
Files FilesUnder(const std::string& folder)
{
    Files files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error))
            files[it->path().lexically_relative(folder).string()] = ReadDiskFile(it->path().string());
    }
    return files;
}

// One run of the program, ended at a step of its start.
struct StepRun {
    long step = 0;
    // It stopped at the step; false when its start ended first.
    bool stopped = false;
    // What the program said of the step (or of its start's end).
    std::string moment;
    ProgramRun run;
    // The display's name, for a run in a window.
    std::string display;
    Files files;
    // A wait that ran out, or a run that could not be made.
    std::string fault;
};

// The line of the output that holds the text, without its line end; empty for none.
std::string LineWith(const std::string& output, const std::string& text)
{
    const std::size_t at = output.find(text);
    if (at == std::string::npos)
        return {};
    const std::size_t before = output.rfind('\n', at);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    const std::size_t end = output.find('\n', at);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Starts the program over the seeded folder, waits for it to stop at the step
// (or to say that its start ended first), ends it as the end does and lets it
// go on, then waits for it to exit.
StepRun EndAtStep(End end, long step, const Files& seeded)
{
    StepRun result;
    result.step = step;
    TempDir dir;
    for (const auto& [name, bytes] : seeded)
        dir.write(k_folder + name, bytes);
    std::unique_ptr<PrivateDisplay> display;
    const std::string stop = "QUARN_STOP_AT_START_STEP=" + std::to_string(step);
    pid_t pid = -1;
    if (InAWindow(end)) {
        display = std::make_unique<PrivateDisplay>();
        if (display->name().empty()) {
            result.fault = "no Xvfb could be started";
            return result;
        }
        result.display = display->name();
        // SDL's session-bus connection, made where a display is named, is libdbus's to keep.
        dir.write("dbus.supp", "leak:libdbus-1.so\n");
        const std::string suppressions = "LSAN_OPTIONS=suppressions=" + dir.file("dbus.supp");
        pid = SpawnProgram(
            dir, {}, WindowEnvironment(*display, { stop, suppressions }), result.run, "output.txt");
    } else {
        pid = SpawnProgram(dir, { "--headless", "--frames", "1000000", "--frame-ms", "16" }, { stop },
            result.run, "output.txt");
    }
    if (pid <= 0) {
        result.fault = result.run.output;
        return result;
    }
    const auto stop_deadline = std::chrono::steady_clock::now() + k_stop_deadline;
    bool exited = false;
    for (;;) {
        siginfo_t info {};
        const bool changed
            = ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0
            && info.si_pid == pid;
        if (changed && info.si_code == CLD_STOPPED) {
            result.stopped = true;
            break;
        }
        if (changed) {
            exited = true;
            break;
        }
        const std::string output = dir.read("output.txt");
        if (output.find("Velmora: the start took ") != std::string::npos)
            break;
        if (std::chrono::steady_clock::now() > stop_deadline) {
            result.fault = "neither stopped at its step nor said that its start ended within "
                + std::to_string(k_stop_deadline.count()) + " s";
            break;
        }
        ::usleep(10 * 1000);
    }
    if (!exited && result.fault.empty()) {
        switch (end) {
        case End::terminate:
            ::kill(pid, SIGTERM);
            break;
        case End::hang_up:
            ::kill(pid, SIGHUP);
            break;
        case End::display_lost:
            display->Kill();
            break;
        }
        ::kill(pid, SIGCONT);
        const auto end_deadline = std::chrono::steady_clock::now() + k_end_deadline;
        while (!quarn::test::HasEnded(pid) && std::chrono::steady_clock::now() < end_deadline)
            ::usleep(10 * 1000);
        if (!quarn::test::HasEnded(pid))
            result.fault = std::string("still running ") + std::to_string(k_end_deadline.count())
                + " s after " + Name(end);
    } else if (exited) {
        result.fault = "ended before it stopped at its step";
    }
    if (!quarn::test::HasEnded(pid))
        ::kill(pid, SIGKILL);
    WaitForProgram(dir, pid, result.run);
    const std::string said = result.stopped ? "Velmora: stopped at start step " : "Velmora: the start took ";
    result.moment = LineWith(result.run.output, said);
    result.files = FilesUnder(dir.file(k_folder));
    return result;
}

// What is wrong with how the run ended; empty when nothing is.
std::string EndFault(End end, const StepRun& run)
{
    const int status = run.run.status;
    if (end == End::display_lost) {
        // Never killed by a write to the dead connection: the loss is told, naming the display.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            return "status " + std::to_string(status) + ", not exit 1";
        if (run.run.output.find("the display '" + run.display + "'") == std::string::npos)
            return "no message names the display " + run.display;
        return {};
    }
    // Before the program takes the signal, the system's default ends it.
    const bool by_default
        = WIFSIGNALED(status) && (WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP);
    if (!by_default && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return "status " + std::to_string(status) + ", neither exit 0 nor the signal's default";
    return {};
}

// A file's bytes for a message: text as it is, short.
std::string Shown(const std::string& bytes)
{
    constexpr std::size_t k_longest = 160;
    std::string shown = bytes.substr(0, k_longest);
    for (char& c : shown) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f)
            c = '.';
    }
    return "(" + std::to_string(bytes.size()) + " bytes) " + shown + (bytes.size() > k_longest ? "..." : "");
}

// What is wrong with the folder after the run: a seeded file neither as it was
// nor as written after reading, or one the run left aside.
std::vector<std::string> FileFaults(const Files& after, const Files& seeded, const Files& read_back)
{
    std::vector<std::string> faults;
    for (const auto& [name, bytes] : seeded) {
        const auto found = after.find(name);
        if (found == after.end()) {
            faults.push_back(name + " is gone");
            continue;
        }
        const auto written = read_back.find(name);
        if (found->second != bytes && (written == read_back.end() || found->second != written->second))
            faults.push_back(name + " holds " + Shown(found->second) + "\n  it held " + Shown(bytes));
    }
    for (const auto& [name, bytes] : after) {
        for (const char* aside : { ".tmp", ".damaged", ".kept" }) {
            if (name.find(aside) != std::string::npos && seeded.count(name) == 0)
                faults.push_back(name + " was left in the folder");
        }
    }
    return faults;
}

// How many runs go at once: the runs mostly wait for the title card.
std::size_t RunsAtOnce()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores / 2, 2, 4);
}

class EndOfTheStart : public testing::TestWithParam<End> { };

TEST_P(EndOfTheStart, KeepsEverySavedFile)
{
    const End end = GetParam();
    if (InAWindow(end) && PrivateDisplay().name().empty())
        GTEST_SKIP() << "no Xvfb to start";
    const Files seeded = SeededFiles();
    ASSERT_FALSE(seeded.at("profiles.xml").empty()) << "no played profiles file to seed the folder with";

    // Step after step, a few at once, until a run's start ends before its step:
    // that run reached the menu, and its files are as the game writes them after reading them.
    std::vector<StepRun> runs;
    long last = LONG_MAX;
    long next = 1;
    std::vector<std::future<StepRun>> going;
    while (next <= last || !going.empty()) {
        while (next <= last && going.size() < RunsAtOnce()) {
            going.push_back(std::async(std::launch::async, EndAtStep, end, next, std::cref(seeded)));
            ++next;
        }
        for (auto it = going.begin(); it != going.end();) {
            if (it->wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
                ++it;
                continue;
            }
            runs.push_back(it->get());
            it = going.erase(it);
            // A start that ended, or that went wrong before the step: no step beyond it is looked for.
            const StepRun& run = runs.back();
            if (!run.stopped)
                last = std::min(last, run.step);
        }
        if (next > k_most_steps)
            last = std::min(last, k_most_steps);
    }
    std::sort(runs.begin(), runs.end(), [](const StepRun& a, const StepRun& b) { return a.step < b.step; });
    const StepRun& menu
        = *std::find_if(runs.begin(), runs.end(), [last](const StepRun& run) { return run.step == last; });
    ASSERT_FALSE(menu.stopped || !menu.fault.empty())
        << "the start did not reach the menu: at step " << last << " "
        << (menu.stopped ? "it stopped" : menu.fault) << "\n"
        << Tail(menu.run.output);
    // The game read the player's options: what it writes then is the player's.
    const std::string options = menu.files.count("config.xml") ? menu.files.at("config.xml") : "";
    for (const char* option : { "mus_vol=\"13\"", "snd_vol=\"27\"", "custom_cursor=\"0\"" }) {
        SCOPED_TRACE(option);
        EXPECT_NE(options.find(option), std::string::npos) << options << "\n" << Tail(menu.run.output);
    }

    std::vector<std::string> faults;
    std::string steps;
    for (const StepRun& run : runs) {
        if (run.step > last)
            continue;
        std::vector<std::string> found;
        if (!run.fault.empty())
            found.push_back(run.fault);
        if (const std::string fault = EndFault(end, run); !fault.empty())
            found.push_back(fault);
        for (const std::string& fault : FileFaults(run.files, seeded, menu.files))
            found.push_back(fault);
        if (found.empty())
            continue;
        std::ostringstream text;
        text << "ended at step " << run.step << " by " << Name(end) << " [" << run.moment << "]:";
        for (const std::string& fault : found)
            text << "\n  " << fault;
        const std::string output = run.run.output;
        text << "\n  the program's last words: "
             << output.substr(output.size() - std::min<std::size_t>(output.size(), 600));
        faults.push_back(text.str());
        steps += (steps.empty() ? "" : " ") + std::to_string(run.step);
    }
    std::ostringstream shown;
    for (std::size_t i = 0; i < faults.size() && i < 3; ++i)
        shown << faults[i] << "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << last << " ends went wrong, at the steps "
                                << steps << "; the first:\n"
                                << shown.str();
}

std::string EndName(const testing::TestParamInfo<End>& info)
{
    return k_end_names[static_cast<int>(info.param)].test;
}

// Each end in a process of its own (CMake runs them side by side).
INSTANTIATE_TEST_SUITE_P(Terminated, EndOfTheStart, testing::Values(End::terminate), EndName);
INSTANTIATE_TEST_SUITE_P(HungUp, EndOfTheStart, testing::Values(End::hang_up), EndName);
INSTANTIATE_TEST_SUITE_P(DisplayLost, EndOfTheStart, testing::Values(End::display_lost), EndName);

} // namespace
