#pragma once

#include "fake_texture.h"
#include "magic/impl/magic_system.h"
#include "memory_file_system.h"
#include "null_graphics.h"
#include "png_bytes.h"
#include "quarn/particles/impl/magic_provider.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// What the particle layer's tests stand on: the binding over a memory file
// system, a real XML cache and a graphics system that keeps what is drawn.
namespace quarn::test {

// A texture whose lock answers the locked rectangle's first pixel, as the
// graphics system's do, and refuses rectangles outside it.
class AtlasTexture : public FakeTexture {
public:
    AtlasTexture(int width, int height)
        : FakeTexture(width, height)
    {
    }
    std::uint32_t* Lock(bool read_only, int x, int y, int width, int height) override
    {
        if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > GetWidth() || y + height > GetHeight())
            return nullptr;
        std::uint32_t* first = FakeTexture::Lock(read_only, x, y, width, height);
        return first ? first + static_cast<std::size_t>(y) * static_cast<std::size_t>(GetWidth()) + x
                     : nullptr;
    }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * GetWidth() + x)]; }
};

// Keeps the textures it makes, the quads drawn, each blend asked for and the
// states registered (ids from 7 on).
class ParticleGraphics : public NullGraphics {
public:
    struct Blend {
        BlendType destination;
        RenderStateId state;
    };

    using NullGraphics::Render;
    texture_handle CreateTexture(int width, int height) override
    {
        auto* texture = new AtlasTexture(width, height);
        texture->lock_fails = locks_fail;
        textures.push_back(texture);
        return texture_handle(texture);
    }
    void Render(const Quad& quad) override { quads.push_back(quad); }
    void SetAlphaBlend(BlendOpType, BlendType, BlendType destination, RenderStateId id) override
    {
        blends.push_back({ destination, id });
    }
    RenderStateId RegisterRenderState(const RenderState& state) override
    {
        states.push_back(state);
        return static_cast<RenderStateId>(6 + states.size());
    }
    // The registered state of an id; null for another.
    const RenderState* State(RenderStateId id) const
    {
        return id >= 7 && id - 7 < states.size() ? &states[id - 7] : nullptr;
    }

    bool locks_fail = false;
    std::vector<AtlasTexture*> textures; // held by their handles
    std::vector<Quad> quads;
    std::vector<Blend> blends;
    std::vector<RenderState> states;
};

// One emitter "e" drawing one layer of a 16x16 image "p.png", with the given
// emitter settings and layer settings.
inline std::string EmitterFile(const std::string& name, const std::string& settings, const std::string& layer)
{
    return "particles 1\nemitter " + name + "\n" + settings + "\nlayer\nimage p.png 16 16\n" + layer
        + "\nend\nend\n";
}

// A PNG whose pixel (x, y) is opaque with red x and green y.
inline std::string GradientPng(int width, int height)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), { static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255 });
    const std::vector<std::uint8_t> png = MakePng(width, height, rgba);
    return std::string(png.begin(), png.end());
}

class MagicRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.AddFile("tex/p.png", GradientPng(16, 16));
        Create();
    }
    void TearDown() override { Destroy(); }

    void Create()
    {
        _magic = engine_impl::CreateMagicSystem(ini);
        _magic_slot = std::make_unique<ScopedSlot<engine::particles::layer, IMagic>>(
            engine::particles::magic, _magic->GetMagicSystem().get());
    }
    void Destroy()
    {
        _magic_slot.reset();
        if (_magic.get())
            _magic->Destroy();
        _magic = {};
    }

    engine_impl::CMagicSystem& system() { return *engine_impl::CMagicSystem::instance(); }
    pfx::Library& library() { return system().GetLibrary(); }

    // A particle script over the files (one Data element each) in the texture folder "tex/".
    void AddScript(const std::string& name, const std::vector<std::string>& files_listed,
        const std::string& magic_attributes = "signature=\"m\" texture_folder=\"tex/\"")
    {
        std::string xml = "<ResourceScript><Particles><Magic " + magic_attributes + ">";
        for (const std::string& file : files_listed)
            xml += "<Data file=\"" + file + "\"/>";
        files.AddFile(name, xml + "</Magic></Particles></ResourceScript>");
    }
    // The emitter as the binding made it.
    static engine_impl::CMagicEmitterImpl& Impl(const std::unique_ptr<IMagicEmitter>& emitter)
    {
        return static_cast<engine_impl::CMagicEmitterImpl&>(*emitter);
    }

    RecordingLog log;
    MemoryFileSystem files;
    ParticleGraphics graphics;
    engine_impl::IMagicProvider::Ini ini;

private:
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> _fs_slot { kernel::fs, &files };
    ScopedSlot<kernel::layer, IGraphics> _graphics_slot { kernel::graphics, &graphics };
    std::unique_ptr<IXmlCache> _xml = resources_impl::CreateXmlCache(false);
    ScopedSlot<engine::rm::layer, IXmlCache> _xml_slot { engine::rm::xml_cache, _xml.get() };
    core::static_interface<engine_impl::IMagicProvider> _magic;
    std::unique_ptr<ScopedSlot<engine::particles::layer, IMagic>> _magic_slot;
};

} // namespace quarn::test
