#pragma once

// The real engine started over the built pak through the game's start-up entry,
// headless, in a fresh save folder; taken down again after each test.
#include "keep_gl_driver.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "test_paths.h"
#include "velmora/app/app_init.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace quarn::test {

class AppEngine : public ::testing::Test {
public:
    // A save folder of the test's own, or the one given (shared by the
    // processes of one test).
    explicit AppEngine(const std::string& work_dir = "")
        : _work_env("QUARN_WORK_DIR", work_dir.empty() ? _work.path().c_str() : work_dir.c_str())
    {
    }

protected:
    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        _cwd = buffer;
        ASSERT_EQ(iosInitApp(_ini), 0);
        _engine_problems = Problems();
    }
    void TearDown() override
    {
        quarn::engine::Destroy();
        EXPECT_EQ(chdir(_cwd.c_str()), 0);
    }

    // Critical entries and errors logged so far.
    static unsigned Problems() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    std::string SaveFolder() const { return quarn::kernel::store->GetFolder(); }

    TempDir _work;
    ScopedEnv _work_env;
    ScopedEnv _content_env { "QUARN_CONTENT_DIR", TestBinDir() };
    ScopedEnv _language { "LANGUAGE", "en" };
    std::string _cwd;
    quarn::engine::ini _ini;
    // What the engine's own start-up logged (a GL driver may lack an extension).
    unsigned _engine_problems = 0;
};

} // namespace quarn::test
