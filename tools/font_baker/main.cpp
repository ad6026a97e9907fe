// font_baker: bakes a bitmap font of the engine from an outline font.
//
//   font_baker --font FILE --line-height ROWS --alias NAME --texture NAME
//              --xml OUT.xml --png OUT.png [--unknown-letter CODE]
//
// Writes the atlas picture (white letters, coverage in alpha) and the font file
// that names it by its texture alias. A label style of height ROWS draws the
// letters pixel for pixel.
#include "font_baker.h"
#include "output_file.h"
#include "png_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: font_baker --font FILE --line-height ROWS --alias NAME --texture NAME --xml OUT --png OUT "
        "[--unknown-letter CODE]\n");
    return 2;
}

// Aliases go into XML attributes and file names: lower-case letters, digits and '_'.
bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

bool ParseNumber(const char* text, std::uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0x10FFFF)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    quarn::tools::CFontBaker::Settings settings;
    std::string xml_path;
    std::string png_path;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return Usage();
        const char* option = argv[i];
        const char* value = argv[++i];
        if (std::strcmp(option, "--font") == 0)
            settings.font_path = value;
        else if (std::strcmp(option, "--line-height") == 0) {
            if (!ParseNumber(value, settings.line_height))
                return Usage();
        } else if (std::strcmp(option, "--alias") == 0)
            settings.alias = value;
        else if (std::strcmp(option, "--texture") == 0)
            settings.texture = value;
        else if (std::strcmp(option, "--xml") == 0)
            xml_path = value;
        else if (std::strcmp(option, "--png") == 0)
            png_path = value;
        else if (std::strcmp(option, "--unknown-letter") == 0) {
            if (!ParseNumber(value, settings.unknown_letter))
                return Usage();
        } else
            return Usage();
    }
    if (settings.font_path.empty() || xml_path.empty() || png_path.empty() || !IsPlainName(settings.alias)
        || !IsPlainName(settings.texture))
        return Usage();

    quarn::tools::CFontBaker baker;
    std::string error;
    if (!baker.Bake(settings, error) || !quarn::tools::CPngFile::Write(png_path, baker.picture(), error)
        || !quarn::tools::COutputFile::Write(xml_path, baker.FontFile(), error)) {
        std::fprintf(stderr, "font_baker: %s: %s\n", settings.alias.c_str(), error.c_str());
        return 1;
    }
    std::printf("font_baker: %s: %zu letters at %u px in %ux%u\n", settings.alias.c_str(),
        baker.atlas().letters().size(), baker.pixel_size(), baker.atlas().width(), baker.atlas().height());
    return 0;
}
