// The shell itself, headless over the built pak, with SDL's window events fed
// in as the desktop sends them: the frames stop and the state is saved when the
// application resigns, and go on when it is active again.
#include "desktop_app.h"
#include "keep_gl_driver.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/loop.h"
#include "save_folder_lock.h"
#include "scoped_env.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "test_paths.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/widgets/shell_settings.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <thread>
#include <unistd.h>

namespace {

void PushWindowEvent(Uint8 kind)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = kind;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class DesktopApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        _cwd = buffer;
    }
    void TearDown() override { EXPECT_EQ(chdir(_cwd.c_str()), 0); }

    quarn::test::TempDir _work;
    quarn::test::ScopedEnv _work_env { "QUARN_WORK_DIR", _work.path().c_str() };
    quarn::test::ScopedEnv _content_env { "QUARN_CONTENT_DIR", quarn::test::TestBinDir() };
    quarn::test::ScopedEnv _language { "LANGUAGE", "en" };
    quarn::test::ScopedEnv _video { "SDL_VIDEODRIVER", "offscreen" };
    quarn::test::ScopedEnv _audio { "SDL_AUDIODRIVER", "dummy" };
    std::string _cwd;
};

TEST_F(DesktopApp, WindowEventsStopAndRestartTheFramesAndSave)
{
    quarn::desktop::Options options;
    options.headless = true;
    quarn::desktop::CDesktopApp app(options);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(app.IsRunningFrames()) << "the first activation started the frames";
    const std::string config = std::string(quarn::kernel::store->GetFolder()) + "config.xml";
    std::filesystem::remove(config);

    struct WindowStep {
        Uint8 event;
        bool frames;
        bool active;
        bool saved;
    } const steps[] = {
        { SDL_WINDOWEVENT_FOCUS_LOST, false, false, true },
        { SDL_WINDOWEVENT_FOCUS_GAINED, true, true, false },
        { SDL_WINDOWEVENT_MINIMIZED, false, false, true },
        { SDL_WINDOWEVENT_RESTORED, true, true, false },
    };
    for (const WindowStep& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.event));
        PushWindowEvent(step.event);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(app.IsRunningFrames(), step.frames);
        EXPECT_EQ(quarn::kernel::window->IsActive(), step.active);
        EXPECT_EQ(std::filesystem::exists(config), step.saved);
        std::filesystem::remove(config);
    }
    // More changes in one frame than the shell queues: the latest decide.
    for (int i = 0; i < 8; ++i) {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_FALSE(app.IsRunningFrames());
    EXPECT_FALSE(quarn::kernel::window->IsActive());
    EXPECT_EQ(app.Finish(), 0);
}

// The window's pixels, bottom row first.
std::vector<std::uint8_t> WindowPixels()
{
    const int width = quarn::kernel::window->GetClientWidth(quarn::window_state_current);
    const int height = quarn::kernel::window->GetClientHeight(quarn::window_state_current);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Without a compositor a window that another covered and left has lost its
// pixels and is told to repaint. While the application has resigned no frame
// runs, yet the window shows its last picture again at once, and no game time
// passes for it.
TEST_F(DesktopApp, APausedWindowThatIsUncoveredShowsItsLastPictureAgain)
{
    quarn::desktop::Options options;
    options.headless = true;
    quarn::desktop::CDesktopApp app(options);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(app.RunFrame());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(app.RunFrame());
    ASSERT_FALSE(app.IsRunningFrames());
    const std::vector<std::uint8_t> last = WindowPixels();
    const std::uint32_t frame = quarn::engine::loop->GetFrame();
    const std::uint32_t time = quarn::engine::loop->GetTimeMs();

    // Another program's picture where the window was.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_NE(WindowPixels(), last);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_FALSE(app.IsRunningFrames());
    EXPECT_TRUE(WindowPixels() == last) << "the window was not repainted";
    EXPECT_EQ(quarn::engine::loop->GetFrame(), frame) << "a frame ran";
    EXPECT_EQ(quarn::engine::loop->GetTimeMs(), time) << "game time passed";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_TRUE(app.IsRunningFrames());
    EXPECT_EQ(app.Finish(), 0);
}

// The shell's save reports the trophies the player earned (and the adventure
// score) to the game centre, as the tablet's save did.
TEST_F(DesktopApp, TheShellsSaveReportsTheEarnedTrophies)
{
    CShellSettings::Use("<VeskSettings><GameCenterSupport Enabled=\"1\"/></VeskSettings>");
    quarn::desktop::Options options;
    options.headless = true;
    {
        quarn::desktop::CDesktopApp app(options);
        // The splash and the loading stages take their seconds of game time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!(data::profiles.avail() && data::user.avail() && data::user_events.avail())
            && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(app.RunFrame());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        ASSERT_TRUE(data::user.avail()) << "the game's start-up made the player";
        const std::string record = std::string(quarn::kernel::store->GetFolder()) + "game_centre.txt";
        data::user->AcquireTrophy("TROPHY_FIRST_BUILDING", {});
        EXPECT_EQ(quarn::test::ReadDiskFile(record).find("achievement velmora.trophy.first_building=100"),
            std::string::npos);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_TRUE(app.RunFrame());
        const std::string reported = quarn::test::ReadDiskFile(record);
        EXPECT_NE(reported.find("achievement velmora.trophy.first_building=100"), std::string::npos)
            << reported;
        EXPECT_NE(reported.find("score velmora.adventure.score="), std::string::npos) << reported;
        EXPECT_EQ(app.Finish(), 0);
    }
    CShellSettings::Forget();
}

// The screen's buffer holds a picture red above and blue below: the screenshot
// shows it as the window does, its first row the top of the screen.
TEST_F(DesktopApp, TheScreenshotShowsTheScreenTopRowFirst)
{
    quarn::desktop::Options options;
    options.headless = true;
    quarn::desktop::CDesktopApp app(options);
    ASSERT_TRUE(app.RunFrame());
    const int width = quarn::kernel::window->GetClientWidth(quarn::window_state_current);
    const int height = quarn::kernel::window->GetClientHeight(quarn::window_state_current);
    ASSERT_GT(height, 2);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height / 2, width, height - height / 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::string shot = _work.file("shot.png");
    std::string reason;
    ASSERT_TRUE(quarn::desktop::WriteScreenshot(shot, reason)) << reason;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << image.message;
    ASSERT_EQ(static_cast<int>(image.width), width);
    ASSERT_EQ(static_cast<int>(image.height), height);
    const auto pixel = [&](int row) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * image.width + image.width / 2) * 4];
        return std::vector<int> { p[0], p[1], p[2], p[3] };
    };
    EXPECT_EQ(pixel(0), (std::vector<int> { 255, 0, 0, 255 })) << "the top row";
    EXPECT_EQ(pixel(height - 1), (std::vector<int> { 0, 0, 255, 255 })) << "the bottom row";
    EXPECT_EQ(app.Finish(), 0);
}

std::vector<std::vector<std::string>> g_launched;

bool RecordLaunch(const std::vector<std::string>& arguments)
{
    g_launched.push_back(arguments);
    return true;
}

// The boxes a test of a run in a window would show, recorded instead of shown.
class DesktopAppInAWindow : public DesktopApp {
protected:
    void SetUp() override
    {
        DesktopApp::SetUp();
        g_launched.clear();
        quarn::os_impl::SetProgramLauncher(&RecordLaunch);
    }
    void TearDown() override
    {
        quarn::os_impl::SetProgramLauncher(nullptr);
        DesktopApp::TearDown();
    }
    // The texts of the boxes asked for, in their order.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const std::vector<std::string>& launched : g_launched)
            texts.push_back(launched.size() == 3 ? launched[2] : "not a box");
        return texts;
    }
};

// A start-up that fails stops the program with a clear message; nothing runs.
TEST_F(DesktopAppInAWindow, AFailedStartUpStopsWithAMessage)
{
    quarn::test::ScopedEnv no_video { "SDL_VIDEODRIVER", "no-such-driver" };
    quarn::desktop::Options options;
    options.headless = false;
    testing::internal::CaptureStderr();
    quarn::desktop::CDesktopApp app(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Velmora could not start"), std::string::npos) << said;
    EXPECT_FALSE(app.RunFrame());
    EXPECT_FALSE(app.IsRunningFrames());
    EXPECT_EQ(app.Finish(), 1);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty()) << "the crash is said in a box";
    EXPECT_NE(boxes.back().find("Can't create window"), std::string::npos) << boxes.back();
}

// A copy refused because another has the save folder was most likely started
// from the desktop, with no console to read: in a window it says why in a box.
TEST_F(DesktopAppInAWindow, ARefusedSecondCopySaysWhyInABoxInAWindow)
{
    const std::string folder = _work.path() + "Vesk/Velmora1/";
    std::filesystem::create_directories(folder);
    const quarn::desktop::CSaveFolderLock other(folder);
    ASSERT_EQ(other.state(), quarn::desktop::CSaveFolderLock::held);
    const std::string reason = "Velmora is already running with the save folder " + folder;
    for (const bool headless : { true, false }) {
        SCOPED_TRACE(headless ? "headless" : "in a window");
        g_launched.clear();
        testing::internal::CaptureStderr();
        {
            quarn::desktop::Options options;
            options.headless = headless;
            quarn::desktop::CDesktopApp app(options);
            EXPECT_FALSE(app.RunFrame());
            EXPECT_EQ(app.Finish(), 1);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(reason), std::string::npos) << said;
        const std::vector<std::string> boxes = Boxes();
        if (headless) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(reason, 0), 0u) << boxes[0];
    }
}

// A machine without a sound device (no card, no sound server, as in a fresh
// container) plays the game silent and says so once in the log, as a warning:
// no "started with errors" box, and the run ends well.
TEST_F(DesktopAppInAWindow, NoSoundDeviceIsAWarningAndTheGamePlaysSilent)
{
    quarn::test::ScopedEnv no_device { "SDL_AUDIODRIVER", "no_such_audio_driver" };
    for (const bool headless : { true, false }) {
        SCOPED_TRACE(headless ? "headless" : "in a window");
        g_launched.clear();
        {
            quarn::desktop::Options options;
            options.headless = headless;
            quarn::desktop::CDesktopApp app(options);
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(app.RunFrame());
            EXPECT_EQ(app.Finish(), 0);
        }
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        const std::string log = quarn::test::ReadDiskFile(_work.path() + "Vesk/Velmora1/log.html");
        const std::string said = "BASS Init failed, using no sound";
        ASSERT_NE(log.find(said), std::string::npos) << log.substr(0, 3000);
        EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << "said once";
        EXPECT_NE(log.find("All seems ok. Bye."), std::string::npos);
    }
}

// A link the desktop opened with an argument the game refuses (a malformed
// address, another program's, a second one) most likely came from a click, with
// no console to read: in a window the refusal is said in a box too.
TEST_F(DesktopAppInAWindow, ARefusedLinkIsSaidInABoxInAWindow)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool display;
        bool parsed;
        const char* box; // the start of the box's text; null: no box
    } cases[] = {
        { "a malformed link", { "velmora:bad address" }, true, false,
            "Velmora cannot open the link \"velmora:bad address\":\nthe game opens with one address" },
        { "another program's link", { "https://velmora.example/" }, true, false,
            "Velmora cannot open the link \"https://velmora.example/\"" },
        { "a second link", { "velmora://first", "velmora://second" }, true, false,
            "Velmora cannot open the link \"velmora://second\"" },
        { "a control character", { "velmora://a\tb" }, true, false,
            "Velmora cannot open the link \"velmora://a?b\"" },
        { "headless, asked after the link", { "velmora:bad address", "--headless" }, true, false, nullptr },
        { "no display", { "velmora:bad address" }, false, false, nullptr },
        { "a good link", { "velmora://open/shop" }, true, true, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_launched.clear();
        const quarn::test::ScopedEnv display { "DISPLAY", c.display ? ":4711" : nullptr };
        const quarn::test::ScopedEnv wayland { "WAYLAND_DISPLAY", nullptr };
        std::vector<std::string> arguments = { "velmora" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        quarn::desktop::Options options;
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            quarn::desktop::ParseOptions(static_cast<int>(arguments.size()), argv.data(), options), c.parsed);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("usage: velmora") != std::string::npos, !c.parsed) << said;
        if (!c.box) {
            EXPECT_TRUE(Boxes().empty()) << Boxes().front();
            continue;
        }
        ASSERT_EQ(g_launched.size(), 1u);
        ASSERT_EQ(g_launched[0].size(), 3u);
        const std::string helper = "/velmora-message";
        EXPECT_EQ(g_launched[0][0].substr(g_launched[0][0].size() - helper.size()), helper);
        EXPECT_EQ(g_launched[0][1], "Velmora");
        EXPECT_EQ(g_launched[0][2].rfind(c.box, 0), 0u) << g_launched[0][2];
    }
}

// In a window the engine's message boxes (a broken pak, the crash box, a page
// no browser took) are shown by the helper beside the program, without waiting
// for it; headless they go to standard error alone.
TEST_F(DesktopApp, MessageBoxesAreShownInAWindowOnly)
{
    for (const bool headless : { true, false }) {
        SCOPED_TRACE(headless ? "headless" : "in a window");
        g_launched.clear();
        quarn::os_impl::SetProgramLauncher(&RecordLaunch);
        {
            quarn::desktop::Options options;
            options.headless = headless;
            quarn::desktop::CDesktopApp app(options);
            ASSERT_TRUE(app.RunFrame());
            testing::internal::CaptureStderr();
            quarn::os::sys->PopupMessage(quarn::sys::message_error, "The pak is damaged.", "Error");
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: The pak is damaged.\n");
            EXPECT_EQ(app.Finish(), 0);
        }
        quarn::os_impl::SetProgramLauncher(nullptr);
        if (headless) {
            EXPECT_TRUE(g_launched.empty());
            continue;
        }
        ASSERT_EQ(g_launched.size(), 1u);
        ASSERT_EQ(g_launched[0].size(), 3u);
        const std::string helper = "/velmora-message";
        EXPECT_EQ(g_launched[0][0].substr(g_launched[0][0].size() - helper.size()), helper);
        EXPECT_EQ(g_launched[0][1], "Error");
        EXPECT_EQ(g_launched[0][2], "The pak is damaged.");
    }
    // Gone with the shell: nothing is shown any more.
    g_launched.clear();
    quarn::os_impl::SetProgramLauncher(&RecordLaunch);
    quarn::os::Create();
    testing::internal::CaptureStderr();
    quarn::os::sys->PopupMessage(quarn::sys::message_error, "later", "Error");
    testing::internal::GetCapturedStderr();
    quarn::os::Destroy();
    quarn::os_impl::SetProgramLauncher(nullptr);
    EXPECT_TRUE(g_launched.empty());
}

// Content that cannot be read leaves the window empty, a saved file that
// cannot be read loses what it held: in a window the start says how many errors
// it met in a box at once; headless the console alone tells it.
TEST_F(DesktopApp, AStartWithErrorsIsSaidInABoxInAWindow)
{
    quarn::test::TempDir empty;
    const struct {
        const char* name;
        const char* content; // the content folder; empty: the built one
        const char* folder; // a folder made in the save folder; empty: none
        const char* said; // the box's text up to the log's place
    } cases[] = {
        { "no content", empty.path().c_str(), "", "Velmora started with " },
        { "a folder in the user defaults' place", "", "user_defaults.txt",
            "Velmora started with 1 error and may not show or play as it should." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quarn::test::ScopedEnv content { "QUARN_CONTENT_DIR",
            *c.content ? c.content : quarn::test::TestBinDir() };
        if (*c.folder) {
            std::filesystem::remove(_work.file("Vesk/Velmora1/") + c.folder);
            std::filesystem::create_directories(_work.file("Vesk/Velmora1/") + c.folder);
        }
        for (const bool headless : { true, false }) {
            SCOPED_TRACE(headless ? "headless" : "in a window");
            g_launched.clear();
            quarn::os_impl::SetProgramLauncher(&RecordLaunch);
            testing::internal::CaptureStderr();
            {
                quarn::desktop::Options options;
                options.headless = headless;
                quarn::desktop::CDesktopApp app(options);
                app.RunFrame();
                EXPECT_EQ(app.Finish(), 1) << "a run with errors";
            }
            const std::string said = testing::internal::GetCapturedStderr();
            quarn::os_impl::SetProgramLauncher(nullptr);
            EXPECT_EQ(said.find("Velmora started with ") != std::string::npos, !headless)
                << said.substr(0, 2000);
            if (headless) {
                EXPECT_TRUE(g_launched.empty());
                continue;
            }
            if (g_launched.size() != 1 || g_launched[0].size() != 3) {
                ADD_FAILURE() << "no box, or not one";
                continue;
            }
            EXPECT_EQ(g_launched[0][1], "Velmora");
            EXPECT_EQ(g_launched[0][2].rfind(c.said, 0), 0u) << g_launched[0][2];
            EXPECT_NE(g_launched[0][2].find("\nLog file: " + _work.path()), std::string::npos)
                << g_launched[0][2];
        }
        if (*c.folder)
            std::filesystem::remove_all(_work.file("Vesk/Velmora1/") + c.folder);
    }
}

} // namespace
