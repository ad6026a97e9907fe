/*
 * Gives a test what it needs to run the whole engine in a temporary work folder with the test
 * content. SetUp only records the working folder: the test itself takes a record from GameIni,
 * changes it if it likes, and passes it to engine::Create, while TearDown does the destroying.
 */
#pragma once

// The whole engine over the built pak, started by each test from the game's
// record and destroyed after it.

#include "quarn/engine/engine.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/all_slots.h"
#include "quarn/registry/kernel.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace quarn::test {

// The work folder named here lies under the temporary one; the log page is read back from there.
inline quarn::engine::ini GameIni()
{
    quarn::engine::ini e;
    e.kernel.title = "Velmora test";
    e.kernel.store_location = quarn::store_removable_or_work;
    e.kernel.store_work_folder = "Vesk/Velmora1";
    e.kernel.use_pak = true;
    e.kernel.pak_file = "resources.pak";
    e.kernel.folder_mode = 0;
    e.rm.render_state_script = "settings/render_states.xml";
    e.rm.texture_source = "settings/tex_precache.bin";
    e.rm.use_precache_file = true;
    e.rm.sample_script = "settings/samples.xml";
    e.rm.music_script = "settings/musics.xml";
    e.rm.sprite_script = "settings/graphics.xml";
    e.rm.font_script = "settings/fonts.xml";
    e.rm.locale_script = "settings/locale.xml";
    e.rm.gui_script = "settings/controls.xml";
    e.loop_fps = 0.0f;
    e.loop_show_status = true;
    e.loop_status_style = "fps";
    return e;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        _cwd = buffer;
    }
    // This also runs after a test that destroyed the engine itself, so a second Destroy must do
    // nothing. Going back to the first folder comes before the members, and so the temporary
    // folder, are destroyed.
    void TearDown() override
    {
        quarn::engine::Destroy();
        EXPECT_EQ(chdir(_cwd.c_str()), 0);
    }

    // Critical entries, errors and warnings logged so far.
    static unsigned Problems()
    {
        // A running total, so tests compare two readings.
        quarn::ILog* log = quarn::kernel::log.get();
        return log->GetCount(1) + log->GetCount(2) + log->GetCount(3);
    }

    static std::set<std::string> Slots(bool available)
    {
        std::set<std::string> names;
        quarn::registry::for_each_slot([&](const char* name, bool is_available, const void*) {
            if (is_available == available)
                names.insert(name);
        });
        return names;
    }

    // Declared before _work_env, which takes its path.
    quarn::test::TempDir _work;
    quarn::test::ScopedEnv _work_env { "QUARN_WORK_DIR", _work.path().c_str() };
    quarn::test::ScopedEnv _content_env { "QUARN_CONTENT_DIR", quarn::test::TestBinDir() };
    quarn::test::ScopedEnv _language { "LANGUAGE", "en" };
    std::string _cwd;
};

} // namespace quarn::test
