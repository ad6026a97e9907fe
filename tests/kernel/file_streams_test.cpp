#include "file_system/impl/read_file.h"
#include "kernel_impl/file_system_manager.h"
#include "os/os.h"
#include "os_impl/os_services_provider.h"
#include "recording_log.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

// Disk streams over the real OS layer, in a temporary folder that is the current one.
class FileStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        _previous = std::filesystem::current_path();
        os::Create();
        std::filesystem::current_path(_dir.path());
    }
    void TearDown() override
    {
        if (_manager.available())
            _manager->Destroy();
        if (os_impl::os_services_provider.available())
            os::Destroy();
        std::filesystem::current_path(_previous);
    }

    IFileSystem& OpenFileSystem()
    {
        kernel_impl::IFileSystemManager::Ini ini;
        ini.folder_mode = 2;
        _manager = kernel_impl::CreatePakFileSystem({ &_log, &_log_on }, nullptr, ini);
        return *_manager->GetFileSystem().get();
    }

    TempDir _dir;
    std::filesystem::path _previous;
    RecordingLog _log;
    bool _log_on = true;
    core::static_interface<kernel_impl::IFileSystemManager> _manager;
};

TEST_F(FileStreams, AFolderIsNoFile)
{
    _dir.write("textures/a.png", "png");
    IFileSystem& fs = OpenFileSystem();
    for (const char* name : { "textures", "textures/", "Textures" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs.IsExistFile(name));
        EXPECT_FALSE(fs.ReadFile(name));
        kernel_impl::CReadFile direct(name);
        EXPECT_FALSE(direct.IsAvailable());
        EXPECT_EQ(direct.GetSize(), 0u);
    }
    EXPECT_TRUE(fs.IsExistFile("textures/a.png"));
    EXPECT_EQ(fs.ReadFile("textures/a.png")->GetSize(), 3u);
    EXPECT_EQ(_log.GetCount(2), 0u);
}

} // namespace
} // namespace quarn::test
