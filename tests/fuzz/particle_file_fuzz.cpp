// A particle file read by the particle library: every folder walked, every
// emitter loaded, its atlases laid out (every place checked to lie within its
// atlas), and the emitter run for a while, warmed, duplicated and drawn into its
// quad lists.
#include "pfx/library.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Emitters run from one file at most.
constexpr std::size_t k_max_emitters = 16;

struct Walk {
    pfx::Library& library;
    pfx::FileHandle file;
    std::vector<pfx::EmitterHandle> emitters;

    // Loads the emitters of the current folder, then of each folder below it.
    void Folder(int depth)
    {
        std::vector<std::string> folders;
        pfx::FindRecord find;
        for (const char* name = library.FindFirst(file, &find, pfx::find_all); name;
             name = library.FindNext(file, &find)) {
            if (find.folder) {
                folders.emplace_back(name);
            } else if (emitters.size() < k_max_emitters) {
                if (const pfx::EmitterHandle emitter = library.LoadEmitter(file, name))
                    emitters.push_back(emitter);
            }
        }
        for (const std::string& folder : folders) {
            if (depth < pfx::max_folder_depth && library.SetCurrentFolder(file, folder.c_str())) {
                Folder(depth + 1);
                library.SetCurrentFolder(file, "..");
            }
        }
    }
};

void Draw(pfx::Library& library, pfx::EmitterHandle emitter)
{
    pfx::RenderList list;
    for (int layer = 0; layer < library.LayerCount(emitter); ++layer) {
        library.LayerInInterval(emitter, layer);
        library.FillRenderList(emitter, layer, &list);
    }
}

void Run(pfx::Library& library, pfx::EmitterHandle emitter)
{
    library.SetPosition(emitter, { 512.0f, 384.0f });
    library.SetDirection(emitter, 30.0f);
    if (library.HasWarmUp(emitter))
        library.RestartWarm(emitter);
    for (int frame = 0; frame < 8; ++frame) {
        library.Update(emitter, 16.667);
        Draw(library, emitter);
    }
    library.SetInterpolation(emitter, false);
    library.SetPositionMode(emitter, true);
    library.SetDirectionMode(emitter, true);
    library.SetPosition(emitter, { 100.0f, 50.0f });
    library.Update(emitter, 1000.0);
    Draw(library, emitter);

    const pfx::EmitterHandle copy = library.DuplicateEmitter(emitter);
    library.SetScale(copy, 3.0f);
    library.SetInterrupt(copy, true);
    library.Update(copy, 250.0);
    Draw(library, copy);
    library.UnloadEmitter(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pfx::Library library(7);
    std::vector<std::string> errors;
    const pfx::FileHandle file = library.OpenFile(data, size, &errors);
    if (!file)
        return 0;
    Walk walk { library, file, {} };
    walk.Folder(0);
    library.CreateAtlases(256, 256);
    for (int i = 0; i < library.AtlasCount(); ++i) {
        const pfx::Atlas* atlas = library.GetAtlas(i);
        for (const pfx::AtlasImage& image : atlas->images) {
            // The atlas texture is written through these places.
            if (image.x < 0 || image.y < 0 || image.x + image.width > atlas->width
                || image.y + image.height > atlas->height)
                __builtin_trap();
        }
    }
    for (const pfx::EmitterHandle emitter : walk.emitters) {
        library.GetName(emitter);
        Run(library, emitter);
    }
    library.CloseAllFiles();
    for (const pfx::EmitterHandle emitter : walk.emitters) {
        library.Update(emitter, 16.667);
        library.UnloadEmitter(emitter);
    }
    return 0;
}
