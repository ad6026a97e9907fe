#include "magic/impl/magic_system.h"

#include "magic/impl/magic_log.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/render_state.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_node.h"

#include <string>
#include <vector>

namespace quarn::engine_impl {

namespace {

// The library's own limits on an atlas side.
constexpr int k_min_atlas_side = 16;
constexpr int k_max_atlas_side = 8192;

bool AtlasSizeFits(const core::size2<int>& size)
{
    return size.width >= k_min_atlas_side && size.width <= k_max_atlas_side && size.height >= k_min_atlas_side
        && size.height <= k_max_atlas_side;
}

} // namespace

core::static_interface<IMagicProvider> CreateMagicSystem(const IMagicProvider::Ini& ini)
{
    return CMagicSystem::Create(ini);
}

CMagicSystem::CMagicSystem(const Ini& ini)
    : _interpolation(ini.interpolation)
    , _loop_mode(ini.loop_mode)
    , _position_mode(ini.position_mode)
    , _atlas_size { ini.atlas_width, ini.atlas_height }
{
    if (ILog* log = Log())
        log->Debug("Magic particles system creating...");
    if (kernel::graphics.available()) {
        RenderState state;
        _alpha_state = kernel::graphics->RegisterRenderState(state);
        state.blend_dest = blend_one;
        _additive_state = kernel::graphics->RegisterRenderState(state);
    }
    if (!ini.script.empty())
        UseScript(ini.script.c_str());
}

CMagicSystem::~CMagicSystem()
{
    if (ILog* log = Log())
        log->Debug("Magic particles system destroying...");
    OffScripts();
}

void CMagicSystem::AbandonLoad()
{
    _data = CXmlNodeList();
    _loading = false;
    _next_data = 0;
}

std::uint32_t CMagicSystem::UseScriptStart(const char* file)
{
    AbandonLoad();
    std::string path = file ? file : "";
    core::unify_path(path);
    xml_file_handle document;
    if (engine::rm::xml_cache.available() && !path.empty())
        document = engine::rm::xml_cache->Get(path.c_str());
    if (!document) {
        if (ILog* log = Log())
            log->Error("Particles (magic): can't open resource script %s", file ? file : "");
        return 0;
    }
    const CXmlNode magic
        = document->SelectFirstNode("ResourceScript").SelectFirstNode("Particles").SelectFirstNode("Magic");
    const std::string signature = magic.GetAttrAsString("signature", "");
    _signature = signature.empty() ? 0 : signature[0];
    const core::size2<int> atlas_size = magic.GetAttrAsSizeInt("atlas_size", _atlas_size);
    if (AtlasSizeFits(atlas_size)) {
        _atlas_size = atlas_size;
    } else if (ILog* log = Log()) {
        log->Error("Particles (magic): atlas size %dx%d of %s is out of range, %dx%d is kept",
            atlas_size.width, atlas_size.height, file, _atlas_size.width, _atlas_size.height);
    }
    _texture_folder = magic.GetAttrAsString("texture_folder", "");
    _data = magic.IsValid() ? magic.SelectNodes("Data") : CXmlNodeList();
    _loading = true;
    return static_cast<std::uint32_t>(_data.GetLength());
}

void CMagicSystem::UseScriptContinue(std::uint32_t end)
{
    const auto count = static_cast<std::uint32_t>(_data.GetLength());
    if (!_loading || _next_data >= count)
        return;
    const std::uint32_t last = end < count ? end : count;
    for (std::uint32_t i = _next_data; i < last; ++i) {
        const std::string file = _data[i].GetAttrAsString("file", "");
        if (file.empty())
            continue;
        if (!LoadFile(file)) {
            if (ILog* log = Log())
                log->Error("Particles (magic): can't open file %s", file.c_str());
        }
    }
    _next_data = last > _next_data ? last : _next_data;
    if (_next_data == count)
        FinishScript();
}

bool CMagicSystem::LoadFile(const std::string& file)
{
    read_data_handle data;
    if (kernel::fs.available())
        data = kernel::fs->ReadFile(file.c_str());
    const std::uint8_t* bytes = data ? data->GetData() : nullptr;
    if (!bytes)
        return false;
    std::vector<std::string> errors;
    const pfx::FileHandle handle = _library.OpenFile(bytes, data->GetSize(), &errors);
    if (ILog* log = Log()) {
        for (const std::string& error : errors)
            log->Error("Particles (magic): %s: %s", file.c_str(), error.c_str());
    }
    if (handle == pfx::no_handle) {
        if (ILog* log = Log())
            log->Error("Particles (magic): file %s not loaded.", file.c_str());
        return false;
    }
    _library.SetCurrentFolder(handle, "");
    WalkFolder(handle);
    return true;
}

void CMagicSystem::WalkFolder(pfx::FileHandle file)
{
    // The library keeps folders a few levels deep, so the recursion stays short.
    pfx::FindRecord find;
    for (const char* name = _library.FindFirst(file, &find, pfx::find_all); name;
         name = _library.FindNext(file, &find)) {
        if (find.folder) {
            if (_library.SetCurrentFolder(file, name)) {
                WalkFolder(file);
                _library.SetCurrentFolder(file, "..");
            }
        } else {
            LoadEmitter(file, name);
        }
    }
}

void CMagicSystem::LoadEmitter(pfx::FileHandle file, const char* name)
{
    const pfx::EmitterHandle handle = _library.LoadEmitter(file, name);
    if (handle == pfx::no_handle)
        return;
    // 0 and 1 set every emitter's loop; any other value leaves the file's own.
    if (_loop_mode == 0 || _loop_mode == 1)
        _library.SetLoop(handle, _loop_mode == 1);
    _library.SetPositionMode(handle, _position_mode == 1);
    _library.SetDirectionMode(handle, _position_mode == 1);
    if (_interpolation != 0)
        _library.SetInterpolation(handle, _interpolation == 1);
    _prototypes.push_back(std::make_unique<CMagicEmitterImpl>(*this, handle, false));
}

void CMagicSystem::FinishScript()
{
    LoadTextures();
    _library.CloseAllFiles();
    _names.clear();
    for (std::size_t i = 0; i < _prototypes.size(); ++i) {
        if (const char* name = _library.GetName(_prototypes[i]->GetHandle()))
            _names.emplace(name, i);
    }
    AbandonLoad();
    CMagicEmitterImpl::ForEachObj(&CMagicEmitterImpl::Precache, *this);
    ILog* log = Log();
    if (log && log->GetLevel() > 4) {
        unsigned long bytes = 0;
        for (const auto& atlas : _atlases) {
            if (atlas->GetTexture())
                atlas->GetTexture()->Precache();
            bytes += static_cast<unsigned long>(atlas->GetWidth())
                * static_cast<unsigned long>(atlas->GetHeight()) * 4u;
        }
        log->Info("Particles (magic): total atlases %u, size %luK", static_cast<unsigned>(_atlases.size()),
            bytes / 1024u);
    }
}

void CMagicSystem::LoadTextures()
{
    if (ILog* log = Log())
        log->Debug("Particles (magic): create atlases...");
    _library.CreateAtlases(_atlas_size.width, _atlas_size.height);
    _atlases.clear();
    for (int i = 0; i < _library.AtlasCount(); ++i)
        _atlases.push_back(std::make_unique<CMagicAtlas>(*_library.GetAtlas(i), _texture_folder));
}

void CMagicSystem::OffScripts()
{
    AbandonLoad();
    CMagicEmitterImpl::ForEachObj(&CMagicEmitterImpl::Discard);
    for (const auto& prototype : _prototypes)
        _library.UnloadEmitter(prototype->GetHandle());
    _prototypes.clear();
    _names.clear();
    _atlases.clear();
    _library.CloseAllFiles();
}

std::unique_ptr<IMagicEmitter> CMagicSystem::CreateEmitter(const char* name)
{
    const std::string wanted = name ? name : "";
    const auto found = _names.find(wanted);
    if (found == _names.end())
        return std::make_unique<CMagicEmitterImpl>(wanted);
    const pfx::EmitterHandle handle = _library.DuplicateEmitter(_prototypes[found->second]->GetHandle());
    if (handle == pfx::no_handle) {
        if (ILog* log = Log())
            log->Error("Particles (magic): fail to create emitter %s.", wanted.c_str());
        return nullptr;
    }
    return std::make_unique<CMagicEmitterImpl>(*this, handle, true);
}

bool CMagicSystem::HasEmitter(const char* name) const
{
    return name && _names.find(std::string_view(name)) != _names.end();
}

pfx::EmitterHandle CMagicSystem::CreateEmitterHandle(const std::string& name)
{
    if (name.empty())
        return pfx::no_handle;
    const auto found = _names.find(name);
    if (found == _names.end())
        return pfx::no_handle;
    const pfx::EmitterHandle handle = _library.DuplicateEmitter(_prototypes[found->second]->GetHandle());
    if (handle == pfx::no_handle) {
        if (ILog* log = Log())
            log->Error("Particles (magic): fail to precache emitter %s.", name.c_str());
    }
    return handle;
}

CMagicAtlas* CMagicSystem::GetAtlas(int index)
{
    if (index < 0 || index >= static_cast<int>(_atlases.size()))
        return nullptr;
    return _atlases[static_cast<std::size_t>(index)].get();
}

} // namespace quarn::engine_impl
