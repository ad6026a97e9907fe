#include "dialog_scene.h"
#include "engine_rig.h"
#include "keep_gl_driver.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/gui/gui_video.h"
#include "quarn/kernel/window.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "sdl_events.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The engine's movies as a player meets them: the shipped clip played by the
// demonstration dialog's video control, decoded, drawn over the scene by the
// loop, and skipped by a click through the real window.

namespace quarn::test {
namespace {

class Heard : public AObserver {
public:
    Heard()
        : AObserver(11)
    {
    }
    void OnEvent(int id, const core::param& first, const core::param&) override
    {
        events.push_back(std::to_string(id) + ":" + first.as_string());
    }
    std::vector<std::string> events;
};

// Red, green and blue at a world position of the last frame.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;

    int Distance(const Rgb& other) const
    {
        return std::abs(r - other.r) + std::abs(g - other.g) + std::abs(b - other.b);
    }
};

Rgb Pixel(int x, int y)
{
    const int height = kernel::window->GetClientHeight(window_state_current);
    std::uint8_t p[4] = {};
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return { p[0], p[1], p[2] };
}

using Movies = EngineTest;

TEST_F(Movies, TheDemonstrationsClipShowsOverTheDialogAndAClickOnItSkipsIt)
{
    engine::ini e = GameIni();
    e.loop_show_status = false;
    engine::Create(e);
    engine::values->Create("demo_coins", core::param(0));
    const unsigned problems = Problems();
    Heard heard;
    CXmlFile file("settings/scenes/demo/demo_dialog.xml", CXmlFile::file_name);
    const auto dialog = std::make_shared<CGuiDialogEx>(file.SelectFirstNode("Dialog"), nullptr, view_open);
    const auto video = dialog->GetWidget<CGuiVideo>("ID_VIDEO");
    const auto slider = dialog->GetWidget<CGuiTrackBar>("ID_TRACK");
    ASSERT_TRUE(video);
    ASSERT_TRUE(slider);
    DialogScene scene(dialog);
    ASSERT_TRUE(scene.Init());
    scene.Open();
    Frame(scene);

    const Rgb dialog_only = Pixel(512, 200);

    video->Play();
    os::ios->MovieAddSkipButton("ID_VIDEO");
    // The clip fades in from black over the panel.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (Rgb shown = Pixel(512, 200); shown.Distance(dialog_only) < 60 || shown.Distance(Rgb {}) < 60;
         shown = Pixel(512, 200)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "no picture showed";
        Frame(scene);
    }
    EXPECT_TRUE(os::ios->IsVideoPlaying("ID_VIDEO"));
    EXPECT_TRUE(heard.events.empty());

    // A click on the slider's track, under the picture: the clip takes it.
    const int value = slider->GetValue();
    Frame(scene, { Motion(400, 256), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 256) });
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 256) });
    EXPECT_EQ(heard.events, std::vector<std::string> { "11:ID_VIDEO" });
    EXPECT_FALSE(os::ios->IsVideoPlaying("ID_VIDEO"));
    EXPECT_EQ(slider->GetValue(), value) << "the dialog under the picture heard nothing";
    Frame(scene);
    EXPECT_LT(Pixel(512, 200).Distance(dialog_only), 12) << "the picture is gone";
    EXPECT_EQ(Problems(), problems);
}

} // namespace
} // namespace quarn::test
