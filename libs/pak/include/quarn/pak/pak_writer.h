#pragma once

#include "quarn/pak/pak_format.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn::pak {

// Builds a resource pak from files held in memory. Names are stored normalised;
// the output depends only on the names, the contents and the key.
class CPakWriter {
public:
    explicit CPakWriter(std::string key = default_key);

    // Adds a file under its normalised name. False, with the reason in error, for
    // an empty or absolute name, one that steps up with "..", or one already taken.
    bool Add(const std::string& name, const std::vector<std::uint8_t>& content, std::string& error);
    // Adds every regular file under the folder by its path relative to it,
    // skipping the relative names listed in excluded and hidden files and folders.
    bool AddFolder(const std::string& folder, const std::vector<std::string>& excluded, std::string& error);

    // The pak: header, every file's stored bytes in name order, then the table.
    // False when it would not fit the format's 32-bit sizes.
    bool Build(std::vector<std::uint8_t>& out, std::string& error);
    // Builds and writes the pak to the path.
    bool Write(const std::string& path, std::string& error);

    // The table of the last build, in name order.
    const std::vector<TableEntry>& entries() const { return _entries; }
    std::size_t file_count() const { return _files.size(); }

    // The stored bytes of one file: its salt, then the enciphered zlib stream when
    // that is smaller than the content, else the enciphered content. Fills the
    // entry's packed flag and sizes, not its offset or name.
    static std::vector<std::uint8_t> SealFile(const std::string& key, const std::string& name,
        const std::vector<std::uint8_t>& content, TableEntry& entry);
    // The block the header's table offset points at: skip length 0, the plain
    // table's size, the packed size and the enciphered zlib stream of the table.
    static std::vector<std::uint8_t> SealTable(
        const std::string& key, const std::vector<std::uint8_t>& table);

private:
    std::string _key;
    std::map<std::string, std::vector<std::uint8_t>> _files;
    std::vector<TableEntry> _entries;
};

} // namespace quarn::pak
