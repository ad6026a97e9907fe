// libFuzzer target: our particle format as the particle library reads it from
// a particle file, then every emitter it loads laid out in atlases, simulated
// for a few frames (warm restarts included) and turned into quads. Links the
// particle library (libs/particles) only.
#include "pfx/library.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Walks the current folder and its folders, loading every emitter.
void LoadAll(
    pfx::Library& library, pfx::FileHandle file, std::vector<pfx::EmitterHandle>& emitters, int depth)
{
    if (depth > 16)
        return;
    pfx::FindRecord find;
    for (const char* name = library.FindFirst(file, &find, pfx::find_all); name;
         name = library.FindNext(file, &find)) {
        if (find.folder) {
            const std::string folder = name;
            if (library.SetCurrentFolder(file, folder.c_str())) {
                LoadAll(library, file, emitters, depth + 1);
                library.SetCurrentFolder(file, "..");
            }
        } else if (const pfx::EmitterHandle emitter = library.LoadEmitter(file, name)) {
            emitters.push_back(emitter);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pfx::Library library(7);
    std::vector<std::string> errors;
    const pfx::FileHandle file = library.OpenFile(data, size, &errors);
    if (!file)
        return 0;
    std::vector<pfx::EmitterHandle> emitters;
    library.SetCurrentFolder(file, "");
    LoadAll(library, file, emitters, 0);
    library.CloseAllFiles();
    library.CreateAtlases(512, 512);
    for (int i = 0; i < library.AtlasCount(); ++i) {
        for (const pfx::AtlasImage& image : library.GetAtlas(i)->images) {
            if (image.x < 0 || image.y < 0 || image.x + image.width > 512 || image.y + image.height > 512)
                __builtin_trap(); // a place outside its atlas would be written through
        }
    }
    pfx::RenderList list;
    for (const pfx::EmitterHandle emitter : emitters) {
        const pfx::EmitterHandle copy = library.DuplicateEmitter(emitter);
        library.SetLoop(copy, true);
        library.SetPosition(copy, { 512.0f, 384.0f });
        if (library.HasWarmUp(copy))
            library.RestartWarm(copy);
        for (int frame = 0; frame < 8; ++frame) {
            library.Update(copy, frame == 4 ? 250.0 : 1000.0 / 60.0);
            for (int layer = 0; layer < library.LayerCount(copy); ++layer)
                library.FillRenderList(copy, layer, &list);
        }
        library.UnloadEmitter(copy);
    }
    return 0;
}
