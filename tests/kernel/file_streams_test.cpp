#include "file_system/impl/read_file.h"
#include "file_system/impl/write_file.h"
#include "open_descriptors.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "recording_log.h"
#include "temp_dir.h"

#include <cstdint>
#include <cstring>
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
        _descriptors = OpenDescriptors();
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
    std::size_t _descriptors = 0;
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

// A stream may be released before the OS layer goes, after it, or once a new layer
// stands in its place; it never reaches the layer that is gone, and the layer's going
// closes its file with what was written.
TEST_F(FileStreams, StreamsOutliveTheOsLayer)
{
    enum class Kind { read, memorised_read, write };
    enum class Release { before_the_layer_goes, after_it_went, under_a_new_layer };
    const struct {
        const char* what;
        Kind kind;
        Release release;
    } cases[] = {
        { "read, released first", Kind::read, Release::before_the_layer_goes },
        { "read, released after", Kind::read, Release::after_it_went },
        { "read, released under a new layer", Kind::read, Release::under_a_new_layer },
        { "memorised read, released after", Kind::memorised_read, Release::after_it_went },
        { "write, released first", Kind::write, Release::before_the_layer_goes },
        { "write, released after", Kind::write, Release::after_it_went },
        { "write, released under a new layer", Kind::write, Release::under_a_new_layer },
    };
    _dir.write("in.bin", "0123456789");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!os_impl::os_services_provider.available()) {
            os::Create();
            std::filesystem::current_path(_dir.path());
        }
        const std::string out = std::string("out ") + c.what;
        read_data_handle reader;
        write_data_handle writer;
        if (c.kind == Kind::write) {
            writer = write_data_handle(new kernel_impl::CWriteFile(out.c_str(), false));
            EXPECT_EQ(writer->Write("kept", 4), 4u);
        } else {
            reader = read_data_handle(new kernel_impl::CReadFile("in.bin"));
            ASSERT_EQ(reader->GetSize(), 10u);
            EXPECT_EQ(reader->Memorize(c.kind == Kind::memorised_read), c.kind == Kind::memorised_read);
        }

        if (c.release == Release::before_the_layer_goes) {
            reader.reset();
            writer.reset();
        }
        os::Destroy();
        EXPECT_EQ(OpenDescriptors(), _descriptors) << "the layer closed the file";

        // Without the layer the file answers nothing; a memorised copy is still there.
        char bytes[4] = {};
        if (reader) {
            EXPECT_EQ(reader->Read(bytes, 4), 0u);
            EXPECT_FALSE(reader->Seek(2, sys::seek_set));
            EXPECT_EQ(reader->GetPos(), 0u);
            const std::uint8_t* copy = reader->GetData();
            EXPECT_EQ(copy != nullptr, c.kind == Kind::memorised_read);
            if (copy) {
                EXPECT_EQ(std::memcmp(copy, "0123456789", 10), 0);
            }
        }
        if (writer) {
            EXPECT_EQ(writer->Write("lost", 4), 0u);
            EXPECT_FALSE(writer->Flush());
            EXPECT_EQ(writer->GetSize(), 0u);
        }

        if (c.release == Release::under_a_new_layer) {
            os::Create();
            std::filesystem::current_path(_dir.path());
            if (reader) {
                EXPECT_EQ(reader->Read(bytes, 4), 0u);
            }
        }
        reader.reset();
        writer.reset();
        if (c.kind == Kind::write) {
            EXPECT_EQ(_dir.read(out), "kept");
        }
    }
}

} // namespace
} // namespace quarn::test
