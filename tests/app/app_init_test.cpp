// The game's start-up record and what a failed start-up reports.
#include "quarn/core/crush_exception.h"
#include "velmora/app/app_init.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Checks the start-up record made for a given screen scale and the report made from a start-up
// failure. Both come from plain function calls that return a value, so no engine is started and
// the tests share no state.
TEST(AppInit, TheRecordCarriesTheGamesFilesAndFolders)
{
    const quarn::engine::ini e = MakeGameIni(1.0f);
    EXPECT_EQ(e.kernel.title, "Velmora ver.1.3.0");
    EXPECT_EQ(e.kernel.pak_file, quarn::core::ustring("resources.pak"));
    EXPECT_EQ(e.kernel.store_work_folder, quarn::core::ustring("Vesk/Velmora1"));
    EXPECT_EQ(e.kernel.store_exec_folder, quarn::core::ustring("Save"));
    EXPECT_EQ(e.kernel.wnd.wnd_title, "Velmora");
    EXPECT_EQ(e.kernel.sound_volume, 50);
    EXPECT_EQ(e.kernel.music_volume, 10);
    EXPECT_TRUE(e.kernel.z_buffer);
    EXPECT_EQ(e.rm.texture_source, "settings/tex_precache.bin");
    EXPECT_EQ(e.rm.cursor_script, "settings/cursors.xml");
    EXPECT_FLOAT_EQ(e.loop_fps, 0.0f);
    EXPECT_TRUE(e.loop_show_status);
    EXPECT_TRUE(e.cursor_custom);
}

TEST(AppInit, HighResolutionTexturesOnlyOnAHighDensityScreen)
{
    // The switch is at exactly 2.0, and that value already counts as high density: 1.9 stays on
    // the normal textures.
    const struct {
        float scale;
        bool hd;
    } cases[] = { { 1.0f, false }, { 1.9f, false }, { 2.0f, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(MakeGameIni(c.scale).rm.texture_hd, c.hd);
    }
}

TEST(AppInit, EachKindOfFailureReportsItsOwnTexts)
{
    // Long enough to show a cut if the message were copied into a buffer of limited size on its
    // way to the report.
    const std::string long_text(5000, 'x');
    // Failures travel as exception pointers, so one function can sort any thrown value, even the
    // plain int of the last row. The fatal assert is the one kind that shows no box, and its
    // message goes to the log without a prefix. The other kinds fill the log text and the box text
    // separately.
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string log_text;
        bool show_box;
        std::string box_text;
    } cases[] = {
        { "fatal assert", std::make_exception_ptr(quarn::core::crush_exception("gfx.cpp", 12, "no context")),
            "no context", false, "" },
        { "no memory", std::make_exception_ptr(std::bad_alloc()), "Program crashed - not enough memory.",
            true, "Program crushed - not enough memory." },
        { "an exception", std::make_exception_ptr(std::runtime_error("pak broken")),
            "Program crashed - pak broken", true, "Program crashed - pak broken" },
        // Far longer than any fixed buffer would hold: kept whole.
        { "a long exception", std::make_exception_ptr(std::runtime_error(long_text)),
            "Program crashed - " + long_text, true, "Program crashed - " + long_text },
        { "anything else", std::make_exception_ptr(42), "Program crashed - unknown exception.", true,
            "Program crushed - unknown exception." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupFailure report = DescribeStartupFailure(c.failure);
        EXPECT_EQ(report.log_text, c.log_text);
        EXPECT_EQ(report.show_box, c.show_box);
        EXPECT_EQ(report.box_text, c.box_text);
    }
    // A fatal assert also carries the place where it was raised, and the report must hand on the
    // file and line unchanged.
    const StartupFailure fatal
        = DescribeStartupFailure(std::make_exception_ptr(quarn::core::crush_exception("gfx.cpp", 12, "x")));
    EXPECT_EQ(fatal.file, "gfx.cpp");
    EXPECT_EQ(fatal.line, 12u);
}

} // namespace
