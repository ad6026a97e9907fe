#include "texture_script.h"

#include <algorithm>
#include <pugixml.hpp>

namespace quarn::tools {

namespace {

// The names the build stages are lower case with '/' separators and stay inside
// the content folder; so must the script's be.
bool IsContentName(const std::string& name)
{
    const std::string wrapped = "/" + name + "/";
    return !name.empty() && name.front() != '/' && wrapped.find("/../") == std::string::npos
        && std::none_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '\\'; });
}

} // namespace

bool CTextureScript::Load(const std::string& content_folder, const std::string& name, std::string& error)
{
    _folder = content_folder;
    if (!_folder.empty() && _folder.back() != '/')
        _folder += '/';
    _textures.clear();
    _read_files.clear();
    std::vector<std::string> chain;
    return LoadFile(name, chain, error);
}

bool CTextureScript::LoadFile(const std::string& name, std::vector<std::string>& chain, std::string& error)
{
    if (!IsContentName(name)) {
        error = "script name '" + name + "' is not a lower-case content name";
        return false;
    }
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        error = "script '" + name + "' includes itself";
        return false;
    }
    const std::string path = _folder + name;
    _read_files.insert(path);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        error = path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = document.child("ResourceScript");
    chain.push_back(name);
    for (const pugi::xml_node include : root.children("Include")) {
        if (!LoadFile(include.attribute("file").as_string(), chain, error))
            return false;
    }
    chain.pop_back();

    const int default_limit = root.attribute("default_transparency_limit").as_int(2);
    const bool default_map = root.attribute("default_transparency_map").as_bool(false);
    for (const pugi::xml_node element : root.children("Texture")) {
        Texture texture;
        texture.alias = element.attribute("alias").as_string();
        texture.file = element.attribute("file").as_string();
        if (texture.alias.empty() || texture.file.empty())
            continue;
        if (!IsContentName(texture.file)) {
            error = name + ": texture '" + texture.alias + "' names '" + texture.file
                + "', which is not a lower-case content name";
            return false;
        }
        texture.mipmap = element.attribute("mipmap").as_bool(false);
        texture.gray = element.attribute("gray").as_bool(false);
        const pugi::xml_attribute limit = element.attribute("transparency_limit");
        if (element.attribute("transparency_map").as_bool(default_map) || limit)
            texture.map_limit = limit ? limit.as_int(default_limit) : default_limit;
        texture.resident = element.attribute("resident").as_bool(false);
        texture.gray_copy = element.attribute("gray_copy").as_bool(false);
        Define(texture);
    }
    return true;
}

void CTextureScript::Define(const Texture& texture)
{
    for (Texture& known : _textures) {
        if (known.alias == texture.alias) {
            known = texture;
            return;
        }
    }
    _textures.push_back(texture);
}

} // namespace quarn::tools
