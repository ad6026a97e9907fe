#pragma once

#include "fake_os_io.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/pak/pak_format.h"
#include "quarn/pak/pak_writer.h"
#include "quarn/registry/os.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {

inline std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return { text.begin(), text.end() };
}

inline std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return { bytes.begin(), bytes.end() };
}

// A pak laid out by hand: each file's stored bytes come from the real writer,
// while the table fields can be edited before the table is sealed.
class PakLayout {
public:
    explicit PakLayout(std::string key = pak::default_key)
        : _key(std::move(key))
    {
        _bytes.assign(pak::magic, pak::magic + 4);
        pak::PutU32(_bytes, pak::version);
        pak::PutU32(_bytes, 0);
    }

    // Stores the file and answers the index of its table entry.
    std::size_t Add(const std::string& name, const std::string& content)
    {
        pak::TableEntry entry;
        const std::vector<std::uint8_t> stored = pak::CPakWriter::SealFile(_key, name, Bytes(content), entry);
        entry.name = name;
        entry.offset = static_cast<std::uint32_t>(_bytes.size());
        _bytes.insert(_bytes.end(), stored.begin(), stored.end());
        entries.push_back(entry);
        return entries.size() - 1;
    }

    // The pak with the table sealed from entries; trim cuts bytes off the plain table's end.
    std::vector<std::uint8_t> Finish(std::size_t trim = 0) const
    {
        std::vector<std::uint8_t> out = _bytes;
        const auto table_offset = static_cast<std::uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[8 + i] = static_cast<std::uint8_t>(table_offset >> (8 * i));
        std::vector<std::uint8_t> plain = pak::EncodeTable(entries);
        plain.resize(plain.size() - trim);
        const std::vector<std::uint8_t> table = pak::CPakWriter::SealTable(_key, plain);
        out.insert(out.end(), table.begin(), table.end());
        return out;
    }

    std::vector<pak::TableEntry> entries;

private:
    std::string _key;
    std::vector<std::uint8_t> _bytes;
};

// A temporary folder that is also the current and the executable's folder, real
// files behind the OS layer, a recording log and a file system opened on demand.
class FileSystemFixture : public ::testing::Test {
protected:
    FileSystemFixture()
        : _previous(std::filesystem::current_path())
        , _io(_dir.path())
    {
        std::filesystem::current_path(_dir.path());
    }
    ~FileSystemFixture() override
    {
        Close();
        std::filesystem::current_path(_previous);
    }

    void WriteFile(const std::string& name, const std::string& content) const { _dir.write(name, content); }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        _dir.write(name, Text(bytes));
    }

    // Writes "resources.pak" from (name, content) pairs through the real writer.
    void WritePak(const std::vector<std::pair<std::string, std::string>>& files,
        const std::string& key = pak::default_key)
    {
        pak::CPakWriter writer(key);
        std::string error;
        for (const auto& [name, content] : files)
            ASSERT_TRUE(writer.Add(name, Bytes(content), error)) << error;
        ASSERT_TRUE(writer.Write(_dir.file("resources.pak"), error)) << error;
    }

    // Opens the file system over the pak (empty: none) with the locale folder.
    IFileSystem& Open(const std::string& pak = "resources.pak", const std::string& locale = "")
    {
        Close();
        kernel_impl::IFileSystemManager::Ini ini;
        ini.locale_folder = locale;
        ini.pak_key = _key;
        _manager
            = kernel_impl::CreatePakFileSystem({ &_log, &_log_on }, pak.empty() ? nullptr : pak.c_str(), ini);
        return *_manager->GetFileSystem().get();
    }

    void Close()
    {
        if (_manager.get())
            _manager->Destroy();
        _manager = {};
    }

    static std::string ReadAll(const read_data_handle& stream)
    {
        std::string content(stream->GetSize(), '\0');
        const std::uint32_t read = stream->Read(content.data(), stream->GetSize());
        content.resize(read);
        return content;
    }

    TempDir _dir;
    std::filesystem::path _previous;
    FakeOsIo _io;
    ScopedSlot<os::layer, IOsIo> _io_slot { os::io, &_io };
    RecordingLog _log;
    bool _log_on = true;
    std::string _key = pak::default_key;
    core::static_interface<kernel_impl::IFileSystemManager> _manager;
};

} // namespace quarn::test
