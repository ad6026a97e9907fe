#include "pak_file_system.h"

#include "quarn/core/assert.h"
#include "quarn/kernel/store.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/os.h"
#include "read_buffer.h"
#include "read_file.h"
#include "read_memory.h"
#include "write_buffer.h"
#include "write_file.h"
#include "write_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace quarn::kernel_impl {

namespace {

// True when the path lies inside the folder (a non-empty path prefix).
bool IsWithin(const char* path, const char* folder)
{
    if (!folder || !*folder)
        return false;
    const std::size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && (folder[length - 1] == '/' || path[length] == '/');
}

} // namespace

CPakFileSystem::CPakFileSystem(const core::static_interface<ILog>& log, const char* pak_path, const Ini& ini)
    : _log(log)
    , _key(ini.pak_key)
    , _files(11)
    , _locale_folder(ini.locale_folder.str())
{
    if (_log.available())
        _log->Debug("File system (pak) creating...");
    if (ini.folder_mode < 2)
        os::io->SetCurrentFolder(os::io->GetExecFolder());

    if (pak_path)
        _pack = os::io->OpenFile(pak_path, "rbR");
    if (!_pack) {
        if (_log.available())
            _log->Info("File system: pak file %s not found, work without it.", pak_path ? pak_path : "");
        return;
    }
    // Every offset and size the pak states is checked against its real length.
    if (os::io->SeekFile(_pack, 0, sys::seek_end)) {
        const std::int64_t length = os::io->TellFile(_pack);
        _pack_size = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    }
    os::io->SeekFile(_pack, 0, sys::seek_set);

    const std::string path = pak_path;
    char magic[sizeof pak::magic] = {};
    if (os::io->ReadFile(magic, 1, sizeof magic, _pack) != sizeof magic
        || std::memcmp(magic, pak::magic, sizeof magic) != 0) {
        ClosePakFile();
        QUARN_FAIL(core::assert_crash, "File system: pak file " + path + " is not valid pak.");
    }
    std::uint32_t version = 0;
    if (!ReadU32(version) || version != pak::version) {
        ClosePakFile();
        QUARN_FAIL(core::assert_crash, "File system: pak file " + path + " has invalid version.");
    }
    std::uint32_t table_offset = 0;
    if (!ReadU32(table_offset) || !ReadFat(table_offset)) {
        ClosePakFile();
        QUARN_FAIL(core::assert_crash, "File system: pak file " + path + " is corrupted.");
    }
}

CPakFileSystem::~CPakFileSystem()
{
    if (_log.available())
        _log->Debug("File system (pak) destroying...");
    ClosePakFile();
}

bool CPakFileSystem::ReadU32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (os::io->ReadFile(bytes, 1, sizeof bytes, _pack) != sizeof bytes)
        return false;
    value = pak::GetU32(bytes);
    return true;
}

bool CPakFileSystem::ReadFat(std::uint32_t table_offset)
{
    std::uint64_t position = table_offset;
    std::uint32_t skip = 0;
    if (position + 4 > _pack_size || !os::io->SeekFile(_pack, table_offset, sys::seek_set) || !ReadU32(skip))
        return false;
    position += 4 + std::uint64_t(skip);
    std::uint32_t unpacked_size = 0;
    std::uint32_t packed_size = 0;
    if (position + 8 > _pack_size || !os::io->SeekFile(_pack, skip, sys::seek_cur) || !ReadU32(unpacked_size)
        || !ReadU32(packed_size))
        return false;
    position += 8;
    if (packed_size > _pack_size - position)
        return false;

    pak::CryptInfo info;
    if (!ReadCryptInfo(pak::table_name, false, info))
        return false;
    std::vector<std::uint8_t> packed(packed_size);
    if (packed_size && os::io->ReadFile(packed.data(), 1, packed_size, _pack) != packed_size)
        return false;
    pak::Decrypt(packed.data(), packed_size, info);
    std::unique_ptr<std::uint8_t[]> table;
    if (_inflater.Inflate(packed.data(), packed_size, unpacked_size, table) != CInflater::Result::whole
        || unpacked_size < 4)
        return false;

    const std::uint32_t count = pak::GetU32(table.get());
    std::size_t entry = 4;
    bool parsed = true;
    // Each entry takes at least 17 bytes, so a lying count ends at the table's end.
    for (std::uint32_t i = 0; parsed && i < count; ++i)
        parsed = ReadFatEntry(table.get(), unpacked_size, entry);
    return parsed;
}

bool CPakFileSystem::ReadFatEntry(const std::uint8_t* table, std::size_t size, std::size_t& position)
{
    if (position + pak::entry_fields_size >= size)
        return false;
    const std::uint8_t* fields = table + position;
    FileInfo info;
    info.packed = pak::GetU32(fields);
    info.offset = pak::GetU32(fields + 4);
    info.unpacked_size = pak::GetU32(fields + 8);
    info.stored_size = pak::GetU32(fields + 12);
    const char* name = reinterpret_cast<const char*>(fields + pak::entry_fields_size);
    const void* end = std::memchr(name, 0, size - position - pak::entry_fields_size);
    if (!end)
        return false;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - name);
    // emplace keeps the entry already there: of two entries with one name the first wins.
    _files.emplace(std::string(name, length), info);
    position += pak::entry_fields_size + length + 1;
    return position <= size;
}

void CPakFileSystem::ClosePakFile()
{
    // Without the OS layer the pak was closed when the layer went.
    if (_pack && os::io.available() && !os::io->CloseFile(_pack))
        SafeOutError("File system: pak file close failure.");
    _pack = nullptr;
    _files.clear();
}

bool CPakFileSystem::ReadCryptInfo(const char* name, bool read_salt, pak::CryptInfo& info)
{
    std::uint8_t salt[pak::salt_size];
    if (read_salt && os::io->ReadFile(salt, 1, sizeof salt, _pack) != sizeof salt)
        return false;
    info = pak::CryptInfo {};
    return pak::MakeCryptInfo(_key, name, read_salt ? salt : nullptr, info);
}

const CPakFileSystem::FileTable::value_type* CPakFileSystem::FindInPak(const std::string& normalised)
{
    if (_files.empty())
        return nullptr;
    if (!_locale_folder.empty()) {
        _locale_name.assign(_locale_folder).append(normalised);
        const auto local = _files.find(_locale_name);
        if (local != _files.end())
            return &*local;
    }
    const auto plain = _files.find(normalised);
    return plain == _files.end() ? nullptr : &*plain;
}

bool CPakFileSystem::IsStoredWithin(const FileInfo& info) const
{
    const std::uint64_t start = info.offset;
    if (!info.packed)
        return start + pak::salt_size + info.unpacked_size <= _pack_size;
    return info.stored_size >= pak::salt_size && start + info.stored_size <= _pack_size
        && info.unpacked_size <= std::uint64_t(info.stored_size - pak::salt_size) * pak::max_inflate_ratio;
}

read_data_handle CPakFileSystem::ReadFileFromPak(const FileTable::value_type& entry)
{
    const std::string& name = entry.first;
    const FileInfo& info = entry.second;
    if (info.unpacked_size == 0)
        return read_data_handle(new CReadMemory(nullptr, 0, nullptr));

    if (!IsStoredWithin(info)) {
        SafeOutError("File system: error read file " + name + " from pak.");
        return {};
    }
    if (!os::io->SeekFile(_pack, info.offset, sys::seek_set)) {
        SafeOutError("File system: error seek file " + name + " in pak.");
        return {};
    }
    pak::CryptInfo crypt;
    std::unique_ptr<std::uint8_t[]> data;
    if (info.packed) {
        const std::uint32_t packed_size = info.stored_size - pak::salt_size;
        // The salt and the packed bytes in one read, straight into the scratch. The
        // scratch only grows, so reading a file never clears bytes it will overwrite.
        if (_scratch.size() < info.stored_size)
            _scratch.resize(info.stored_size);
        if (os::io->ReadFile(_scratch.data(), 1, info.stored_size, _pack) != info.stored_size
            || !pak::MakeCryptInfo(_key, name.c_str(), _scratch.data(), crypt)) {
            SafeOutError("File system: error read file " + name + " from pak.");
            return {};
        }
        std::uint8_t* packed = _scratch.data() + pak::salt_size;
        pak::Decrypt(packed, packed_size, crypt);
        switch (_inflater.Inflate(packed, packed_size, info.unpacked_size, data)) {
        case CInflater::Result::whole:
            break;
        case CInflater::Result::broken:
            SafeOutError("File system: error unpacking file " + name + ".");
            return {};
        case CInflater::Result::no_memory:
            SafeOutError("File system: error read file " + name + " from pak - no memory.");
            return {};
        }
    } else {
        if (!ReadCryptInfo(name.c_str(), true, crypt)) {
            SafeOutError("File system: error read file " + name + " from pak.");
            return {};
        }
        // The stored bytes were checked to lie inside the pak, so this size is backed by data.
        data.reset(new (std::nothrow) std::uint8_t[info.unpacked_size]);
        if (!data) {
            SafeOutError("File system: error read file " + name + " from pak - no memory.");
            return {};
        }
        if (os::io->ReadFile(data.get(), 1, info.unpacked_size, _pack) != info.unpacked_size) {
            SafeOutError("File system: error read file " + name + " from pak.");
            return {};
        }
        pak::Decrypt(data.get(), info.unpacked_size, crypt);
    }
    auto* stream = new (std::nothrow) CReadMemory(data.get(), info.unpacked_size, delete_memory_array);
    if (!stream) {
        SafeOutError("File system: error read file " + name + " from pak - error when opening.");
        return {};
    }
    data.release(); // the stream owns the content now
    return read_data_handle(stream);
}

read_data_handle CPakFileSystem::ReadFromDisk(const char* path)
{
    auto* file = new CReadFile(path);
    read_data_handle stream(file);
    if (!file->IsAvailable())
        return {};
    return stream;
}

bool CPakFileSystem::IsRefusedName(const char* name)
{
    const char* disk = DiskName(name);
    bool refused = pak::HasParentStep(name);
    if (!refused && disk[0] == '/') {
        refused = !IsWithin(disk, os::io->GetExecFolder())
            && !(kernel::store.available() && IsWithin(disk, kernel::store->GetFolder()));
    }
    if (refused)
        SafeOutError(std::string("File system: refused file name ") + name
            + " - outside the content and save folders.");
    return refused;
}

void CPakFileSystem::SafeOutError(const std::string& text)
{
    if (_log.available())
        _log->Error("%s", text.c_str());
    else if (os::sys.available())
        os::sys->PopupMessage(sys::message_error, text.c_str(), "Error");
}

bool CPakFileSystem::IsExistFile(const char* name)
{
    if (!name || !*name) {
        SafeOutError("File system: fail check file existence - empty file name.");
        return false;
    }
    pak::NormalizeName(_name, name);
    if (IsRefusedName(name))
        return false;
    if (IsExistInPakFile(_name))
        return true;
    if (!_locale_folder.empty()) {
        _locale_name.assign(_locale_folder).append(_name);
        if (os::io->ExistFile(_locale_name.c_str()))
            return true;
    }
    return os::io->ExistFile(DiskName(name)) || os::io->ExistFile(name);
}

bool CPakFileSystem::IsPackedFile(const char* name)
{
    if (!name || !*name) {
        SafeOutError("File system: fail check file is packed - empty file name.");
        return false;
    }
    pak::NormalizeName(_name, name);
    return IsExistInPakFile(_name);
}

bool CPakFileSystem::ResetFile(const char* name)
{
    if (!name || !*name) {
        SafeOutError("File system: fail reset file - empty file name.");
        return false;
    }
    pak::NormalizeName(_name, name);
    if (IsRefusedName(name))
        return false;
    if (IsExistInPakFile(_name)) {
        SafeOutError(std::string("File system: fail reset file ") + name + " - file in pak.");
        return false;
    }
    const sys::file_handle file = os::io->OpenFile(DiskName(name), "wb");
    if (!file || !os::io->CloseFile(file)) {
        SafeOutError(std::string("File system: fail reset file ") + name + " in disk.");
        return false;
    }
    return true;
}

read_data_handle CPakFileSystem::ReadFile(const char* name)
{
    if (!name || !*name) {
        SafeOutError("File system : fail read file - empty file name.");
        return {};
    }
    pak::NormalizeName(_name, name);
    if (IsRefusedName(name))
        return {};
    // With a pak: its locale entry, the locale file on the disk, its plain entry,
    // then the disk file. Without one only the disk file.
    if (!_files.empty()) {
        if (!_locale_folder.empty()) {
            _locale_name.assign(_locale_folder).append(_name);
            const auto local = _files.find(_locale_name);
            if (local != _files.end())
                return ReadFileFromPak(*local);
            if (read_data_handle stream = ReadFromDisk(_locale_name.c_str()))
                return stream;
        }
        const auto plain = _files.find(_name);
        if (plain != _files.end())
            return ReadFileFromPak(*plain);
    }
    return ReadFromDisk(DiskName(name));
}

read_data_handle CPakFileSystem::ReadData(const void* data, std::uint32_t size, void (*deleter)(const void*))
{
    auto* memory = new CReadMemory(data, size, deleter);
    read_data_handle stream(memory);
    if (!memory->IsAvailable()) {
        SafeOutError("File system: fail read from memory - error when opening.");
        return {};
    }
    return stream;
}

read_data_handle CPakFileSystem::ReadData(const buffer_handle& data)
{
    auto* buffer = new CReadBuffer(data);
    read_data_handle stream(buffer);
    if (!buffer->IsAvailable()) {
        SafeOutError("File system: fail read from buffer - error when opening.");
        return {};
    }
    return stream;
}

write_data_handle CPakFileSystem::WriteFile(const char* name, bool append)
{
    if (!name || !*name) {
        SafeOutError("File system: fail write file - empty file name.");
        return {};
    }
    pak::NormalizeName(_name, name);
    if (IsRefusedName(name))
        return {};
    if (IsExistInPakFile(_name)) {
        SafeOutError(std::string("File system: fail write file ") + name + " to pak - not supported.");
        return {};
    }
    auto* file = new CWriteFile(DiskName(name), append);
    write_data_handle stream(file);
    if (!file->IsAvailable()) {
        SafeOutError(std::string("File system: fail write file ") + name + " to disk - error when opening.");
        return {};
    }
    return stream;
}

write_data_handle CPakFileSystem::WriteData(void* data, std::uint32_t size, std::uint32_t capacity)
{
    auto* memory = new CWriteMemory(data, size, capacity);
    write_data_handle stream(memory);
    if (!memory->IsAvailable()) {
        SafeOutError("File system: fail write to memory - error when opening.");
        return {};
    }
    return stream;
}

write_data_handle CPakFileSystem::WriteData(const buffer_handle& data)
{
    auto* buffer = new CWriteBuffer(data);
    write_data_handle stream(buffer);
    if (!buffer->IsAvailable()) {
        SafeOutError("File system: fail write to buffer - error when opening.");
        return {};
    }
    return stream;
}

void CPakFileSystem::SetLocaleFolder(const core::ustring& folder)
{
    pak::NormalizeName(_locale_folder, folder.c_str());
    if (!_locale_folder.empty() && _locale_folder.back() != '/')
        _locale_folder.push_back('/');
}

} // namespace quarn::kernel_impl
