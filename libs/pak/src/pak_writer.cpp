#include "quarn/pak/pak_writer.h"

#include "quarn/pak/pak_cipher.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>
#include <zlib.h>

namespace quarn::pak {

namespace {

constexpr std::uint64_t k_max_u32 = std::numeric_limits<std::uint32_t>::max();

// zlib at its best level; the same input always gives the same stream.
bool Deflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    uLongf length = compressBound(static_cast<uLong>(size));
    out.resize(length);
    if (compress2(out.data(), &length, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    return out.empty() || in.read(reinterpret_cast<char*>(out.data()), size).gcount() == size;
}

} // namespace

CPakWriter::CPakWriter(std::string key)
    : _key(std::move(key))
{
}

bool CPakWriter::Add(const std::string& name, const std::vector<std::uint8_t>& content, std::string& error)
{
    std::string normalised;
    NormalizeName(normalised, name.c_str());
    if (normalised.empty() || normalised.size() != name.size()) {
        error = "invalid file name '" + name + "'";
        return false;
    }
    if (normalised[0] == '/' || HasParentStep(normalised.c_str())) {
        error = "file name '" + name + "' leaves the content folder";
        return false;
    }
    if (content.size() > k_max_u32) {
        error = "file '" + name + "' is larger than a pak can hold";
        return false;
    }
    if (!_files.emplace(normalised, content).second) {
        error = "two files share the name '" + normalised + "'";
        return false;
    }
    return true;
}

bool CPakWriter::AddFolder(
    const std::string& folder, const std::vector<std::string>& excluded, std::string& error)
{
    namespace fs = std::filesystem;
    std::vector<std::string> skipped;
    for (const std::string& name : excluded) {
        skipped.emplace_back();
        NormalizeName(skipped.back(), name.c_str());
    }

    std::error_code failure;
    fs::recursive_directory_iterator it(folder, failure);
    if (failure) {
        error = "cannot read the folder '" + folder + "': " + failure.message();
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(failure)) {
        if (failure)
            break;
        const fs::path& path = it->path();
        if (path.filename().string().front() == '.') {
            if (it->is_directory(failure))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(failure))
            continue;
        const std::string relative = path.lexically_relative(folder).generic_string();
        std::string normalised;
        NormalizeName(normalised, relative.c_str());
        bool skip = false;
        for (const std::string& name : skipped)
            skip = skip || name == normalised;
        if (skip)
            continue;
        std::vector<std::uint8_t> content;
        if (!ReadWholeFile(path, content)) {
            error = "cannot read '" + path.string() + "'";
            return false;
        }
        if (!Add(relative, content, error))
            return false;
    }
    if (failure) {
        error = "cannot read the folder '" + folder + "': " + failure.message();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> CPakWriter::SealFile(const std::string& key, const std::string& name,
    const std::vector<std::uint8_t>& content, TableEntry& entry)
{
    const auto size = static_cast<std::uint32_t>(content.size());
    entry.unpacked_size = size;
    entry.packed = 0;
    entry.stored_size = 0;
    if (size == 0)
        return {};

    // The salt only varies the key stream between versions of a file; it is taken
    // from the content so that the same input always gives the same pak.
    std::vector<std::uint8_t> stored;
    const auto* name_bytes = reinterpret_cast<const Bytef*>(name.data());
    PutU32(stored, static_cast<std::uint32_t>(crc32(0, content.data(), size)));
    PutU32(stored, static_cast<std::uint32_t>(adler32(1, content.data(), size)));
    PutU32(stored, size);
    PutU32(stored, static_cast<std::uint32_t>(crc32(0, name_bytes, static_cast<uInt>(name.size()))));

    std::vector<std::uint8_t> packed;
    if (Deflate(content.data(), size, packed) && packed.size() < size) {
        entry.packed = 1;
        stored.insert(stored.end(), packed.begin(), packed.end());
    } else {
        stored.insert(stored.end(), content.begin(), content.end());
    }
    CryptInfo info;
    MakeCryptInfo(key, name.c_str(), stored.data(), info);
    Decrypt(stored.data() + salt_size, static_cast<std::uint32_t>(stored.size() - salt_size), info);
    entry.stored_size = static_cast<std::uint32_t>(stored.size());
    return stored;
}

std::vector<std::uint8_t> CPakWriter::SealTable(
    const std::string& key, const std::vector<std::uint8_t>& table)
{
    std::vector<std::uint8_t> packed;
    Deflate(table.data(), table.size(), packed);
    CryptInfo info;
    MakeCryptInfo(key, table_name, nullptr, info);
    Decrypt(packed.data(), static_cast<std::uint32_t>(packed.size()), info);

    std::vector<std::uint8_t> block;
    PutU32(block, 0); // nothing to skip
    PutU32(block, static_cast<std::uint32_t>(table.size()));
    PutU32(block, static_cast<std::uint32_t>(packed.size()));
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

bool CPakWriter::Build(std::vector<std::uint8_t>& out, std::string& error)
{
    out.assign(magic, magic + sizeof magic);
    PutU32(out, version);
    PutU32(out, 0); // the table offset, set below

    _entries.clear();
    for (const auto& [name, content] : _files) {
        TableEntry entry;
        const std::vector<std::uint8_t> stored = SealFile(_key, name, content, entry);
        entry.name = name;
        entry.offset = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), stored.begin(), stored.end());
        if (out.size() > k_max_u32) {
            error = "the content does not fit a pak (4 GiB at most)";
            return false;
        }
        _entries.push_back(std::move(entry));
    }

    const auto table_offset = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[8 + i] = static_cast<std::uint8_t>(table_offset >> (8 * i));
    const std::vector<std::uint8_t> table = SealTable(_key, EncodeTable(_entries));
    out.insert(out.end(), table.begin(), table.end());
    if (out.size() > k_max_u32) {
        error = "the content does not fit a pak (4 GiB at most)";
        return false;
    }
    return true;
}

bool CPakWriter::Write(const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!Build(bytes, error))
        return false;
    // Written beside the target and renamed over it, so a failed build never
    // leaves a half-written pak behind.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = "cannot write '" + temporary + "'";
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        std::remove(temporary.c_str());
        error = "cannot rename '" + temporary + "' to '" + path + "': " + failure.message();
        return false;
    }
    return true;
}

} // namespace quarn::pak
