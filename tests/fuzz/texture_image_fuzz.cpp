// Image bytes (PNG, JPEG, JPEG 2000 or PVR) loaded by the graphics system's
// texture loader on real GL (Mesa under SDL's offscreen driver): decoded, laid
// into the texture's storage, uploaded, with a transparency map, then grayed;
// and decoded into pixels as the particle atlases and downloaded pictures take them.
#include "gl_rig.h"
#include "memory_only_file_system.h"
#include "quarn/kernel/image_pixels.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quarn;

namespace {

struct Rig {
    Rig()
    {
        if (!gl.ready()) {
            std::fprintf(stderr, "no headless GL: the image target cannot run\n");
            std::abort();
        }
    }

    test::MemoryOnlyFileSystem fs;
    test::GlRig gl { &fs };
};

Rig& TheRig()
{
    static Rig* rig = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return new Rig;
    }();
    return *rig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0; // a size of 0 would make the bytes a file name
    Rig& rig = TheRig();
    IGraphics& graphics = *rig.gl.gfx();
    const texture_handle texture = graphics.LoadTexture(
        reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), 0, "fuzz", 128);
    if (texture) {
        texture->IsTransparent(0, 0);
        texture->IsTransparent(texture->GetImgWidth() - 1, texture->GetImgHeight() - 1);
        graphics.GrayTexture(texture, "fuzz_gray");
    }
    ImagePixels pixels;
    if (DecodeImagePixels(data, static_cast<std::uint32_t>(size), pixels)) {
        // Every word of the picture is there to be copied.
        volatile std::uint32_t last = pixels.argb[static_cast<std::size_t>(pixels.width) * pixels.height - 1];
        (void)last;
    }
    // As a downloaded picture: its header read for the size bound first.
    std::string reason;
    if (DecodeOutsideImagePixels(data, static_cast<std::uint32_t>(size), 512 * 512, pixels, reason)
        && static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(pixels.height) > 512 * 512)
        std::abort(); // decoded past its bound
    rig.gl.log.Clear();
    return 0;
}
