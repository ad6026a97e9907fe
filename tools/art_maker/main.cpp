// art_maker: paints one piece of the game's art into a PNG file (a JPEG file
// for a name ending in ".jpg").
//
//   art_maker PIECE OUT.png
//   art_maker PIECE OUT.jpg
//   art_maker --list
//
// The same piece always gives the same file.
#include "art_pieces.h"
#include "jpeg_file.h"
#include "png_file.h"

#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const std::string& name : quarn::tools::CArtPieces::Names())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_maker PIECE OUT.png|OUT.jpg | art_maker --list\n");
        return 2;
    }
    quarn::tools::CImage picture;
    std::string error;
    const std::string out = argv[2];
    const bool jpeg = out.size() > 4 && out.compare(out.size() - 4, 4, ".jpg") == 0;
    constexpr int k_jpeg_quality = 88;
    const bool painted = quarn::tools::CArtPieces::Paint(argv[1], picture, error)
        && (jpeg ? quarn::tools::CJpegFile::Write(out, picture, k_jpeg_quality, error)
                 : quarn::tools::CPngFile::Write(out, picture, error));
    // The title's lettering loads fonts through fontconfig: its caches go before
    // the leak check looks.
    cairo_debug_reset_static_data();
    FcFini();
    if (!painted) {
        std::fprintf(stderr, "art_maker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
