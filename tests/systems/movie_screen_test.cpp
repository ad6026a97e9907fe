#include "allocation_watch.h"
#include "fake_audio.h"
#include "fake_mouse.h"
#include "gl_rig.h"
#include "graphics/impl/ogl_texture_loader.h"
#include "memory_file_system.h"
#include "movies/movie_screen.h"
#include "quarn/core/param.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "scoped_slot.h"
#include "test_clips.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The movies over the game on real GL: clips the video maker's writer makes, read
// through a memory file system, decoded on their threads, uploaded and drawn.

namespace quarn::test {
namespace {

std::vector<std::string> g_heard;

// The size of the clip the game ships.
constexpr int k_shipped_width = 480;
constexpr int k_shipped_height = 270;

void Hear(int event, const core::param& first)
{
    g_heard.push_back(std::to_string(event) + ":" + first.as_string());
}

// An audio system that keeps the feeds it is given and plays nothing.
class FeedAudio : public FakeAudio {
public:
    music_handle LoadFeed(std::shared_ptr<IPcmFeed> feed) override
    {
        feeds.push_back(std::move(feed));
        return {};
    }
    std::vector<std::shared_ptr<IPcmFeed>> feeds;
};

class MovieScreen : public ::testing::Test {
protected:
    MovieScreen()
    {
        g_heard.clear();
        os_impl::SetEventSink(&Hear);
        os::Create();
        // At the shipped clip's size, which no power of two matches.
        files.AddFile("videos/colours.webm",
            SolidClip({ k_clip_red, k_clip_green, k_clip_blue }, 10, 0, k_shipped_width, k_shipped_height));
    }
    ~MovieScreen() override
    {
        screen.reset();
        os::Destroy();
        os_impl::SetEventSink(nullptr);
    }

    static bool Playing(const char* key) { return os::ios->IsVideoPlaying(key); }
    static void Play(const char* key, const char* file, float x, float y, float w, float h)
    {
        os::ios->PlayVideo(key, file, x, y, w, h);
    }

    // Frames of dt until done answers true; the decoding threads get their time.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.0f)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            screen->Advance(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The movies drawn over a gray screen; the pixel at (x, y).
    Rgba DrawnAt(int x, int y)
    {
        rig.gfx()->BeginScene({});
        rig.gfx()->Clear(0xFF808080u, clear_color);
        screen->Draw();
        rig.gfx()->EndScene();
        return GlRig::Pixel(x, y);
    }
    bool Shows(int x, int y, const ClipColour& c) { return DrawnAt(x, y).Near({ c.r, c.g, c.b, 255 }, 14); }
    void Click(int x, int y)
    {
        mouse.Next();
        mouse.MoveTo(x, y);
        mouse.Press();
        const bool took_press = screen->TakePointer();
        mouse.Next();
        mouse.Release();
        const bool took_release = screen->TakePointer();
        mouse.Next();
        EXPECT_EQ(took_press, took_release);
    }

    MemoryFileSystem files;
    GlRig rig { &files };
    FakeMouse mouse;
    FeedAudio audio;
    ScopedSlot<kernel::layer, IMouse> mouse_slot { kernel::mouse, &mouse };
    ScopedSlot<kernel::layer, IAudio> audio_slot { kernel::audio, &audio };
    std::unique_ptr<engine_impl::CMovieScreen> screen = std::make_unique<engine_impl::CMovieScreen>("");
};

const Rgba k_gray { 128, 128, 128, 255 };
const Rgba k_black_rgba { 0, 0, 0, 255 };

// Stored at its own size, or padded to powers of two as a context that samples
// no other textures stores it: only the picture is stretched over the frame.
TEST_F(MovieScreen, DrawsBlackTillTheFirstPictureThenEachPictureStretchedOverItsFrame)
{
    ASSERT_TRUE(rig.ready());
    const bool own_size = kernel_impl::COglTextureLoader::OwnSizeStorage();
    for (const bool own : { true, false }) {
        SCOPED_TRACE(own ? "stored at its own size" : "stored in powers of two");
        g_heard.clear();
        kernel_impl::COglTextureLoader::SetOwnSizeStorage(own);
        Play("ID_VIDEO", "videos/colours.webm", 100.0f, 200.0f, 300.0f, 150.0f);
        EXPECT_TRUE(Playing("ID_VIDEO"));
        EXPECT_EQ(DrawnAt(250, 275), k_black_rgba) << "nothing decoded yet";

        ASSERT_TRUE(RunUntil([&] { return Shows(250, 275, k_clip_red); }));
        // The frame's corners are covered, the pixels around it are not.
        for (const auto& [x, y] : { std::pair { 100, 200 }, { 399, 200 }, { 100, 349 }, { 399, 349 } })
            EXPECT_TRUE(Shows(x, y, k_clip_red)) << x << ", " << y << ": " << DrawnAt(x, y);
        for (const auto& [x, y] : { std::pair { 99, 275 }, { 400, 275 }, { 250, 199 }, { 250, 350 } })
            EXPECT_EQ(DrawnAt(x, y), k_gray) << x << ", " << y;

        screen->Advance(0.1f);
        ASSERT_TRUE(RunUntil([&] { return Shows(250, 275, k_clip_green); })) << DrawnAt(250, 275);
        screen->Advance(0.1f);
        ASSERT_TRUE(RunUntil([&] { return Shows(250, 275, k_clip_blue); }));
        EXPECT_TRUE(g_heard.empty());
        // The last picture shows for its time, then the clip has played out.
        screen->Advance(0.11f);
        ASSERT_TRUE(RunUntil([&] { return !g_heard.empty(); }));
        EXPECT_EQ(g_heard, std::vector<std::string> { "11:ID_VIDEO" });
        EXPECT_FALSE(Playing("ID_VIDEO"));
        EXPECT_EQ(DrawnAt(250, 275), k_gray);
    }
    kernel_impl::COglTextureLoader::SetOwnSizeStorage(own_size);
    EXPECT_FALSE(rig.log.Contains("cannot be played"));
    EXPECT_FALSE(rig.log.Contains("is damaged"));
}

// A clip cut short plays what it holds and ends, and the log says it is damaged
// (once), rather than ending as if it were whole.
TEST_F(MovieScreen, ACutClipPlaysWhatItHoldsAndIsLoggedAsDamaged)
{
    ASSERT_TRUE(rig.ready());
    const std::string whole = SolidClip(std::vector<ClipColour>(30, k_clip_green), 10);
    files.AddFile("videos/cut.webm", whole.substr(0, whole.size() / 2));
    Play("ID_CUT", "videos/cut.webm", 0.0f, 0.0f, 64.0f, 64.0f);
    ASSERT_TRUE(RunUntil([&] { return Shows(32, 32, k_clip_green); }));
    ASSERT_TRUE(RunUntil([&] { return !g_heard.empty(); }, 0.1f));
    EXPECT_EQ(g_heard, std::vector<std::string> { "11:ID_CUT" });
    EXPECT_FALSE(rig.log.Contains("cannot be played"));
    std::size_t said = 0;
    for (const auto& entry : rig.log.entries())
        said += entry.text.rfind("Video \"videos/cut.webm\" is damaged: it ends after ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(rig.log.Contains("Video \"videos/cut.webm\" is damaged: ", 2));
}

TEST_F(MovieScreen, AFileThatCannotBePlayedStopsAtOnceWithItsReasonLogged)
{
    files.AddFile("videos/noise.webm", std::string(3000, '\x5A'));
    files.AddFile("videos/empty.webm", "");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        { "videos/missing.webm", "there is no such file" },
        { "", "no file was given" },
        { "videos/empty.webm", "the file cannot be read" },
        { "videos/noise.webm", "not a movie" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        g_heard.clear();
        rig.log.Clear();
        Play("ID_BAD", c.file, 0.0f, 0.0f, 64.0f, 64.0f);
        EXPECT_TRUE(g_heard.empty()) << "never from inside the call";
        ASSERT_TRUE(RunUntil([&] { return !g_heard.empty(); }));
        EXPECT_EQ(g_heard, std::vector<std::string> { "11:ID_BAD" });
        EXPECT_FALSE(Playing("ID_BAD"));
        EXPECT_TRUE(
            rig.log.Contains("Video \"" + std::string(c.file) + "\" cannot be played: " + c.reason, 2))
            << (rig.log.entries().empty() ? "" : rig.log.entries().back().text);
    }
}

TEST_F(MovieScreen, AClickOnAPictureSkipsItAndTheGameNeverSeesThePress)
{
    files.AddFile("videos/long.webm", SolidClip(std::vector<ClipColour>(10, k_clip_white), 10));
    Play("ID_VIDEO", "videos/long.webm", 0.0f, 0.0f, 400.0f, 300.0f);
    Play("ID_OTHER", "videos/long.webm", 500.0f, 0.0f, 400.0f, 300.0f);

    // Beside the pictures the pointer is the game's.
    mouse.MoveTo(450, 100);
    mouse.Press();
    EXPECT_FALSE(screen->TakePointer());
    mouse.Next();
    mouse.Release();
    EXPECT_FALSE(screen->TakePointer());

    // Pressed on a picture and let go beside it: taken, but nothing skipped.
    mouse.Next();
    mouse.MoveTo(600, 100);
    mouse.Press();
    EXPECT_TRUE(screen->TakePointer());
    mouse.Next();
    EXPECT_TRUE(screen->TakePointer()) << "held";
    mouse.MoveTo(450, 100);
    mouse.Release();
    EXPECT_TRUE(screen->TakePointer());
    EXPECT_TRUE(g_heard.empty());

    // A button that came up unseen (the window went away) skips nothing.
    mouse.Next();
    mouse.MoveTo(600, 100);
    mouse.Press();
    EXPECT_TRUE(screen->TakePointer());
    mouse.Reset();
    mouse.MoveTo(600, 100);
    EXPECT_TRUE(screen->TakePointer());
    EXPECT_TRUE(g_heard.empty());

    Click(600, 100);
    EXPECT_EQ(g_heard, std::vector<std::string> { "11:ID_OTHER" });
    EXPECT_FALSE(Playing("ID_OTHER"));
    EXPECT_TRUE(Playing("ID_VIDEO"));

    // The movie stops while its picture is held: the release is still not the game's.
    mouse.MoveTo(100, 100);
    mouse.Press();
    EXPECT_TRUE(screen->TakePointer());
    os::ios->StopVideo("ID_VIDEO");
    mouse.Next();
    mouse.Release();
    EXPECT_TRUE(screen->TakePointer());
    mouse.Next();
    EXPECT_FALSE(screen->TakePointer());
    EXPECT_EQ(g_heard, (std::vector<std::string> { "11:ID_OTHER", "11:ID_VIDEO" }));

    // Where two pictures overlap, the click skips the one the player sees there.
    Play("ID_LOWER", "videos/long.webm", 0.0f, 400.0f, 400.0f, 300.0f);
    Play("ID_UPPER", "videos/colours.webm", 200.0f, 400.0f, 400.0f, 300.0f);
    ASSERT_TRUE(RunUntil([&] { return Shows(300, 500, k_clip_red) && Shows(100, 500, k_clip_white); }));
    Click(300, 500);
    EXPECT_EQ(g_heard.back(), "11:ID_UPPER");
    EXPECT_TRUE(Playing("ID_LOWER"));
}

TEST_F(MovieScreen, TheSkipButtonStopsTheMovieOfTheSkipKeyWhereverItLies)
{
    files.AddFile("videos/long.webm", SolidClip(std::vector<ClipColour>(10, k_clip_white), 10));
    Play("ID_VIDEO", "videos/long.webm", 0.0f, 400.0f, 200.0f, 100.0f);
    Play("ID_OTHER", "videos/long.webm", 300.0f, 0.0f, 600.0f, 600.0f);
    os::ios->MovieAddSkipButton("ID_OTHER");
    os::ios->MovieAddSkipButton("ID_NONE");

    // The button covers the top left 320 x 480 of the picture.
    Click(619, 479);
    EXPECT_EQ(g_heard, std::vector<std::string> { "11:ID_VIDEO" });
    EXPECT_TRUE(Playing("ID_OTHER"));
    EXPECT_FALSE(Playing("ID_VIDEO"));
    // Again, with no movie of that key left: the observers still hear it.
    Click(310, 10);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "11:ID_VIDEO", "11:ID_VIDEO" }));
    // Beside the button the click skips the movie it lies on.
    Click(850, 500);
    EXPECT_EQ(g_heard.back(), "11:ID_OTHER");
    EXPECT_FALSE(Playing("ID_OTHER"));
}

TEST_F(MovieScreen, PlayingAKeyAgainReplacesItsMovieWithoutAWord)
{
    files.AddFile("videos/green.webm", SolidClip({ k_clip_green, k_clip_green }, 10));
    Play("ID_VIDEO", "videos/colours.webm", 0.0f, 0.0f, 64.0f, 64.0f);
    ASSERT_TRUE(RunUntil([&] { return Shows(32, 32, k_clip_red); }));
    Play("ID_VIDEO", "videos/green.webm", 0.0f, 0.0f, 64.0f, 64.0f);
    ASSERT_TRUE(RunUntil([&] { return Shows(32, 32, k_clip_green); }));
    EXPECT_TRUE(g_heard.empty());
    EXPECT_TRUE(Playing("ID_VIDEO"));
}

TEST_F(MovieScreen, ItsSoundGoesToTheAudioSystemAsAFeed)
{
    files.AddFile("videos/tone.webm", SolidClip(std::vector<ClipColour>(5, k_clip_blue), 10, 22050));
    Play("ID_VIDEO", "videos/tone.webm", 0.0f, 0.0f, 64.0f, 64.0f);
    ASSERT_TRUE(RunUntil([&] { return !audio.feeds.empty(); }));
    IPcmFeed& feed = *audio.feeds.front();
    EXPECT_EQ(feed.GetRate(), 22050);
    EXPECT_EQ(feed.GetChannels(), 1);
    std::vector<float> block(1024);
    long frames = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            frames += feed.Read(block.data(), 1024);
            return feed.IsEnded();
        },
        0.02f));
    EXPECT_NEAR(frames, 11025, 2048) << "half a second";
}

TEST_F(MovieScreen, ASteadyFrameMakesNoPictureOfItsOwn)
{
    if (!AllocationWatch::supported())
        GTEST_SKIP() << "no sanitizer to watch allocations";
    files.AddFile("videos/long.webm", SolidClip(std::vector<ClipColour>(40, k_clip_white), 25, 22050));
    Play("ID_VIDEO", "videos/long.webm", 0.0f, 0.0f, 64.0f, 64.0f);
    ASSERT_TRUE(RunUntil([&] { return Shows(32, 32, k_clip_white); }, 0.04f));
    for (int frame = 0; frame < 20; ++frame) {
        std::size_t advance = 0;
        {
            AllocationWatch watch;
            screen->Advance(0.04f);
            advance = watch.largest();
        }
        std::size_t draw = 0;
        rig.gfx()->BeginScene({});
        {
            AllocationWatch watch;
            screen->Draw();
            draw = watch.largest();
        }
        rig.gfx()->EndScene();
        // Nothing near a picture's size: pictures go through slots and a texture
        // made once (the GL driver's upload takes a few bytes of its own).
        EXPECT_LT(advance, 256u) << "frame " << frame;
        EXPECT_EQ(draw, 0u) << "frame " << frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace
} // namespace quarn::test
