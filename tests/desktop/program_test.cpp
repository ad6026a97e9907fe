// The desktop program itself, started headless as a user would start it.
#include "child_process.h"
#include "own_mounts.h"
#include "program_rig.h"
#include "read_only_folder.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using quarn::test::EndsWithin;
using quarn::test::HasEnded;
using quarn::test::LogSaysWithin;
using quarn::test::PrivateDisplay;
using quarn::test::ProgramRun;
using quarn::test::ReadDiskFile;
using quarn::test::SpawnProgram;
using quarn::test::Tail;
using quarn::test::TempDir;
using quarn::test::WaitForProgram;
using quarn::test::WindowEnvironment;

// Starts the program headless for the frames, its output in the folder under
// output (a file name); extra arguments follow the shell's own. The process, or
// -1 with the reason in run.output.
pid_t StartProgram(const TempDir& dir, int frames, const std::vector<std::string>& extra, ProgramRun& run,
    const std::string& output = "output.txt", const std::string& work = "")
{
    std::vector<std::string> arguments
        = { "--headless", "--frames", std::to_string(frames), "--screenshot", dir.file("shot.png") };
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<std::string> env_changes;
    if (!work.empty())
        env_changes.push_back("QUARN_WORK_DIR=" + work);
    return SpawnProgram(dir, arguments, env_changes, run, output);
}

// Runs the program headless for the frames, its output in the folder; extra
// arguments follow the shell's own; work is the work folder when not the folder.
ProgramRun RunProgram(
    const TempDir& dir, int frames, const std::vector<std::string>& extra = {}, const std::string& work = "")
{
    ProgramRun run;
    WaitForProgram(dir, StartProgram(dir, frames, extra, run, "output.txt", work), run);
    return run;
}

// The names of the shared libraries a started program maps, one a line, gathered
// until it ends; it is left for WaitForProgram to reap.
std::string MappedLibraries(pid_t pid)
{
    std::string seen;
    for (bool ended = pid <= 0; !ended;) {
        ended = HasEnded(pid);
        std::istringstream maps(ReadDiskFile("/proc/" + std::to_string(pid) + "/maps"));
        for (std::string line; std::getline(maps, line);) {
            const std::size_t slash = line.rfind('/');
            if (slash == std::string::npos || line.find(".so", slash) == std::string::npos)
                continue;
            const std::string name = line.substr(slash + 1) + "\n";
            if (seen.find(name) == std::string::npos)
                seen += name;
        }
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return seen;
}

bool ExitedCleanly(const ProgramRun& run)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

TEST(HeadlessProgram, CleanRunExitsZeroAndWritesItsScreenshot)
{
    TempDir dir;
    const ProgramRun run = RunProgram(dir, 30);
    EXPECT_TRUE(ExitedCleanly(run)) << "status " << run.status << "\n" << Tail(run.output);
    EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty());
}

// A headless run is heard by nobody: whatever sound devices the machine has (a
// fresh container has none), it plays through SDL's silent one and ends well.
TEST(HeadlessProgram, PlaysThroughTheSilentSoundDevice)
{
    TempDir dir;
    ProgramRun run;
    WaitForProgram(dir,
        SpawnProgram(dir, { "--headless", "--frames", "30", "--screenshot", dir.file("shot.png") },
            { "SDL_AUDIODRIVER" }, run, "output.txt"),
        run);
    EXPECT_TRUE(ExitedCleanly(run)) << "status " << run.status << "\n" << Tail(run.output);
    const std::string log = dir.read("Vesk/Velmora1/log.html");
    EXPECT_NE(log.find(" Driver dummy"), std::string::npos) << log.substr(0, 3000);
    EXPECT_EQ(log.find("BASS Init failed"), std::string::npos);
}

// About eight seconds of game time: the title card, the loading dialog's 21
// stages and the hand-over to the menu; the end of the run writes the options.
// The movie decoder's and the online clients' libraries open on first use: on
// the way to the menu they would only cost memory.
TEST(HeadlessProgram, StartsThroughTheSplashAndLoadingIntoTheMenu)
{
    TempDir dir;
    ProgramRun run;
    const pid_t pid = StartProgram(dir, 480, { "--frame-ms", "16" }, run);
    const std::string libraries = MappedLibraries(pid);
    WaitForProgram(dir, pid, run);
    ASSERT_TRUE(ExitedCleanly(run)) << "status " << run.status << "\n" << Tail(run.output);
    EXPECT_NE(libraries.find("libSDL2"), std::string::npos) << libraries;
    for (const char* library : { "libavcodec", "libavformat", "libcurl" }) {
        SCOPED_TRACE(library);
        EXPECT_EQ(libraries.find(library), std::string::npos) << libraries;
    }
    const std::string log = dir.read("Vesk/Velmora1/log.html");
    for (const char* line : { "Engine initialized in", "Scene Splash entered", "Game initialized in",
             "Total init time", "Scene Menu entered with parameter 1.", "Exiting Velmora..." }) {
        SCOPED_TRACE(line);
        EXPECT_NE(log.find(line), std::string::npos);
    }
    const std::string config = dir.read("Vesk/Velmora1/config.xml");
    for (const char* attribute : { "mus_vol=\"50\"", "snd_vol=\"75\"", "custom_cursor=", "windowed=" }) {
        SCOPED_TRACE(attribute);
        EXPECT_NE(config.find(attribute), std::string::npos);
    }
}

// A signal to stop, SIGTERM or SIGHUP (which the program gets when the
// terminal it was started from closes), saves and exits as closing the window
// does: the files the end of a run writes are there, and the exit code is 0.
// The program is started with both at their default, as from a terminal,
// whatever this process ignores (nohup ignores SIGHUP).
TEST(HeadlessProgram, ASignalToStopSavesAndExitsAsClosingTheWindowDoes)
{
    // Bounds only, for a loaded machine: the run has frames for half an hour.
    constexpr std::chrono::seconds k_menu_limit { 300 };
    constexpr std::chrono::seconds k_end_limit { 120 };
    for (const int stop : { SIGTERM, SIGHUP }) {
        SCOPED_TRACE(strsignal(stop));
        TempDir dir;
        ProgramRun run;
        const pid_t pid = StartProgram(dir, 100000, { "--frame-ms", "16" }, run);
        ASSERT_GT(pid, 0) << run.output;
        // Sent once the menu is up (a hiscores file seeded, not yet written).
        const bool menu = LogSaysWithin(dir, pid, "Scene Menu entered", k_menu_limit);
        const bool unsaved = dir.read("Vesk/Velmora1/hiscores.xml").empty();
        if (menu)
            ::kill(pid, stop);
        const bool ended = EndsWithin(pid, menu ? k_end_limit : std::chrono::seconds(0));
        WaitForProgram(dir, pid, run);
        ASSERT_TRUE(menu) << "no 'Scene Menu entered' in the log within " << k_menu_limit.count()
                          << " s of the start; status " << run.status << "\n"
                          << Tail(run.output);
        ASSERT_TRUE(ended) << "still running " << k_end_limit.count() << " s after " << strsignal(stop)
                           << " at the menu; killed\n"
                           << Tail(run.output);
        EXPECT_TRUE(unsaved) << "saved before the end";
        EXPECT_TRUE(ExitedCleanly(run)) << "status " << run.status << "\n" << Tail(run.output);
        EXPECT_NE(dir.read("Vesk/Velmora1/log.html").find("Exiting Velmora..."), std::string::npos);
        for (const char* file : { "hiscores.xml", "config.xml" }) {
            SCOPED_TRACE(file);
            EXPECT_FALSE(dir.read(std::string("Vesk/Velmora1/") + file).empty());
        }
    }
}

// The board on any level, in the mode its number belongs to, until the game
// scene hosts it; a number no mode has is refused.
TEST(HeadlessProgram, TheBoardPlaysAnyLevelInItsModeAndRefusesOthers)
{
    const struct {
        const char* level;
        int status;
        const char* said; // in the log when played, in the output when refused
    } cases[] = {
        { "3", 0, "Board: playing level Adventure-3." },
        { "45", 0, "Board: playing level Tourney-45." },
        { "60", 0, "Board: playing level Blitz-60." },
        { "80", 0, "Board: playing level Extras-80." },
        { "81", 2, "velmora: there is no level 81; the levels run from 1 to 80." },
        { "0", 2, "velmora: there is no level 0; the levels run from 1 to 80." },
        { "x", 2, "usage: velmora" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        const ProgramRun run = RunProgram(dir, 30, { "--level", c.level });
        ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << Tail(run.output);
        if (c.status == 0) {
            EXPECT_NE(dir.read("Vesk/Velmora1/log.html").find(c.said), std::string::npos);
            EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty());
        } else {
            EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        }
    }
}

// A start that cannot do what it was asked stops with a message naming what is
// wrong and an exit code that says so; a refused start leaves no lock behind.
// A start that asks for help gets the usage and runs nothing.
TEST(HeadlessProgram, BadStartsEndWithAMessageAndAnExitCode)
{
    const std::string shot = "SHOT"; // the folder's screenshot path
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        int status;
        const char* said;
        bool started; // the save folder was taken
    } cases[] = {
        { "frames not a number", { "--headless", "--frames", "abc" }, {}, 2,
            "velmora: --frames takes a whole number from 0 to 4294967295, not 'abc'", false },
        { "frames negative", { "--headless", "--frames", "-1" }, {}, 2,
            "velmora: --frames takes a whole number from 0 to 4294967295, not '-1'", false },
        { "frames past 32 bits", { "--headless", "--frames", "4294967296" }, {}, 2,
            "velmora: --frames takes a whole number from 0 to 4294967295, not '4294967296'", false },
        { "frame time not a number", { "--headless", "--frames", "5", "--frame-ms", "abc" }, {}, 2,
            "velmora: --frame-ms takes a whole number from 0 to 4294967295, not 'abc'", false },
        { "frames without a value", { "--headless", "--frames" }, {}, 2,
            "velmora: --frames needs a value after it", false },
        { "an unknown argument", { "--headless", "--frams", "5" }, {}, 2,
            "velmora: unknown argument '--frams'", false },
        // As desktop programs do, help is the usage and a good end, whatever follows it.
        { "help", { "--help" }, {}, 0, "usage: velmora", false },
        { "help, short", { "-h", "--frams" }, {}, 0, "usage: velmora", false },
        // The frame count ends the run even where the display falls back to no window.
        { "a display that cannot be opened", { "--frames", "30", "--screenshot", shot },
            { "DISPLAY=:4711", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" }, 1,
            "velmora: the display ':4711' (DISPLAY) cannot be opened: no window can be opened there - "
            "connecting to /tmp/.X11-unix/X4711 fails: No such file or directory",
            false },
        { "an empty content folder", { "--headless", "--frames", "30", "--screenshot", shot },
            { "QUARN_CONTENT_DIR=EMPTY" }, 1, "velmora: the run ended with", true },
        { "a screenshot that cannot be written",
            { "--headless", "--frames", "30", "--screenshot", "NOFOLDER" }, {}, 1,
            "velmora: the screenshot could not be written to ", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("empty/.keep", "");
        const auto placed = [&dir](std::string text) {
            for (const auto& [mark, path] :
                { std::pair<std::string, std::string> { "SHOT", dir.file("shot.png") },
                    { "NOFOLDER", dir.file("no-such-folder/shot.png") }, { "EMPTY", dir.file("empty") } }) {
                const std::size_t at = text.find(mark);
                if (at != std::string::npos)
                    text.replace(at, mark.size(), path);
            }
            return text;
        };
        std::vector<std::string> arguments;
        for (const std::string& arg : c.arguments)
            arguments.push_back(placed(arg));
        std::vector<std::string> env;
        for (const std::string& change : c.env)
            env.push_back(placed(change));
        ProgramRun run;
        WaitForProgram(dir, SpawnProgram(dir, arguments, env, run, "output.txt"), run);
        ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << Tail(run.output);
        EXPECT_NE(run.output.find(c.said), std::string::npos) << Tail(run.output);
        EXPECT_EQ(::access(dir.file("Vesk/Velmora1/velmora.lock").c_str(), F_OK) == 0, c.started)
            << "the save folder's lock";
    }
}

// True once some process holds the lock of the save folder.
bool SaveFolderIsHeld(const std::string& lock)
{
    const int file = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool held = ::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(file);
    return held;
}

// A run in a window on the display, with the preloaded library that makes its
// X server drop or refuse connections as the changes tell it (QUARN_X_DROPPED,
// QUARN_X_CONNECTIONS).
ProgramRun RunWithCutConnections(
    const TempDir& dir, const PrivateDisplay& display, const std::vector<std::string>& cuts)
{
    const std::string cutter = std::string(quarn::test::TestBinDir()) + "/libx_connection_cutter.so";
    std::vector<std::string> changes = { "LD_PRELOAD=" + cutter,
        // The cutter comes before the sanitizer's runtime.
        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0" };
    changes.insert(changes.end(), cuts.begin(), cuts.end());
    ProgramRun run;
    WaitForProgram(dir,
        SpawnProgram(dir, { "--frames", "30" }, WindowEnvironment(display, changes), run, "output.txt"), run);
    return run;
}

// A display that passes the start's check and then takes no more connections
// (a server going away, one at its limit) must not leave a game running with
// no window: the start stops with a message naming the display and why, and
// exit 1.
TEST(WindowedProgram, ADisplayThatStopsTakingConnectionsStopsTheStart)
{
    const PrivateDisplay display;
    if (display.name().empty())
        GTEST_SKIP() << "no Xvfb to start";
    TempDir dir;
    // The check opens the display twice; every connection after is refused.
    const ProgramRun run = RunWithCutConnections(dir, display, { "QUARN_X_CONNECTIONS=2" });
    ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << Tail(run.output);
    EXPECT_NE(run.output.find("Velmora could not start"), std::string::npos) << Tail(run.output);
    EXPECT_NE(run.output.find("Can't create window"), std::string::npos) << Tail(run.output);
    const std::string said = "SDL video: the display '" + display.name()
        + "' (DISPLAY) cannot be opened: x11 not available - connecting to /tmp/.X11-unix/X"
        + display.name().substr(1) + " fails: Connection refused";
    EXPECT_NE(run.output.find(said), std::string::npos) << Tail(run.output);
    const std::string log = dir.read("Vesk/Velmora1/log.html");
    EXPECT_EQ(log.find("Video driver: offscreen"), std::string::npos) << "an invisible game";
    EXPECT_EQ(log.find("Scene Splash entered"), std::string::npos) << "an invisible game";
}

// An X server that resets as its last client leaves (the start's own display
// check, a screenshot tool coming and going) drops the connections it took but
// had not set up, and takes the next: an open it dropped is tried again, and the
// game plays in its window.
TEST(WindowedProgram, AnOpenTheDisplayDroppedIsTriedAgain)
{
    const PrivateDisplay display;
    if (display.name().empty())
        GTEST_SKIP() << "no Xvfb to start";
    // Each open makes two connections: the check's come first, then the window's.
    const struct {
        const char* name;
        const char* dropped;
        const char* logged; // what the log says of the open tried again
    } cases[] = {
        { "the check's first open", "1", "Display check: opened at try 2; the try before: no window" },
        { "the check's second connection", "2", "Display check: opened at try 2;" },
        { "the window's first open", "3", "SDL video: opened at try 2; the try before: x11 not available" },
        { "the window's second connection", "4", "SDL video: opened at try 2;" },
        { "the window's opens but the last", "3,4,5,6,7,8", "SDL video: opened at try 7;" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ProgramRun run
            = RunWithCutConnections(dir, display, { std::string("QUARN_X_DROPPED=") + c.dropped });
        ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << Tail(run.output);
        const std::string log = dir.read("Vesk/Velmora1/log.html");
        EXPECT_NE(log.find("Video driver: x11"), std::string::npos) << Tail(run.output);
        EXPECT_NE(log.find("Scene Splash entered"), std::string::npos) << Tail(run.output);
        EXPECT_NE(log.find(c.logged), std::string::npos) << Tail(run.output);
    }
    // A display that drops every open is given up after some 1.3 s of waits: a
    // player is not kept waiting for a start that cannot be.
    TempDir dir;
    std::string every;
    for (int connection = 1; connection <= 30; ++connection)
        every += std::to_string(connection) + ",";
    const ProgramRun run = RunWithCutConnections(dir, display, { "QUARN_X_DROPPED=" + every });
    ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << Tail(run.output);
    const std::string tries = "(7 tries in ";
    const std::size_t at = run.output.find(tries);
    ASSERT_NE(at, std::string::npos) << Tail(run.output);
    EXPECT_LT(std::strtod(run.output.c_str() + at + tries.size(), nullptr), 5.0) << Tail(run.output);
}

// A display that goes away under the game (its X server killed, the session
// logged out) ends the run within seconds, with exit 1 and a message naming the
// display, whenever it goes: while the window is being made, at the splash, at
// the menu, at a level. A game that was up saves as a close does, and the save
// folder is let go: the next start plays.
TEST(WindowedProgram, ALostDisplayEndsTheRunAndTheNextStartPlays)
{
    constexpr auto k_end_deadline = std::chrono::seconds(30);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        int after_ms; // the display goes this long after the start, or
        const char* entered; // this long after the log says this
        bool up; // the window was up: the loss is the program's own message
        bool saved; // the end's files are written, as a close writes them
    } cases[] = {
        // Any part of the start, the window's making among them.
        { "0.20 s after the start", {}, {}, 200, nullptr, false, false },
        { "0.30 s after the start", {}, {}, 300, nullptr, false, false },
        { "as the video starts", {}, {}, 0, "Window system (Windows common) creating", false, false },
        // The GL library's display code may read what the dead connection never answered.
        { "as the window is made", {}, {}, 0, "Video driver: x11", true, false },
        { "as the window is made for OpenGL ES", {}, { "QUARN_GL=es" }, 0, "Video driver: x11", true, false },
        { "soon after", {}, {}, 100, "Video driver: x11", true, false },
        { "at the splash", {}, {}, 0, "Scene Splash entered", true, false },
        // The menu seeds the hiscores; a close writes them with the options.
        { "at the menu", {}, {}, 0, "Scene Menu entered", true, true },
        { "at a level", { "--level", "3" }, {}, 0, "Board: playing level Adventure-3.", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateDisplay display;
        if (display.name().empty())
            GTEST_SKIP() << "no Xvfb to start";
        TempDir dir;
        ProgramRun run;
        const pid_t pid
            = SpawnProgram(dir, c.arguments, WindowEnvironment(display, c.env), run, "output.txt");
        ASSERT_GT(pid, 0) << run.output;
        if (c.entered)
            LogSaysWithin(dir, pid, c.entered, std::chrono::seconds(120));
        ::usleep(c.after_ms * 1000);
        const bool was_running = !HasEnded(pid);
        display.Kill();
        const bool ended = EndsWithin(pid, k_end_deadline);
        WaitForProgram(dir, pid, run);
        ASSERT_TRUE(was_running) << Tail(run.output);
        ASSERT_TRUE(ended) << "still running " << k_end_deadline.count() << " s after the display went\n"
                           << Tail(run.output);
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << Tail(run.output);
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << Tail(run.output);
        // Before the window, the start says the display cannot be opened.
        const std::string named = c.up ? "Velmora: the display '" + display.name() + "' went away"
                                       : "the display '" + display.name() + "'";
        EXPECT_NE(run.output.find(named), std::string::npos) << Tail(run.output);
        if (c.saved) {
            EXPECT_NE(dir.read("Vesk/Velmora1/log.html").find("went away"), std::string::npos);
            EXPECT_FALSE(dir.read("Vesk/Velmora1/hiscores.xml").empty());
            const std::string config = dir.read("Vesk/Velmora1/config.xml");
            EXPECT_NE(config.find("<Config"), std::string::npos);
            EXPECT_NE(config.find("/>"), std::string::npos);
        }
        EXPECT_FALSE(SaveFolderIsHeld(dir.file("Vesk/Velmora1/velmora.lock")));
        const ProgramRun next = RunProgram(dir, 30);
        EXPECT_TRUE(ExitedCleanly(next)) << "status " << next.status << "\n" << Tail(next.output);
    }
}

// The menu's dialogs on their own start with the first player's name asked for,
// and end cleanly; so do the shop's, with the bottom panel over the first epoch.
TEST(HeadlessProgram, TheMenuDialogsHostRunsAndEndsCleanly)
{
    for (const char* host : { "--menu-dialogs", "--shop-dialogs" }) {
        SCOPED_TRACE(host);
        TempDir dir;
        const ProgramRun run = RunProgram(dir, 30, { host });
        ASSERT_TRUE(WIFEXITED(run.status)) << Tail(run.output);
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << Tail(run.output);
        EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty());
    }
}

// Every presented frame is finished: the driver's queued work and its memory do
// not pile up from frame to frame.
TEST(HeadlessProgram, PeakMemoryStaysFlatOverThousandsOfFrames)
{
    constexpr int k_warm_up_frames = 300;
    constexpr int k_long_frames = 3000;
    // Unfinished frames queued about 0.3 MB each, some 800 MB over these frames;
    // the game also loads the menu's content after the short run has ended.
    constexpr long k_allowed_growth_kb = 48 * 1024;
    TempDir dir;
    const ProgramRun warm = RunProgram(dir, k_warm_up_frames);
    ASSERT_TRUE(ExitedCleanly(warm)) << "status " << warm.status << "\n" << Tail(warm.output);
    const ProgramRun long_run = RunProgram(dir, k_long_frames);
    ASSERT_TRUE(ExitedCleanly(long_run)) << "status " << long_run.status << "\n" << Tail(long_run.output);
    EXPECT_LT(long_run.peak_kb - warm.peak_kb, k_allowed_growth_kb)
        << "peak " << warm.peak_kb << " KB after " << k_warm_up_frames << " frames, " << long_run.peak_kb
        << " KB after " << k_long_frames;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A second copy on the same save folder would write over the first's
// temporary files; it is refused with a clear message before it opens its log,
// and the first runs on and saves whole files, its log whole too.
TEST(HeadlessProgram, ASecondCopyOnTheSameSaveFolderIsRefused)
{
    TempDir dir;
    ProgramRun first;
    const pid_t pid = StartProgram(dir, 600, { "--frame-ms", "16" }, first, "first.txt");
    ASSERT_GT(pid, 0) << first.output;
    const std::string folder = dir.file("Vesk/Velmora1/");
    for (int i = 0; i < 600 && !SaveFolderIsHeld(folder + "velmora.lock"); ++i)
        ::usleep(50 * 1000);
    ASSERT_TRUE(SaveFolderIsHeld(folder + "velmora.lock"));

    const ProgramRun second = RunProgram(dir, 30);
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 1) << second.status;
    EXPECT_NE(
        second.output.find("Velmora is already running with the save folder " + folder), std::string::npos)
        << Tail(second.output);

    WaitForProgram(dir, pid, first, "first.txt");
    EXPECT_TRUE(ExitedCleanly(first)) << "status " << first.status << "\n" << Tail(first.output);
    const std::string config = dir.read("Vesk/Velmora1/config.xml");
    EXPECT_NE(config.find("<Config"), std::string::npos);
    EXPECT_NE(config.find("/>"), std::string::npos);
    EXPECT_TRUE(dir.read("Vesk/Velmora1/config.xml.tmp").empty());
    // The refused copy wrote nothing there: the first's log still opens with its own start.
    const std::string log = dir.read("Vesk/Velmora1/log.html");
    EXPECT_NE(log.find("Exiting Velmora..."), std::string::npos);
    EXPECT_EQ(log.find("already running"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(Count(log, "Log on."), 1u);
    const std::size_t start = log.find("Creating engine kernel...");
    EXPECT_NE(start, std::string::npos) << log.substr(0, 2000);
    EXPECT_LT(start, log.find("Engine initialized in"));
}

// The address a link opened the game with reaches the running copy: the first
// copy hands its own to the game after start-up, a second copy hands its
// address over and ends well; an argument that is no address of the game's is
// refused.
TEST(HeadlessProgram, AnAddressOpensTheRunningGame)
{
    TempDir dir;
    ProgramRun first;
    const pid_t pid = StartProgram(dir, 900, { "--frame-ms", "16", "velmora://first" }, first, "first.txt");
    ASSERT_GT(pid, 0) << first.output;
    const std::string folder = dir.file("Vesk/Velmora1/");
    for (int i = 0; i < 600
         && !(SaveFolderIsHeld(folder + "velmora.lock") && !dir.read("Vesk/Velmora1/log.html").empty()
             && ::access((folder + "velmora.sock").c_str(), F_OK) == 0);
         ++i)
        ::usleep(50 * 1000);
    ASSERT_EQ(::access((folder + "velmora.sock").c_str(), F_OK), 0);

    const ProgramRun second = RunProgram(dir, 30, { "velmora://open/shop?from=link" });
    EXPECT_TRUE(ExitedCleanly(second)) << "status " << second.status << "\n" << Tail(second.output);
    EXPECT_NE(second.output.find("Velmora is already running; the address went to it."), std::string::npos)
        << Tail(second.output);

    for (const char* refused : { "https://velmora.example/", "velmora:bad address" }) {
        SCOPED_TRACE(refused);
        const ProgramRun third = RunProgram(dir, 30, { refused });
        EXPECT_TRUE(WIFEXITED(third.status) && WEXITSTATUS(third.status) == 2) << third.status;
        EXPECT_NE(third.output.find("usage: velmora"), std::string::npos) << Tail(third.output);
    }

    WaitForProgram(dir, pid, first, "first.txt");
    EXPECT_TRUE(ExitedCleanly(first)) << "status " << first.status << "\n" << Tail(first.output);
    const std::string log = dir.read("Vesk/Velmora1/log.html");
    for (const char* line : { "Opened with the address velmora://first; nothing in the game takes it.",
             "Opened with the address velmora://open/shop?from=link; nothing in the game takes it." }) {
        SCOPED_TRACE(line);
        EXPECT_NE(log.find(line), std::string::npos);
    }
    EXPECT_EQ(::access((folder + "velmora.sock").c_str(), F_OK), -1) << "the socket goes with the copy";
}

// Where nothing can be saved the game still starts and plays, and says once,
// on the console, why its progress cannot be saved; it does not claim a log it
// could not write, and its end says that the run had errors.
TEST(HeadlessProgram, WhereNothingCanBeSavedTheGamePlaysAndSaysWhyOnce)
{
    const struct {
        const char* name;
        const char* made; // the folders there before the run
        const char* read_only; // the one made read-only
        const char* work; // the work folder in the folder; empty: the folder itself
        const char* refused; // what could not be made in the save folder; empty: the folder itself
    } cases[] = {
        { "a read-only save folder", "Vesk/Velmora1/", "Vesk/Velmora1/", "", "velmora.lock" },
        { "a save folder that cannot be made", "Vesk/", "Vesk/", "", "" },
        { "a work folder that cannot be made", "locked/", "locked/", "locked/work/", "" },
    };
    // Root is stopped by a read-only mount, others by the folder's mode.
    const std::string reason = std::strerror(::geteuid() == 0 ? EROFS : EACCES);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string work = *c.work ? dir.file(c.work) : "";
        const std::string folder = (work.empty() ? dir.path() : work) + "Vesk/Velmora1/";
        dir.write(std::string(c.made) + ".keep", "");
        std::remove(dir.file(std::string(c.made) + ".keep").c_str());
        const std::string locked = dir.file(c.read_only);
        const pid_t child = quarn::test::RunInChild([&dir, &locked, &work] {
            if (!quarn::test::MakeFolderReadOnly(locked)) {
                dir.write("result.txt", "skip");
                return true;
            }
            const ProgramRun run = RunProgram(dir, 300, {}, work);
            dir.write("result.txt", std::to_string(run.status) + "\n" + run.output);
            return true;
        });
        ASSERT_EQ(quarn::test::WaitForChild(child), 0);
        quarn::test::RestoreFolder(locked);
        const std::string result = dir.read("result.txt");
        if (result == "skip")
            GTEST_SKIP() << "no way to make a folder read-only here";
        const int status = std::atoi(result.c_str());
        const std::string output = result.substr(result.find('\n') + 1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << Tail(output);
        EXPECT_NE(output.find("velmora: the run ended with "), std::string::npos) << Tail(output);
        EXPECT_EQ(Count(output, "Your progress cannot be saved - "), 1u) << Tail(output);
        EXPECT_NE(output.find("Your progress cannot be saved - cannot create " + folder + c.refused + ": "
                      + reason + "."),
            std::string::npos)
            << Tail(output);
        EXPECT_EQ(output.find("Log written to"), std::string::npos);
        EXPECT_NE(output.find("The log could not be written to " + folder + "log.html"), std::string::npos);
        EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty()) << "the game played to its last frame";
    }
}

// A full disk: the log's file opens but nothing lands in it. The program plays
// on and says what happened to the log rather than where it was written.
TEST(HeadlessProgram, AFullDiskLeavesNoLogAndTheProgramSaysSo)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    TempDir dir;
    const std::string folder = dir.file("Vesk/Velmora1/");
    dir.write("Vesk/Velmora1/.keep", "");
    ASSERT_EQ(::symlink("/dev/full", (folder + "log.html").c_str()), 0);
    const ProgramRun run = RunProgram(dir, 30);
    EXPECT_EQ(run.output.find("Log written to"), std::string::npos) << Tail(run.output);
    EXPECT_NE(
        run.output.find("The log could not be written to " + folder + "log.html: " + std::strerror(ENOSPC)),
        std::string::npos)
        << Tail(run.output);
    EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty()) << "the game played to its last frame";
}

// A save folder on a disk with no room left (a small file system of its own,
// filled): the game plays on and says once, at the first save that fails, that
// the progress cannot be saved and why; the last run's log stays as it was
// rather than be emptied, and the run ends as one that could not save.
TEST(HeadlessProgram, OnAFullDiskTheGameSaysOnceThatItCannotSaveAndKeepsTheLastLog)
{
    TempDir dir;
    const std::string folder = dir.file("Vesk/Velmora1/");
    dir.write("Vesk/Velmora1/.keep", "");
    std::remove((folder + ".keep").c_str());
    const std::string last_log = "<Title>Log File</Title>\nthe last run's rows\n";
    const pid_t child = quarn::test::RunInChild([&dir, &folder, &last_log] {
        if (!quarn::test::EnterOwnMounts() || !quarn::test::MountSmallFolder(folder, 1 << 20)) {
            dir.write("result.txt", "skip");
            return true;
        }
        dir.write("Vesk/Velmora1/log.html", last_log);
        if (!quarn::test::FillDisk(folder + "filler"))
            return false;
        const ProgramRun run = RunProgram(dir, 300);
        // The folder's file system goes with this process.
        dir.write("log.txt", ReadDiskFile(folder + "log.html"));
        dir.write("result.txt", std::to_string(run.status) + "\n" + run.output);
        return true;
    });
    ASSERT_EQ(quarn::test::WaitForChild(child), 0);
    const std::string result = dir.read("result.txt");
    if (result == "skip")
        GTEST_SKIP() << "no way to mount a small file system here";
    const int status = std::atoi(result.c_str());
    const std::string output = result.substr(result.find('\n') + 1);
    const std::string no_room = std::strerror(ENOSPC);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << Tail(output);
    EXPECT_EQ(Count(output, "Your progress cannot be saved - "), 1u) << Tail(output);
    EXPECT_NE(output.find("Your progress cannot be saved - cannot write " + folder), std::string::npos)
        << Tail(output);
    EXPECT_NE(output.find(".tmp: " + no_room + "."), std::string::npos) << Tail(output);
    EXPECT_NE(output.find("velmora: the run ended with errors: the disk had no room to save the game"),
        std::string::npos)
        << Tail(output);
    EXPECT_NE(
        output.find("The log could not be written to " + folder + "log.html: " + no_room), std::string::npos)
        << Tail(output);
    EXPECT_EQ(dir.read("log.txt"), last_log);
    EXPECT_FALSE(ReadDiskFile(dir.file("shot.png")).empty()) << "the game played to its last frame";
}

// Relative paths given to the program (the work folder, the screenshot) are
// taken from where it was started, also where it looked for its save folder
// before it started (opened with an address).
TEST(HeadlessProgram, RelativePathsAreTakenFromWhereTheProgramWasStarted)
{
    const struct {
        const char* name;
        std::vector<std::string> more; // arguments after the relative screenshot
    } cases[] = {
        { "started alone", {} },
        { "opened with an address", { "velmora://open/level?n=3" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> arguments = { "--headless", "--frames", "30", "--screenshot", "last.png" };
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        ProgramRun run;
        WaitForProgram(dir,
            SpawnProgram(dir, arguments, { "QUARN_WORK_DIR=saves" }, run, "output.txt", dir.path()), run);
        EXPECT_TRUE(ExitedCleanly(run)) << Tail(run.output);
        EXPECT_NE(run.output.find("Screenshot written to " + dir.file("last.png")), std::string::npos)
            << Tail(run.output);
        EXPECT_FALSE(ReadDiskFile(dir.file("last.png")).empty());
        EXPECT_NE(
            run.output.find("Log written to " + dir.file("saves/Vesk/Velmora1/log.html")), std::string::npos)
            << Tail(run.output);
        EXPECT_FALSE(ReadDiskFile(dir.file("saves/Vesk/Velmora1/log.html")).empty());
    }
}

} // namespace
