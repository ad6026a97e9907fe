// pak_builder: packs a content folder into a resource pak.
//
//   pak_builder [--key TEXT] [--exclude NAME]... <content folder> <output pak>
//
// Every regular file under the folder is stored under its relative path,
// normalised (lower case, '/' separators); localised files under
// locales/<id>/ keep that prefix. Hidden files and folders and the excluded
// relative names are left out. The same input always gives the same pak.
#include "quarn/pak/pak_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(
        stderr, "usage: pak_builder [--key TEXT] [--exclude NAME]... <content folder> <output pak>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string key = quarn::pak::default_key;
    std::vector<std::string> excluded;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--key") == 0 && has_value)
            key = argv[++i];
        else if (std::strcmp(argv[i], "--exclude") == 0 && has_value)
            excluded.emplace_back(argv[++i]);
        else if (argv[i][0] == '-' && argv[i][1] == '-')
            return Usage();
        else
            positional.emplace_back(argv[i]);
    }
    if (positional.size() != 2)
        return Usage();

    quarn::pak::CPakWriter writer(key);
    std::string error;
    if (!writer.AddFolder(positional[0], excluded, error) || !writer.Write(positional[1], error)) {
        std::fprintf(stderr, "pak_builder: %s\n", error.c_str());
        return 1;
    }
    std::size_t packed = 0;
    for (const auto& entry : writer.entries())
        packed += entry.packed ? 1 : 0;
    std::printf(
        "pak_builder: %s: %zu files (%zu packed)\n", positional[1].c_str(), writer.file_count(), packed);
    return 0;
}
