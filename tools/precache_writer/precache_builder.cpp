#include "precache_builder.h"

#include "png_file.h"
#include "quarn/precache/precache_format.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace quarn::tools {

namespace {

constexpr const char* k_textures = "textures/";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string CPrecacheBuilder::GrayName(const std::string& file)
{
    return std::string(gray_folder)
        + (StartsWith(file, k_textures) ? file.substr(std::strlen(k_textures)) : file);
}

bool CPrecacheBuilder::Build(const std::string& content_folder,
    const std::vector<CTextureScript::Texture>& textures, std::string& error)
{
    _folder = content_folder;
    if (!_folder.empty() && _folder.back() != '/')
        _folder += '/';
    _records.clear();
    _read_files.clear();
    _gray_written.clear();
    std::set<std::string> aliases;

    for (const CTextureScript::Texture& texture : textures) {
        if (StartsWith(texture.file, gray_folder)) {
            error
                = "texture '" + texture.alias + "': " + gray_folder + " holds only the gray copies made here";
            return false;
        }
        const std::string path = _folder + texture.file;
        _read_files.insert(path);
        CImage image;
        if (!CPngFile::Read(path, image, error)) {
            error = "texture '" + texture.alias + "': " + error;
            return false;
        }

        precache::CPrecacheFile::Record record;
        record.alias = texture.alias;
        record.file = texture.file;
        record.width = image.width();
        record.height = image.height();
        record.resident = texture.resident;
        record.mipmap = texture.mipmap;
        record.gray = texture.gray;
        if (texture.map_limit != -1)
            record.map = MakeMap(image, texture.map_limit);
        const std::string hd = precache::HdName(texture.file);
        std::error_code code;
        record.no_hd = hd.empty() || !std::filesystem::is_regular_file(_folder + hd, code);

        std::vector<precache::CPrecacheFile::Record> made;
        const bool needs_gray = texture.gray || texture.gray_copy;
        if (needs_gray && !WriteGray(GrayName(texture.file), image.Grayed(), error))
            return false;
        if (texture.gray) {
            record.file = GrayName(texture.file);
            record.no_hd = true;
        }
        made.push_back(record);
        if (texture.gray_copy) {
            precache::CPrecacheFile::Record gray = record;
            gray.alias = "(GRAY)" + texture.alias;
            gray.file = GrayName(texture.file);
            gray.gray = true;
            gray.no_hd = true;
            made.push_back(std::move(gray));
        }
        for (precache::CPrecacheFile::Record& r : made) {
            if (!aliases.insert(r.alias).second) {
                error = "two textures are named '" + r.alias + "'";
                return false;
            }
            _records.push_back(std::move(r));
        }
    }
    RemoveStaleGray();
    return true;
}

std::vector<std::uint8_t> CPrecacheBuilder::MakeMap(const CImage& image, int limit)
{
    const std::size_t pixels = std::size_t(image.width()) * image.height();
    std::vector<std::uint8_t> map((pixels + 7) / 8, 0);
    for (std::size_t i = 0; i < pixels; ++i) {
        if (image.pixels()[i * 4 + 3] < limit)
            map[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return map;
}

bool CPrecacheBuilder::WriteGray(const std::string& name, const CImage& image, std::string& error)
{
    // Two textures over one picture share one gray picture.
    if (_gray_written.count(name) != 0)
        return true;
    if (!CPngFile::Write(_folder + name, image, error))
        return false;
    _gray_written.insert(name);
    return true;
}

void CPrecacheBuilder::RemoveStaleGray() const
{
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path root = fs::path(_folder + gray_folder);
    if (!fs::is_directory(root, code))
        return;
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(root, code);
         !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (!it->is_regular_file(code))
            continue;
        const std::string name = gray_folder + fs::relative(it->path(), root, code).generic_string();
        if (_gray_written.count(name) == 0)
            stale.push_back(it->path());
    }
    for (const fs::path& path : stale)
        fs::remove(path, code);
}

} // namespace quarn::tools
