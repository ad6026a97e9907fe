#pragma once

#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_mouse.h"
#include "quarn/os/os_run.h"
#include "quarn/os/os_sys.h"
#include "scoped_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace quarn::test {

// Runs each test with the OS layer torn down afterwards, the working directory the
// services change put back, and the shell hooks removed.
class OsServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
        _cwd = buffer;
    }
    void TearDown() override
    {
        if (quarn::os_impl::os_services_provider.available())
            quarn::os::Destroy();
        EXPECT_EQ(chdir(_cwd.c_str()), 0);
        quarn::os_impl::SetProgramLauncher(nullptr);
        quarn::os_impl::SetOsVersionOverride(nullptr);
        quarn::os_impl::SetPopupPresenter(nullptr);
    }

    static std::string CurrentFolder()
    {
        char buffer[4096];
        return getcwd(buffer, sizeof(buffer)) ? buffer : "";
    }

    static quarn::IOsIo& Io() { return *quarn::os::io.get(); }
    static quarn::IOsRun& Run() { return *quarn::os::run.get(); }
    static quarn::IOsSys& Sys() { return *quarn::os::sys.get(); }
    static quarn::IOsMouse& Mouse() { return *quarn::os::mouse.get(); }
    static quarn::IOsIOS& Device() { return *quarn::os::ios.get(); }

private:
    std::string _cwd;
};

} // namespace quarn::test
