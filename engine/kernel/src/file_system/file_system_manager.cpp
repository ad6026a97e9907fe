#include "quarn/kernel/impl/file_system_manager.h"

#include "impl/pak_file_system.h"

#include <cstdint>

namespace quarn {

void delete_memory_array(const void* data)
{
    delete[] static_cast<const std::uint8_t*>(data);
}

} // namespace quarn

namespace quarn::kernel_impl {

core::static_interface<IFileSystemManager> CreatePakFileSystem(
    const core::static_interface<ILog>& log, const char* pak_path, const IFileSystemManager::Ini& ini)
{
    return CPakFileSystem::Create(log, pak_path, ini);
}

} // namespace quarn::kernel_impl
