#include "pak_content.h"

namespace quarn::test {

PakContent::PakContent(const char* pak)
    : _previous(std::filesystem::current_path())
    , _io(_dir.path())
{
    std::filesystem::current_path(_dir.path());
    kernel_impl::IFileSystemManager::Ini ini;
    ini.folder_mode = 2;
    _manager = kernel_impl::CreatePakFileSystem({ &_log, &_log_on }, pak, ini);
}

PakContent::~PakContent()
{
    if (_manager.get())
        _manager->Destroy();
    std::filesystem::current_path(_previous);
}

} // namespace quarn::test
