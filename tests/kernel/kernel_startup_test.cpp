#include "quarn/core/error_report.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/kernel.h"
#include "quarn/kernel/store.h"
#include "quarn/registry/all_slots.h"
#include "quarn/registry/kernel.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// The heap thresholds last asked of the C library in this process; -1 until asked.
// Under the sanitizers the allocator ignores them, so the asking is what shows.
int g_mmap_threshold_asked = -1;
int g_trim_threshold_asked = -1;

} // namespace

// The C library's call, seen on its way to the allocator in use.
extern "C" int mallopt(int param, int value) noexcept
{
    if (param == M_MMAP_THRESHOLD)
        g_mmap_threshold_asked = value;
    else if (param == M_TRIM_THRESHOLD)
        g_trim_threshold_asked = value;
    using call = int (*)(int, int);
    static const auto next = reinterpret_cast<call>(dlsym(RTLD_NEXT, "mallopt"));
    return next ? next(param, value) : 0;
}

namespace {

using quarn::test::ScopedEnv;
using quarn::test::TempDir;

class KernelStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        _cwd = buffer;
        _ini.title = "Velmora test";
        _ini.store_location = quarn::store_removable_or_work;
        _ini.store_work_folder = "Vesk/Velmora1";
    }
    void TearDown() override
    {
        quarn::kernel::Destroy();
        EXPECT_EQ(chdir(_cwd.c_str()), 0);
    }

    std::set<std::string> AvailableSlots() const
    {
        std::set<std::string> names;
        quarn::registry::for_each_slot([&](const char* name, bool available, const void*) {
            if (available)
                names.insert(name);
        });
        return names;
    }

    TempDir _work;
    ScopedEnv _env { "QUARN_WORK_DIR", _work.path().c_str() };
    quarn::kernel::ini _ini;
    std::string _cwd;
};

TEST_F(KernelStartup, FillsTheSlotsItCreatesAndEmptiesThemAgain)
{
    quarn::kernel::Create(_ini);
    EXPECT_EQ(quarn::kernel_impl::kernel_create_stage, 8);
    const std::set<std::string> expected
        = { "quarn::os::io", "quarn::os::run", "quarn::os::sys", "quarn::os::mouse", "quarn::os::kb",
              "quarn::os::ios", "quarn::kernel::store", "quarn::kernel::log", "quarn::kernel::fs",
              "quarn::kernel::window", "quarn::kernel::window_internal", "quarn::kernel::graphics",
              "quarn::kernel::graphics_internal", "quarn::kernel::audio", "quarn::kernel::input",
              "quarn::kernel::input_internal", "quarn::kernel::keyboard", "quarn::kernel::mouse" };
    EXPECT_EQ(AvailableSlots(), expected);

    quarn::kernel::Destroy();
    EXPECT_EQ(quarn::kernel_impl::kernel_create_stage, 0);
    EXPECT_TRUE(AvailableSlots().empty());
}

TEST_F(KernelStartup, WritesTheLogIntoTheSaveFolder)
{
    quarn::kernel::Create(_ini);
    const std::string folder = quarn::kernel::store->GetFolder();
    EXPECT_EQ(folder, _work.path() + "Vesk/Velmora1/");
    quarn::core::report_error("Error: reported by the core");
    quarn::kernel::Destroy();
    quarn::core::report_error("Error: reported after the log went");

    const std::string page = _work.read("Vesk/Velmora1/log.html");
    EXPECT_NE(page.find("Creating engine kernel..."), std::string::npos);
    EXPECT_NE(page.find("Save folder: " + folder), std::string::npos);
    // The run logged an error, so its log does not end saying all is well.
    EXPECT_EQ(page.find("All seems ok. Bye."), std::string::npos);
    EXPECT_NE(page.find("Ended with errors ("), std::string::npos);
    EXPECT_NE(page.find("Error: reported by the core"), std::string::npos);
    EXPECT_EQ(page.find("Error: reported after the log went"), std::string::npos);
    EXPECT_NE(page.find("</Body>\n</Html>\n"), std::string::npos);
}

// The graphics system fixes the heap's thresholds as the start-up makes it, so
// that in any program on the engine the driver's per-frame blocks (up to a
// picture of the screen) come from the heap and go back to it, rather than
// being mapped and given back to the system every frame.
TEST_F(KernelStartup, MakingTheGraphicsSystemFixesTheHeapsThresholds)
{
    g_mmap_threshold_asked = -1;
    g_trim_threshold_asked = -1;
    quarn::kernel::Create(_ini);
    ASSERT_TRUE(quarn::kernel::graphics.available());
    const long picture
        = 4L * quarn::kernel::graphics->GetWorldWidth() * quarn::kernel::graphics->GetWorldHeight();
    EXPECT_GT(g_mmap_threshold_asked, picture) << "a block of the screen's size is mapped afresh";
    EXPECT_GT(g_trim_threshold_asked, picture) << "the heap's top is trimmed each time such a block is freed";
}

// The save folder is claimed before the log opens there; a refused claim leaves
// the log of the copy that has the folder as it was.
TEST_F(KernelStartup, TheSaveFolderIsClaimedBeforeTheLogOpens)
{
    const struct {
        const char* name;
        bool granted;
        bool log_replaced;
    } cases[] = {
        { "granted", true, true },
        { "refused", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _work.write("Vesk/Velmora1/log.html", "the other copy's log");
        std::string claimed;
        _ini.claim_save_folder = [&](const char* folder) {
            claimed = folder;
            return c.granted;
        };
        quarn::kernel::Create(_ini);
        EXPECT_EQ(claimed, _work.path() + "Vesk/Velmora1/");
        quarn::kernel::Destroy();
        const std::string page = _work.read("Vesk/Velmora1/log.html");
        EXPECT_EQ(page == "the other copy's log", !c.log_replaced) << page.substr(0, 200);
    }
}

TEST_F(KernelStartup, DestroyWithoutCreateAndTwiceDoesNothing)
{
    quarn::kernel::Destroy();
    quarn::kernel::Create(_ini);
    quarn::kernel::Destroy();
    quarn::kernel::Destroy();
    EXPECT_TRUE(AvailableSlots().empty());
}

// The taken-over folder is said in its log, so that a player who wonders where
// the saves went can find them.
TEST_F(KernelStartup, TakesOverTheLegacySaveFolderWhenItHoldsProfiles)
{
    struct Case {
        const char* current_profiles;
        const char* legacy_profiles;
        const char* expected_folder;
    };
    const Case cases[] = {
        { nullptr, "Vesk/Velmora2/profiles.xml", "Vesk/Velmora2/" },
        { "Vesk/Velmora1/profiles.xml", "Vesk/Velmora2/profiles.xml", "Vesk/Velmora1/" },
        { nullptr, nullptr, "Vesk/Velmora1/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_folder);
        TempDir work;
        ScopedEnv env("QUARN_WORK_DIR", work.path().c_str());
        if (c.current_profiles)
            work.write(c.current_profiles, "<Profiles/>");
        if (c.legacy_profiles)
            work.write(c.legacy_profiles, "<Profiles/>");
        quarn::kernel::Create(_ini);
        EXPECT_EQ(std::string(quarn::kernel::store->GetFolder()), work.path() + c.expected_folder);
        quarn::kernel::Destroy();
        const std::string said = "The save folder of an older edition is used: " + work.path()
            + "Vesk/Velmora1/ holds no profiles.xml and " + work.path() + "Vesk/Velmora2/ holds one.";
        const bool taken_over = std::string(c.expected_folder) == "Vesk/Velmora2/";
        const std::string log = work.read(std::string(c.expected_folder) + "log.html");
        EXPECT_EQ(log.find(said) != std::string::npos, taken_over) << log.substr(0, 1500);
    }
}

} // namespace
