// A preferences section is read back as the file system's stream over its bytes.
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/kernel.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

std::string ReadAll(const read_data_handle& stream)
{
    std::string content(stream->GetSize(), '\0');
    content.resize(stream->Read(content.data(), stream->GetSize()));
    return content;
}

TEST(PreferencesSection, IsReadAsAStreamOverACopyOfItsBytes)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    RecordingLog log;
    bool log_on = true;
    os::Create();
    auto manager = kernel_impl::CreatePakFileSystem({ &log, &log_on }, nullptr, {});
    {
        ScopedSlot<kernel::layer, IFileSystem> fs(kernel::fs, manager->GetFileSystem().get());
        EXPECT_FALSE(ReadPreferencesSection("never written"));
        EXPECT_FALSE(ReadPreferencesSection(nullptr));

        const std::string bytes("12\0 34", 6);
        os::ios->WritePreferencesSection("hiscores", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        const read_data_handle stream = ReadPreferencesSection("hiscores");
        ASSERT_TRUE(stream);
        // A later write does not change a stream already handed out.
        os::ios->WritePreferencesSection("hiscores", "x", 1);
        EXPECT_EQ(ReadAll(stream), bytes);
        EXPECT_EQ(ReadAll(ReadPreferencesSection("hiscores")), "x");
    }
    manager->Destroy();
    EXPECT_FALSE(ReadPreferencesSection("hiscores")) << "no file system";
    os::Destroy();
    std::filesystem::current_path(folder);
}

} // namespace
} // namespace quarn::test
