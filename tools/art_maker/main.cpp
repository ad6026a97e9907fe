// art_maker: paints one piece of the game's art into a PNG file.
//
//   art_maker PIECE OUT.png
//   art_maker --list
//
// The same piece always gives the same file.
#include "art_pieces.h"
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
        std::fprintf(stderr, "usage: art_maker PIECE OUT.png | art_maker --list\n");
        return 2;
    }
    quarn::tools::CImage picture;
    std::string error;
    const bool painted = quarn::tools::CArtPieces::Paint(argv[1], picture, error)
        && quarn::tools::CPngFile::Write(argv[2], picture, error);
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
