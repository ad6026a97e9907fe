#pragma once

#include "image.h"
#include "quarn/precache/precache_file.h"
#include "texture_script.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quarn::tools {

// Turns the textures of a script into precache records over the staged content:
// each picture is read for its size and, when the script asks for one, its
// transparency map. Gray pictures are made here, since the engine's precache
// cache never grays a texture itself: a texture marked gray gets a gray picture
// in place of its own, and one marked gray_copy gets a second record "(GRAY)" +
// alias with a gray picture and the same map. Gray pictures are written under
// "textures/gray/" (the texture's path with its leading "textures/" replaced);
// that folder belongs to this builder, which removes what it no longer writes.
class CPrecacheBuilder {
public:
    static constexpr const char* gray_folder = "textures/gray/";

    // The gray picture's content name for a texture's file.
    static std::string GrayName(const std::string& file);
    // The transparency map of a picture: a bit set for each pixel whose alpha is
    // below limit; ceil(width * height / 8) bytes.
    static std::vector<std::uint8_t> MakeMap(const CImage& image, int limit);

    // Builds the records in script order, each gray copy right after its texture.
    // False, with the reason in error, for a missing or unreadable picture, a file
    // inside the gray folder, or two records with one alias.
    bool Build(const std::string& content_folder, const std::vector<CTextureScript::Texture>& textures,
        std::string& error);

    const std::vector<precache::CPrecacheFile::Record>& records() const { return _records; }
    // Full paths of the pictures read.
    const std::set<std::string>& read_files() const { return _read_files; }

private:
    bool WriteGray(const std::string& name, const CImage& image, std::string& error);
    void RemoveStaleGray() const;

    std::string _folder;
    std::vector<precache::CPrecacheFile::Record> _records;
    std::set<std::string> _read_files;
    std::set<std::string> _gray_written;
};

} // namespace quarn::tools
