#include "pfx/library.h"

#include "atlas_packer.h"
#include "emitter.h"
#include "file_tree.h"
#include "handle_table.h"
#include "parser.h"
#include "random.h"

#include <limits>
#include <map>
#include <tuple>

namespace pfx {

namespace {

constexpr int min_atlas_size = 16;
constexpr int max_atlas_size = 8192;

struct FileState {
    FileTree tree;
    int current = 0;
};

// An image as the layers name it: the file and the strip's frames and size.
using ImageKey = std::tuple<std::string, int, int, int>;

} // namespace

struct Library::Impl {
    explicit Impl(std::uint32_t seed)
        : seeds(seed)
    {
    }

    // An emitter and the images of its layers (indices into images).
    struct Loaded {
        Emitter emitter;
        std::vector<int> images;
    };

    Emitter* Find(EmitterHandle handle) const
    {
        Loaded* loaded = emitters.Get(handle);
        return loaded ? &loaded->emitter : nullptr;
    }

    // Runs change on the emitter; false when the handle names none.
    template <class F> bool Change(EmitterHandle handle, F change)
    {
        Emitter* emitter = Find(handle);
        if (emitter)
            change(*emitter);
        return emitter != nullptr;
    }

    // What read answers of the emitter, or none.
    template <class Value, class F> Value Read(EmitterHandle handle, Value none, F read) const
    {
        const Emitter* emitter = Find(handle);
        return emitter ? read(*emitter) : none;
    }

    int ImageOf(const LayerDef& layer)
    {
        const ImageKey key { layer.image, layer.frames, layer.frame_width, layer.frame_height };
        const auto found = image_index.find(key);
        if (found != image_index.end())
            return found->second;
        const int index = static_cast<int>(images.size());
        images.push_back({ layer.image, layer.frames, layer.frames * layer.frame_width, layer.frame_height });
        places.emplace_back();
        image_index.emplace(key, index);
        return index;
    }

    EmitterHandle Add(std::unique_ptr<Loaded> loaded) { return emitters.Add(std::move(loaded)); }

    Random seeds;
    HandleTable<FileState> files;
    HandleTable<Loaded> emitters;
    std::vector<AtlasPacker::Image> images;
    std::vector<Placement> places; // per image
    std::map<ImageKey, int> image_index;
    std::vector<Atlas> atlases;
};

Library::Library(std::uint32_t seed)
    : _impl(std::make_unique<Impl>(seed))
{
}

Library::~Library() = default;

FileHandle Library::OpenFile(const void* data, std::size_t size, std::vector<std::string>* errors)
{
    auto file = std::make_unique<FileState>();
    Parser parser(&file->tree, errors);
    if (!parser.Parse(static_cast<const char*>(data), size))
        return no_handle;
    return _impl->files.Add(std::move(file));
}

void Library::CloseAllFiles()
{
    _impl->files.Clear();
}

bool Library::SetCurrentFolder(FileHandle file, const char* path)
{
    FileState* open = _impl->files.Get(file);
    if (!open)
        return false;
    const int folder = open->tree.Walk(open->current, path);
    if (folder < 0)
        return false;
    open->current = folder;
    return true;
}

const char* Library::FindFirst(FileHandle file, FindRecord* find, int kinds)
{
    const FileState* open = _impl->files.Get(file);
    if (!open || !find)
        return nullptr;
    *find = FindRecord();
    find->folder_index = open->current;
    find->kinds = kinds;
    return FindNext(file, find);
}

const char* Library::FindNext(FileHandle file, FindRecord* find)
{
    const FileState* open = _impl->files.Get(file);
    if (!open || !find || find->folder_index < 0 || find->folder_index >= open->tree.folder_count())
        return nullptr;
    const auto& entries = open->tree.folder(find->folder_index).entries;
    while (find->next >= 0 && find->next < static_cast<int>(entries.size())) {
        const FileTree::Entry& entry = entries[static_cast<std::size_t>(find->next++)];
        if ((find->kinds & (entry.folder ? find_folders : find_emitters)) != 0) {
            find->name = entry.name.c_str();
            find->folder = entry.folder;
            return find->name;
        }
    }
    find->name = nullptr;
    find->folder = false;
    return nullptr;
}

EmitterHandle Library::LoadEmitter(FileHandle file, const char* name)
{
    const FileState* open = _impl->files.Get(file);
    if (!open)
        return no_handle;
    std::shared_ptr<const EmitterDef> def = open->tree.FindEmitter(open->current, name);
    if (!def)
        return no_handle;
    std::vector<int> images;
    for (const LayerDef& layer : def->layers)
        images.push_back(_impl->ImageOf(layer));
    return _impl->Add(std::make_unique<Impl::Loaded>(
        Impl::Loaded { Emitter(std::move(def), _impl->seeds.Next()), std::move(images) }));
}

EmitterHandle Library::DuplicateEmitter(EmitterHandle emitter)
{
    const Impl::Loaded* source = _impl->emitters.Get(emitter);
    if (!source)
        return no_handle;
    return _impl->Add(std::make_unique<Impl::Loaded>(
        Impl::Loaded { Emitter(source->emitter, _impl->seeds.Next()), source->images }));
}

bool Library::UnloadEmitter(EmitterHandle emitter)
{
    return _impl->emitters.Remove(emitter);
}

const char* Library::GetName(EmitterHandle emitter) const
{
    return _impl->Read(
        emitter, static_cast<const char*>(nullptr), [](const Emitter& e) { return e.def().name.c_str(); });
}

bool Library::SetLoop(EmitterHandle emitter, bool loop)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetLoop(loop); });
}

bool Library::IsLoop(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.loop(); });
}

bool Library::SetPositionMode(EmitterHandle emitter, bool carry)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetCarryOnMove(carry); });
}

bool Library::GetPositionMode(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.carry_on_move(); });
}

bool Library::SetDirectionMode(EmitterHandle emitter, bool carry)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetCarryOnTurn(carry); });
}

bool Library::GetDirectionMode(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.carry_on_turn(); });
}

bool Library::SetInterpolation(EmitterHandle emitter, bool on)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetInterpolation(on); });
}

bool Library::IsInterpolation(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.interpolation(); });
}

float Library::GetUpdateTime(EmitterHandle emitter) const
{
    return _impl->Read(emitter, 0.0f, [](const Emitter& e) { return e.def().step; });
}

bool Library::SetPosition(EmitterHandle emitter, Point position)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetPosition(position); });
}

Point Library::GetPosition(EmitterHandle emitter) const
{
    return _impl->Read(emitter, Point(), [](const Emitter& e) { return e.position(); });
}

bool Library::SetDirection(EmitterHandle emitter, float degrees)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetDirection(degrees); });
}

float Library::GetDirection(EmitterHandle emitter) const
{
    return _impl->Read(emitter, 0.0f, [](const Emitter& e) { return e.direction(); });
}

bool Library::SetScale(EmitterHandle emitter, float scale)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetScale(scale); });
}

float Library::GetScale(EmitterHandle emitter) const
{
    return _impl->Read(emitter, 0.0f, [](const Emitter& e) { return e.scale(); });
}

bool Library::SetRandomMode(EmitterHandle emitter, bool random)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetRandomMode(random); });
}

bool Library::Restart(EmitterHandle emitter)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.Restart(); });
}

bool Library::Stop(EmitterHandle emitter)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.Stop(); });
}

bool Library::SetInterrupt(EmitterHandle emitter, bool interrupt)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.SetInterrupt(interrupt); });
}

bool Library::IsInterrupt(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.interrupted(); });
}

bool Library::HasWarmUp(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.def().warm_up > 0.0f; });
}

bool Library::RestartWarm(EmitterHandle emitter)
{
    return _impl->Change(emitter, [&](Emitter& e) { e.RestartWarm(); });
}

bool Library::InInterval(EmitterHandle emitter) const
{
    return _impl->Read(emitter, false, [](const Emitter& e) { return e.running(); });
}

bool Library::Update(EmitterHandle emitter, double milliseconds)
{
    Emitter* e = _impl->Find(emitter);
    return e && e->Update(milliseconds);
}

int Library::ParticleCount(EmitterHandle emitter) const
{
    return _impl->Read(emitter, 0, [](const Emitter& e) { return e.ParticleCount(); });
}

double Library::UntilFirstBirth(EmitterHandle emitter) const
{
    return _impl->Read(emitter, std::numeric_limits<double>::infinity(),
        [](const Emitter& e) { return e.UntilFirstBirth(); });
}

int Library::LayerCount(EmitterHandle emitter) const
{
    return _impl->Read(emitter, 0, [](const Emitter& e) { return e.layer_count(); });
}

bool Library::LayerInInterval(EmitterHandle emitter, int layer) const
{
    return _impl->Read(emitter, false,
        [&](const Emitter& e) { return layer >= 0 && layer < e.layer_count() && e.LayerInInterval(layer); });
}

int Library::FillRenderList(EmitterHandle emitter, int layer, RenderList* list)
{
    Impl::Loaded* loaded = _impl->emitters.Get(emitter);
    if (!list)
        return 0;
    if (!loaded || layer < 0 || layer >= loaded->emitter.layer_count()) {
        *list = RenderList();
        return 0;
    }
    const int image = loaded->images[static_cast<std::size_t>(layer)];
    return loaded->emitter.layer(layer).Fill(_impl->places[static_cast<std::size_t>(image)], list);
}

bool Library::CreateAtlases(int width, int height)
{
    if (width < min_atlas_size || width > max_atlas_size || height < min_atlas_size
        || height > max_atlas_size)
        return false;
    // Only the images of emitters still loaded take room.
    std::vector<bool> used(_impl->images.size(), false);
    _impl->emitters.ForEach([&](const Impl::Loaded& loaded) {
        for (int image : loaded.images)
            used[static_cast<std::size_t>(image)] = true;
    });
    std::vector<AtlasPacker::Image> wanted;
    std::vector<int> wanted_index;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i]) {
            wanted.push_back(_impl->images[i]);
            wanted_index.push_back(static_cast<int>(i));
        }
    }
    std::vector<Placement> places;
    _impl->atlases = AtlasPacker(width, height).Pack(wanted, &places);
    _impl->places.assign(_impl->images.size(), Placement());
    for (std::size_t i = 0; i < wanted_index.size(); ++i)
        _impl->places[static_cast<std::size_t>(wanted_index[i])] = places[i];
    return true;
}

int Library::AtlasCount() const
{
    return static_cast<int>(_impl->atlases.size());
}

const Atlas* Library::GetAtlas(int index) const
{
    if (index < 0 || index >= AtlasCount())
        return nullptr;
    return &_impl->atlases[static_cast<std::size_t>(index)];
}

} // namespace pfx
