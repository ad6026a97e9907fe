#pragma once

#include "inflater.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/pak/pak_cipher.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarn::kernel_impl {

// The file system over one resource pak and the disk. The pak's table is read
// once at creation; a file is served from the pak when the table holds its name,
// else from the disk, the locale folder being tried first. Names the pak holds
// can never be written or reset. Single-threaded: reads share the pak's file
// position and the scratch members.
class CPakFileSystem : public IFileSystem,
                       public IFileSystemInternal,
                       public IFileSystemManager,
                       public core::singleton<CPakFileSystem> {
public:
    static core::static_interface<IFileSystemManager> Create(
        const core::static_interface<ILog>& log, const char* pak_path, const Ini& ini)
    {
        return create<IFileSystemManager>(log, pak_path, ini);
    }

    CPakFileSystem(const core::static_interface<ILog>& log, const char* pak_path, const Ini& ini);
    ~CPakFileSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IFileSystem> GetFileSystem() override { return face<IFileSystem>(); }
    core::static_interface<IFileSystemInternal> GetFileSystemInternal() override
    {
        return face<IFileSystemInternal>();
    }
    bool IsUsePack() override { return _pack != nullptr; }

    bool IsExistFile(const char* name) override;
    bool IsPackedFile(const char* name) override;
    bool ResetFile(const char* name) override;
    read_data_handle ReadFile(const char* name) override;
    read_data_handle ReadData(const void* data, std::uint32_t size, void (*deleter)(const void*)) override;
    read_data_handle ReadData(const buffer_handle& data) override;
    write_data_handle WriteFile(const char* name, bool append) override;
    write_data_handle WriteData(void* data, std::uint32_t size, std::uint32_t capacity) override;
    write_data_handle WriteData(const buffer_handle& data) override;

    void SetLocaleFolder(const core::ustring& folder) override;

private:
    struct FileInfo {
        std::uint32_t unpacked_size = 0;
        std::uint32_t offset = 0;
        std::uint32_t stored_size = 0;
        std::uint32_t packed = 0;
    };
    using FileTable = std::unordered_map<std::string, FileInfo>;

    bool ReadU32(std::uint32_t& value);
    bool ReadFat(std::uint32_t table_offset);
    bool ReadFatEntry(const std::uint8_t* table, std::size_t size, std::size_t& position);
    void ClosePakFile();

    // The key stream of a table name; a file's salt is read from the pak first.
    bool ReadCryptInfo(const char* name, bool read_salt, pak::CryptInfo& info);
    // The table entry of the normalised name, the locale folder's first; null when none.
    const FileTable::value_type* FindInPak(const std::string& normalised);
    bool IsExistInPakFile(const std::string& normalised) { return FindInPak(normalised) != nullptr; }
    bool IsStoredWithin(const FileInfo& info) const;
    read_data_handle ReadFileFromPak(const FileTable::value_type& entry);
    read_data_handle ReadFromDisk(const char* path);

    // The disk path of a name: an absolute name unchanged, any other normalised.
    const char* DiskName(const char* name) const { return name[0] == '/' ? name : _name.c_str(); }
    // True, with an error, for a name that steps up with ".." or whose disk path is
    // absolute outside the content folder and the save folder. Needs _name set.
    bool IsRefusedName(const char* name);
    void SafeOutError(const std::string& text);

    core::static_interface<ILog> _log;
    std::string _key;
    sys::file_handle _pack = nullptr;
    std::uint64_t _pack_size = 0;
    FileTable _files;
    std::string _locale_folder;
    std::string _name;
    std::string _locale_name;
    std::vector<std::uint8_t> _scratch;
    CInflater _inflater;
};

} // namespace quarn::kernel_impl
