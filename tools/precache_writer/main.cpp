// precache_writer: writes the texture precache file from a texture script.
//
//   precache_writer --content FOLDER --script NAME --out FILE [--depfile FILE]
//
// Reads the script (a content name, e.g. settings/textures.xml) and every picture
// it names from the staged content folder, writes the gray pictures it asks for
// under textures/gray/, and the precache file to FILE. The depfile lists every
// file read, for the build to re-run the writer when any of them changes.
#include "output_file.h"
#include "precache_builder.h"
#include "quarn/precache/precache_file.h"
#include "texture_script.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

int Usage()
{
    std::fprintf(
        stderr, "usage: precache_writer --content FOLDER --script NAME --out FILE [--depfile FILE]\n");
    return 2;
}

// Make's quoting, which Ninja reads: spaces and '#' escaped with '\', '$' doubled.
std::string DepPath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string content;
    std::string script;
    std::string out_path;
    std::string depfile;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return Usage();
        const char* option = argv[i];
        const char* value = argv[++i];
        if (std::strcmp(option, "--content") == 0)
            content = value;
        else if (std::strcmp(option, "--script") == 0)
            script = value;
        else if (std::strcmp(option, "--out") == 0)
            out_path = value;
        else if (std::strcmp(option, "--depfile") == 0)
            depfile = value;
        else
            return Usage();
    }
    if (content.empty() || script.empty() || out_path.empty())
        return Usage();

    quarn::tools::CTextureScript textures;
    quarn::tools::CPrecacheBuilder builder;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!textures.Load(content, script, error) || !builder.Build(content, textures.textures(), error)
        || !quarn::precache::CPrecacheFile::Encode(builder.records(), bytes, error)
        || !quarn::tools::COutputFile::Write(out_path, bytes, error)) {
        std::fprintf(stderr, "precache_writer: %s\n", error.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::set<std::string> inputs = textures.read_files();
        inputs.insert(builder.read_files().begin(), builder.read_files().end());
        std::string text = DepPath(out_path) + ":";
        for (const std::string& input : inputs)
            text += " \\\n  " + DepPath(input);
        text += "\n";
        if (!quarn::tools::COutputFile::Write(depfile, text, error)) {
            std::fprintf(stderr, "precache_writer: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("precache_writer: %s: %zu textures\n", out_path.c_str(), builder.records().size());
    return 0;
}
