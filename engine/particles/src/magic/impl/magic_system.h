#pragma once

#include "magic/impl/magic_atlas.h"
#include "magic/impl/magic_emitter_impl.h"
#include "pfx/library.h"
#include "quarn/core/geometry.h"
#include "quarn/kernel/primitives.h"
#include "quarn/particles/impl/magic_provider.h"
#include "quarn/xml/xml_node_list.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn::engine_impl {

// The engine's binding to our particle library. Particle scripts
// (ResourceScript/Particles/Magic with Data elements naming particle files) load
// every emitter of the listed files as a prototype; the atlases the library lays
// out are built and filled when a script finishes, and emitters are made as
// copies of prototypes by name. Emitters asked for by a name no finished script
// defines wait for it.
class CMagicSystem : public IMagic, public IMagicProvider, public core::singleton<CMagicSystem> {
public:
    static core::static_interface<IMagicProvider> Create(const Ini& ini)
    {
        return create<IMagicProvider>(ini);
    }

    explicit CMagicSystem(const Ini& ini);
    ~CMagicSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IMagic> GetMagicSystem() override { return face<IMagic>(); }

    void UseScript(const char* file) override { UseScriptContinue(UseScriptStart(file)); }
    std::uint32_t UseScriptStart(const char* file) override;
    void UseScriptContinue(std::uint32_t end) override;
    std::unique_ptr<IMagicEmitter> CreateEmitter(const char* name) override;
    std::unique_ptr<IMagicEmitter> CreateEmitter(const std::string& name) override
    {
        return CreateEmitter(name.c_str());
    }
    bool HasEmitter(const char* name) const override;
    bool HasEmitter(const std::string& name) const override { return HasEmitter(name.c_str()); }
    char GetSignature() const override { return _signature; }
    void OffScripts() override;

    // The emitters' side.
    pfx::Library& GetLibrary() { return _library; }
    // A copy of the named prototype; 0 silently for a name no finished script
    // defines, 0 with an error when the copy fails.
    pfx::EmitterHandle CreateEmitterHandle(const std::string& name);
    // The state a layer's particles are drawn with: blended by their alpha, or
    // adding their light. Registered states are shared by equal ones (a sprite's
    // may be the same), so neither is ever changed.
    RenderStateId GetRenderState(bool additive) const { return additive ? _additive_state : _alpha_state; }
    // Null for an index out of range.
    CMagicAtlas* GetAtlas(int index);

    int GetAtlasCount() const { return static_cast<int>(_atlases.size()); }
    std::size_t GetPrototypeCount() const { return _prototypes.size(); }
    // The script being loaded has Data nodes left.
    bool IsLoading() const { return _loading; }
    const core::size2<int>& GetAtlasSize() const { return _atlas_size; }

private:
    bool LoadFile(const std::string& file);
    void WalkFolder(pfx::FileHandle file);
    void LoadEmitter(pfx::FileHandle file, const char* name);
    void FinishScript();
    void LoadTextures();
    void AbandonLoad();

    pfx::Library _library;
    std::vector<std::unique_ptr<CMagicEmitterImpl>> _prototypes;
    // First definition of each name, rebuilt when a script finishes.
    std::map<std::string, std::size_t, std::less<>> _names;
    std::vector<std::unique_ptr<CMagicAtlas>> _atlases;
    int _interpolation = 0;
    int _loop_mode = 0;
    int _position_mode = 0;
    core::size2<int> _atlas_size;
    RenderStateId _alpha_state = 0;
    RenderStateId _additive_state = 0;
    std::string _texture_folder;
    char _signature = 0;
    CXmlNodeList _data;
    bool _loading = false;
    std::uint32_t _next_data = 0;
};

} // namespace quarn::engine_impl
