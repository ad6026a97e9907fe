// video_maker: writes the engine demonstration's clip, the title card's skyline
// panned over a soft chord, as a WebM file (VP8 pictures, Vorbis sound).
//
//   video_maker OUT.webm
#include "skyline_clip.h"

#include <cairo.h>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: video_maker OUT.webm\n");
        return 2;
    }
    std::string error;
    bool written = false;
    {
        const quarn::tools::CSkylineClip clip;
        written = clip.Write(argv[1], error);
    }
    // The title's lettering loads fonts through fontconfig: its caches go before
    // the leak check looks.
    cairo_debug_reset_static_data();
    FcFini();
    if (!written) {
        std::fprintf(stderr, "video_maker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
