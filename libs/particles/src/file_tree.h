#pragma once

#include "emitter_def.h"

#include <memory>
#include <string>
#include <vector>

namespace pfx {

// The folders and emitter definitions of one particle file. Folder 0 is the root;
// entries keep the file's order. Emitter definitions are shared with the emitters
// loaded from them, so they outlive the tree.
class FileTree {
public:
    struct Entry {
        std::string name;
        bool folder = false;
        int index = 0; // into the folders or the emitters
    };
    struct Folder {
        std::string name;
        int parent = -1;
        int depth = 0;
        std::vector<Entry> entries;
    };

    FileTree();

    int folder_count() const { return static_cast<int>(_folders.size()); }
    int emitter_count() const { return static_cast<int>(_emitters.size()); }
    const Folder& folder(int index) const { return _folders[static_cast<std::size_t>(index)]; }

    // The child folder of that name, made when missing (a folder named twice is one
    // folder); -1 when the name is an emitter's.
    int AddFolder(int parent, const std::string& name);
    // false when the folder already has an emitter or folder of that name.
    bool AddEmitter(int folder, std::shared_ptr<const EmitterDef> def);
    // The folder a path leads to from folder start ("" root, ".." parent, parts
    // split by '/'); -1 when there is none.
    int Walk(int start, const char* path) const;
    // The definition of that name in the folder; null when there is none.
    std::shared_ptr<const EmitterDef> FindEmitter(int folder, const char* name) const;

private:
    const Entry* FindEntry(int folder, const std::string& name) const;

    std::vector<Folder> _folders;
    std::vector<std::shared_ptr<const EmitterDef>> _emitters;
};

} // namespace pfx
