#include "quarn/kernel/impl/file_system_manager.h"

#include "impl/pak_file_system.h"
#include "quarn/kernel/file_system.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"

#include <cstdint>

namespace quarn {

void delete_memory_array(const void* data)
{
    delete[] static_cast<const std::uint8_t*>(data);
}

read_data_handle ReadPreferencesSection(const char* name)
{
    if (!os::ios.available() || !kernel::fs.available())
        return {};
    const buffer_handle section = os::ios->ReadPreferencesSection(name);
    return section ? kernel::fs->ReadData(section) : read_data_handle();
}

} // namespace quarn

namespace quarn::kernel_impl {

core::static_interface<IFileSystemManager> CreatePakFileSystem(
    const core::static_interface<ILog>& log, const char* pak_path, const IFileSystemManager::Ini& ini)
{
    return CPakFileSystem::Create(log, pak_path, ini);
}

} // namespace quarn::kernel_impl
