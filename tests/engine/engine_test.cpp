/*
 * Starts the engine from the game's record and checks what a game would get from it: filled
 * service slots, a log page, a locale, events passed to observers, sprites and text on the screen,
 * and dialogs built from the shipped content. Each test calls engine::Create itself, after any
 * change to the environment, and the fixture shuts the engine down. The drawing test reads its
 * result back from OpenGL; the dialog tests compare the count of logged problems before and after.
 */
#include "engine_rig.h"
#include "keep_gl_driver.h"
#include "quarn/engine/engine.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/window.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/all_slots.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <GLES/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Engine = quarn::test::EngineTest;
using quarn::test::GameIni;
using quarn::test::ScopedEnv;
using quarn::test::TempDir;

TEST_F(Engine, FillsEverySlotItHasAServiceForAndEmptiesThemAgain)
{
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    // The stage stands at 13 after a full start and is back at 0 after the shut-down, so a change
    // to the number of stages has to be followed here.
    EXPECT_EQ(quarn::engine_impl::engine_create_stage, 13);
    // Every service has its slot filled.
    EXPECT_EQ(Slots(false), std::set<std::string> {});
    // Create writes the chosen locale back into the record it was given; the fixture sets LANGUAGE
    // to en.
    EXPECT_EQ(e.rm.locale_name, "en");

    quarn::engine::Destroy();
    // The question is turned round: after the start no slot may be empty, after the shut-down none
    // may be filled.
    EXPECT_EQ(Slots(true), std::set<std::string> {});
    EXPECT_EQ(quarn::engine_impl::engine_create_stage, 0);
    quarn::engine::Destroy(); // a second shut-down does nothing

    // Read after the shut-down, so that the closing lines are on the page too. Each line is looked
    // for by itself; their order is not checked.
    const std::string page = _work.read("Vesk/Velmora1/log.html");
    for (const char* line :
        { "Kernel initialized in", "Controls system creating...", "Gui control types cache creating...",
            "Resource manager initialized in", "Engine systems initialized in",
            "Destroying engine systems...", "Destroying resource manager...", ". Bye." }) {
        SCOPED_TRACE(line);
        EXPECT_NE(page.find(line), std::string::npos);
    }
}

TEST_F(Engine, TheOsServicesEventsReachTheObserversWhileTheyExist)
{
    // Keeps each event as its number and first parameter joined by a colon, such as 11:ID_VIDEO,
    // so one comparison covers the count, the order and the content.
    struct Heard : quarn::AObserver {
        Heard()
            : AObserver(11)
        {
        }
        void OnEvent(int id, const quarn::core::param& first, const quarn::core::param&) override
        {
            events.push_back(std::to_string(id) + ":" + first.as_string());
        }
        std::vector<std::string> events;
    };
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    {
        // The block ends the observer's life before TearDown destroys the engine. No video was
        // started, yet stopping one by name is still expected to send the event.
        Heard heard;
        quarn::os::ios->StopVideo("ID_VIDEO");
        EXPECT_EQ(heard.events, std::vector<std::string> { "11:ID_VIDEO" });
    }
}

TEST_F(Engine, ALocaleWithoutSettingsStartsTheCachesWithoutOne)
{
    // Replaces the fixture's en, and has to be in place before Create, which picks the locale.
    ScopedEnv language("LANGUAGE", "fr");
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    EXPECT_EQ(e.rm.locale_name, "");
}

TEST_F(Engine, DrawsSpritesAndAWrappedLabelFromThePak)
{
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    quarn::IGraphics* graphics = quarn::kernel::graphics.get();
    const int height = quarn::kernel::window->GetClientHeight(quarn::window_state_current);

    quarn::CSprite chip(quarn::engine::rm::sprite_cache->Get("chip_red"), 100.0f, 100.0f);
    quarn::CLabel label(
        "", quarn::engine::rm::locale_cache->GetStyle("caption"), 300.0f, 300.0f, 300.0f, 120.0f, 0.0f);
    label.SetFormat("Clicks so far: %d|and a second line that wraps in the box");
    // Fills the %d, so the text checked at the end holds 42.
    label.SetParam(42);

    graphics->BeginScene({});
    graphics->Clear(0xFF000000u, 3);
    chip.Render();
    label.Render();
    graphics->EndScene();

    // The red chip's middle, at its hot spot.
    std::uint8_t p[4] = {};
    // Wide limits, so that only a clearly red pixel passes whatever the exact shade of the
    // artwork.
    glReadPixels(100, height - 1 - 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_GT(p[0], 150);
    EXPECT_LT(p[1], 100);
    EXPECT_LT(p[2], 100);

    // The label's box holds white letters and nothing is drawn outside it.
    int white = 0;
    int outside = 0;
    // Holds one row of 1024 pixels at four bytes each, so the pixel at x = 300 starts at byte
    // 1200.
    std::vector<std::uint8_t> row(1024 * 4);
    // The area searched reaches about 50 pixels beyond the label's box on each side, so that
    // letters spilling out are found.
    for (int y = 250; y < 470; ++y) {
        glReadPixels(0, height - 1 - y, 1024, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        for (int x = 250; x < 650; ++x) {
            const std::uint8_t* q = &row[static_cast<std::size_t>(x) * 4];
            const bool lit = q[0] > 200 && q[1] > 200 && q[2] > 200;
            // The box runs from 300 to 600 across and from 300 to 420 down; two more pixels are
            // allowed at the right and the bottom.
            const bool inside = x >= 300 && x < 602 && y >= 300 && y < 422;
            white += lit && inside;
            outside += lit && !inside;
        }
    }
    EXPECT_GT(white, 200);
    EXPECT_EQ(outside, 0);
    // The bar stays in the formatted text; only the number is put in.
    EXPECT_EQ(label.GetFormattedText().str(), "Clicks so far: 42|and a second line that wraps in the box");
}

// Every dialog the content ships (an XML file under settings/ whose root is
// Dialog) loads from the pak without a single error: no unknown control type,
// missing kind or broken kind reaches a player.
TEST_F(Engine, EveryShippedDialogLoadsWithoutAnError)
{
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    // The named values the shipped dialogs show, as the scenes make them.
    quarn::engine::values->Create("demo_coins", quarn::core::param(0));
    const std::filesystem::path content(quarn::test::ContentSource());
    std::vector<std::string> dialogs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "settings")) {
        if (entry.path().extension() != ".xml")
            continue;
        // The folder on disk only supplies the names. Each file is then opened by its path
        // relative to the content, such as settings/scenes/demo/demo_dialog.xml.
        const std::string name = entry.path().lexically_relative(content).generic_string();
        quarn::CXmlFile file(name.c_str(), quarn::CXmlFile::file_name);
        const quarn::CXmlNode root = file.SelectFirstNode("Dialog");
        // Files with another root, such as the resource scripts, are passed over.
        if (!root.IsValid())
            continue;
        SCOPED_TRACE(name);
        dialogs.push_back(name);
        // Counted for each dialog, so a problem is reported under the name of the file that caused
        // it.
        const unsigned errors = Problems();
        quarn::CGuiDialogEx dialog(root, nullptr, quarn::view_open);
        EXPECT_TRUE(dialog.IsLoaded());
        EXPECT_FALSE(dialog.GetWidgets().empty());
        dialog.Update(0.1f);
        EXPECT_EQ(Problems(), errors);
    }
    // Without this the test would pass when the search finds no dialog at all.
    EXPECT_FALSE(dialogs.empty());
}

TEST_F(Engine, TheControlKindsAndTheirLooksComeFromTheShippedScript)
{
    quarn::engine::ini e = GameIni();
    quarn::engine::Create(e);
    for (const char* kind : { "0", "dialog" }) {
        SCOPED_TRACE(kind);
        const quarn::GuiPanelDesc* panel = quarn::engine::rm::gui_cache->GetPanel(kind);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->texture_handle);
    }
    quarn::engine::values->Create("demo_coins", quarn::core::param(0));
    quarn::CXmlFile file("settings/scenes/demo/demo_dialog.xml", quarn::CXmlFile::file_name);
    // Built closed, unlike in the test above; the panel's pieces are expected to be there without
    // the dialog being opened.
    quarn::CGuiDialogEx dialog(file.SelectFirstNode("Dialog"), nullptr, quarn::view_closed);
    EXPECT_TRUE(dialog.IsReversible());
    const std::shared_ptr<quarn::CGuiPanel> panel = dialog.GetWidget<quarn::CGuiPanel>("ID_PANEL");
    // Stops before a missing panel is dereferenced. The pieces counted below add up to 71.
    ASSERT_TRUE(panel);
    // A 736 x 448 panel: the glass, 21 pieces of each long strip, 12 of each side, four corners.
    EXPECT_EQ(panel->GetPieces().size(), 1u + 21u + 21u + 12u + 12u + 4u);
}

} // namespace
