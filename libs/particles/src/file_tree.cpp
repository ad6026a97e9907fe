#include "file_tree.h"

#include <cstring>

namespace pfx {

FileTree::FileTree()
{
    _folders.emplace_back();
}

const FileTree::Entry* FileTree::FindEntry(int folder, const std::string& name) const
{
    for (const Entry& entry : _folders[static_cast<std::size_t>(folder)].entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

int FileTree::AddFolder(int parent, const std::string& name)
{
    if (const Entry* entry = FindEntry(parent, name))
        return entry->folder ? entry->index : -1;
    const int index = folder_count();
    Folder folder;
    folder.name = name;
    folder.parent = parent;
    folder.depth = _folders[static_cast<std::size_t>(parent)].depth + 1;
    _folders.push_back(std::move(folder));
    _folders[static_cast<std::size_t>(parent)].entries.push_back({ name, true, index });
    return index;
}

bool FileTree::AddEmitter(int folder, std::shared_ptr<const EmitterDef> def)
{
    if (FindEntry(folder, def->name))
        return false;
    _folders[static_cast<std::size_t>(folder)].entries.push_back({ def->name, false, emitter_count() });
    _emitters.push_back(std::move(def));
    return true;
}

int FileTree::Walk(int start, const char* path) const
{
    if (!path || !*path)
        return 0;
    int current = start;
    const char* part = path;
    while (true) {
        const char* end = std::strchr(part, '/');
        const std::string name = end ? std::string(part, end) : std::string(part);
        if (name == "..") {
            current = _folders[static_cast<std::size_t>(current)].parent;
            if (current < 0)
                return -1;
        } else if (!name.empty() && name != ".") {
            const Entry* entry = FindEntry(current, name);
            if (!entry || !entry->folder)
                return -1;
            current = entry->index;
        }
        if (!end)
            return current;
        part = end + 1;
    }
}

std::shared_ptr<const EmitterDef> FileTree::FindEmitter(int folder, const char* name) const
{
    if (!name)
        return nullptr;
    const Entry* entry = FindEntry(folder, name);
    if (!entry || entry->folder)
        return nullptr;
    return _emitters[static_cast<std::size_t>(entry->index)];
}

} // namespace pfx
