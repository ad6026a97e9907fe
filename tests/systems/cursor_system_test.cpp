#include "fake_mouse.h"
#include "gl_rig.h"
#include "null_graphics.h"
#include "quarn/objects/emitter.h"
#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/sys/platform.h"
#include "quarn/systems/impl/cursor_provider.h"
#include "quarn/systems/particles.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The cursor over fakes of what it reaches: which platform cursor it asks for,
// what it moves and draws, and its idle animation.
namespace quarn::test {
namespace {

// Every platform cursor call, as text: "show(0)", "set(5)".
std::vector<std::string> g_platform;

// An emitter that counts what is done to it.
class CountingEmitter : public AEmitter {
public:
    CountingEmitter()
        : AEmitter("trail", 0.0f, 0.0f)
    {
    }
    int GetType() const override { return 9; }
    void Finish() override { }
    void Kill() override { }
    void Revive(bool) override { }
    bool IsAlive() const override { return true; }
    void Loop(bool) override { }
    bool IsLooped() const override { return false; }
    bool DoIsAnyPlaying() const override { return true; }

    int moves = 0, offsets = 0, updates = 0, renders = 0;
    std::vector<std::string>* order = nullptr;

protected:
    void DoMove() override { ++moves; }
    void DoOffset() override { ++offsets; }
    void DoUpdate(float) override { ++updates; }
    void DoRender() override
    {
        ++renders;
        if (order)
            order->push_back("emitter");
    }
    std::shared_ptr<AGfxObject> DoClone() const override { return nullptr; }
};

class FakeParticles : public IParticles {
public:
    std::shared_ptr<AEmitter> CreateEmitter(const char* name, float, float, bool) override
    {
        made.emplace_back(name);
        last = std::make_shared<CountingEmitter>();
        return last;
    }
    std::shared_ptr<AEmitter> CreateEmitter(const std::string& name, float x, float y, bool start) override
    {
        return CreateEmitter(name.c_str(), x, y, start);
    }
    std::vector<std::string> made;
    std::shared_ptr<CountingEmitter> last;
};

// One sprite kind, "arrow": a 10x10 rectangle with two looping frames of 0.5 s.
class FakeSpriteCache : public ISpriteCache {
public:
    FakeSpriteCache()
    {
        arrow.rect = { 0, 0, 10, 10 };
        arrow.frames = { { 0, 0, 10, 10, 0, 0, 0.5f }, { 10, 0, 20, 10, 0, 0, 0.5f } };
        arrow.ani_mode = ani_loop;
    }
    void AddSpriteCacheEntry(const char*, const SpriteCacheEntry&) override { }
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    bool PurgeUnused() override { return false; }
    const SpriteDesc& Get(const char*) override { return arrow; }
    bool Has(const char* alias) override { return std::string(alias ? alias : "") == "arrow"; }
    bool Has(const std::string& alias) override { return alias == "arrow"; }
    SpriteDesc arrow;
};

class FakeCursorCache : public ICursorCache {
public:
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    std::uint32_t PurgeUnused() override { return 0; }
    const CursorDesc& Get(const char* alias) override
    {
        const auto found = kinds.find(alias ? alias : "");
        return found == kinds.end() ? zero : found->second;
    }
    std::map<std::string, CursorDesc> kinds;
    CursorDesc zero;
};

// Counts the quads drawn (a sprite draws one).
class CountingGraphics : public NullGraphics {
public:
    using NullGraphics::Render;
    void Render(const Quad&) override
    {
        ++quads;
        if (order)
            order->push_back("sprite");
    }
    int quads = 0;
    std::vector<std::string>* order = nullptr;
};

class MouseOut : public FakeMouse {
public:
    bool InClient() const override { return in_client; }
    bool in_client = true;
};

CursorDesc Kind(
    const char* sprite, const char* emitter, int system, int sprite_mode = 0, int emitter_mode = 0)
{
    CursorDesc desc;
    desc.sprite = sprite;
    desc.emitter = emitter;
    desc.system = system;
    desc.sprite_mode = sprite_mode;
    desc.emitter_mode = emitter_mode;
    return desc;
}

class CursorSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_platform.clear();
        PlatformCursorHandler handler;
        handler.show = [](bool show) { g_platform.push_back(show ? "show(1)" : "show(0)"); };
        handler.set
            = [](std::uintptr_t shape) { g_platform.push_back("set(" + std::to_string(shape) + ")"); };
        SetPlatformCursorHandler(&handler);
        cursors.kinds["default"] = Kind("arrow", "", cursor_system_arrow);
    }
    void TearDown() override
    {
        if (_provider.get())
            _provider->Destroy();
        SetPlatformCursorHandler(nullptr);
    }

    ICursor& Make(bool custom, const std::string& alias = "default")
    {
        engine_impl::ICursorProvider::Ini ini;
        ini.default_cursor = alias;
        ini.custom = custom;
        _provider = engine_impl::CreateCursorSystem(ini);
        internal = _provider->GetCursorInternalSystem().get();
        return *_provider->GetCursorSystem().get();
    }

    RecordingLog log;
    MouseOut mouse;
    FakeParticles particles;
    FakeSpriteCache sprites;
    FakeCursorCache cursors;
    CountingGraphics graphics;
    ICursorInternal* internal = nullptr;

private:
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IMouse> _mouse_slot { kernel::mouse, &mouse };
    ScopedSlot<kernel::layer, IGraphics> _graphics_slot { kernel::graphics, &graphics };
    ScopedSlot<engine::layer, IParticles> _particles_slot { engine::particles_system, &particles };
    ScopedSlot<engine::rm::layer, ISpriteCache> _sprite_slot { engine::rm::sprite_cache, &sprites };
    ScopedSlot<engine::rm::layer, ICursorCache> _cursor_slot { engine::rm::cursor_cache, &cursors };
    core::static_interface<engine_impl::ICursorProvider> _provider;
};

TEST_F(CursorSystem, StartsWithItsDefaultKindAndAsksThePlatformForNoPointerWhenItDrawsItsOwn)
{
    ICursor& cursor = Make(true);
    EXPECT_TRUE(log.Contains("Cursor system creating...", 5));
    EXPECT_EQ(cursor.GetDefaultDesc().sprite, "arrow");
    ASSERT_TRUE(cursor.GetSprite());
    EXPECT_EQ(g_platform, (std::vector<std::string> { "set(0)" }));
    g_platform.clear();
    internal->Update(0.016f);
    EXPECT_EQ(g_platform, (std::vector<std::string> { "show(0)" }));
}

TEST_F(CursorSystem, HidesAndShowsNest)
{
    ICursor& cursor = Make(true);
    cursor.Hide();
    cursor.Hide();
    cursor.Show();
    EXPECT_FALSE(cursor.IsVisible());
    cursor.Show();
    EXPECT_TRUE(cursor.IsVisible());
}

TEST_F(CursorSystem, PlatformShapesAndWhoDrawsTheCursor)
{
    const struct {
        const char* name;
        bool custom;
        CursorDesc desc;
        const char* shape; // the platform cursor asked for
        bool drawn; // sprite and emitter drawn and moved
    } cases[] = {
        { "custom off, hand", false, Kind("arrow", "trail", cursor_system_hand), "set(5)", false },
        { "custom off, none: drawn anyway", false, Kind("arrow", "", cursor_system_none), "set(0)", true },
        { "custom on", true, Kind("arrow", "trail", cursor_system_hand), "set(0)", true },
        { "custom on, cross asks the help shape", true, Kind("", "", cursor_system_cross), "set(2)", false },
        { "custom off, wait", false, Kind("", "", cursor_system_wait), "set(4)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ICursor& cursor = Make(c.custom);
        g_platform.clear();
        graphics.quads = 0;
        cursor.Set(c.desc);
        ASSERT_FALSE(g_platform.empty());
        EXPECT_EQ(g_platform.front(), c.shape);
        mouse.x = 40;
        mouse.y = 30;
        internal->Update(0.016f);
        internal->Render();
        EXPECT_EQ(graphics.quads, c.drawn ? 1 : 0);
        if (const auto sprite = cursor.GetSprite()) {
            EXPECT_EQ(sprite->GetX(), c.drawn ? 40.0f : 0.0f);
        }
        if (particles.last && !c.desc.emitter.empty()) {
            EXPECT_EQ(particles.last->updates, c.drawn ? 1 : 0);
            EXPECT_EQ(particles.last->renders, c.drawn ? 1 : 0);
        }
        particles.last.reset();
        mouse.x = mouse.y = 0;
    }
}

TEST_F(CursorSystem, AKindWithNothingToShowFallsBackToTheArrow)
{
    ICursor& cursor = Make(true);
    g_platform.clear();
    cursor.Set(Kind("", "", cursor_system_none));
    EXPECT_TRUE(
        log.Contains("Cursor set failed: no cursor data in desc, base default cursor is used instead.", 2));
    EXPECT_EQ(cursor.GetSystem(), cursor_system_arrow);
    EXPECT_EQ(g_platform, (std::vector<std::string> { "set(1)" }));
    // An alias no script defines is the zero kind: the arrow.
    cursor.Set("unknown");
    EXPECT_EQ(cursor.GetSystem(), cursor_system_arrow);
    EXPECT_FALSE(cursor.GetSprite());
}

TEST_F(CursorSystem, WithTheCustomCursorOnAKindWithNothingToDrawKeepsThePlatformPointer)
{
    cursors.kinds["lost"] = Kind("no_such_sprite", "", cursor_system_hand);
    const struct {
        const char* name;
        const char* alias;
        const char* shape;
    } cases[] = {
        { "an unknown alias", "unknown", "set(1)" },
        { "a kind whose picture is missing", "lost", "set(5)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ICursor& cursor = Make(true);
        g_platform.clear();
        graphics.quads = 0;
        cursor.Set(c.alias);
        internal->Update(0.016f);
        internal->Render();
        EXPECT_EQ(graphics.quads, 0);
        ASSERT_GE(g_platform.size(), 2u);
        EXPECT_EQ(g_platform.front(), c.shape);
        EXPECT_EQ(g_platform.back(), "show(1)") << "the player keeps a pointer";
        cursor.SetDefault();
        g_platform.clear();
        internal->Update(0.016f);
        EXPECT_EQ(g_platform.back(), "show(0)") << "the engine's own pointer again";
    }
}

TEST_F(CursorSystem, ADraggedObjectRidesAlongAboveOrBelowAndMayHideTheCursor)
{
    ICursor& cursor = Make(true);
    std::vector<std::string> order;
    graphics.order = &order;
    cursor.Set(Kind("arrow", "trail", cursor_system_none, 0, cursor_emitter_on_top));
    particles.last->order = &order;
    auto dragged = std::make_shared<CountingEmitter>();
    dragged->order = &order;

    const struct {
        unsigned flags;
        std::vector<std::string> drawn;
    } cases[] = {
        { 0, { "emitter", "sprite", "emitter" } }, // below: the dragged one first
        { cursor_drag_above, { "sprite", "emitter", "emitter" } },
        { cursor_drag_above | cursor_drag_hide_cursor, { "emitter" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        cursor.DragObject(dragged, c.flags, { 5.0f, 6.0f });
        mouse.x = 100;
        mouse.y = 50;
        internal->Update(0.016f);
        order.clear();
        internal->Render();
        EXPECT_EQ(order, c.drawn);
        EXPECT_FLOAT_EQ(dragged->GetX(), 105.0f);
        EXPECT_FLOAT_EQ(dragged->GetY(), 56.0f);
    }
    cursor.DragObject(nullptr, 0, {});
    order.clear();
    internal->Render();
    EXPECT_EQ(order, (std::vector<std::string> { "sprite", "emitter" }));
    graphics.order = nullptr;
}

TEST_F(CursorSystem, NothingIsDrawnWhileHiddenOrOutsideTheWindow)
{
    ICursor& cursor = Make(true);
    cursor.Hide();
    internal->Render();
    EXPECT_EQ(graphics.quads, 0);
    cursor.Show();
    mouse.in_client = false;
    internal->Render();
    EXPECT_EQ(graphics.quads, 0);
    mouse.in_client = true;
    internal->Render();
    EXPECT_EQ(graphics.quads, 1);
}

TEST_F(CursorSystem, AnIdleAnimationWaitsForThePointerToRestAndStopsWhenItMoves)
{
    CursorDesc idle = Kind("arrow", "", cursor_system_none, cursor_sprite_animate_idle);
    idle.ani_pause = 2.0f;
    ICursor& cursor = Make(true);
    cursor.Set(idle);
    AAnimation<CSprite>* animation = cursor.GetSprite()->GetAnimation();
    ASSERT_TRUE(animation);
    animation->Stop();
    for (int i = 0; i < 3; ++i)
        internal->Update(0.5f);
    EXPECT_FALSE(animation->IsPlaying()) << "1.5 s of rest";
    internal->Update(0.5f);
    EXPECT_TRUE(animation->IsPlaying()) << "2 s of rest";
    EXPECT_EQ(animation->GetFrame(), 1u) << "it ran that frame's half second";
    mouse.x = 7;
    internal->Update(0.1f);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->GetFrame(), 0u) << "back at its start frame";
}

TEST_F(CursorSystem, AnEmitterMovingAsAWholeIsOffsetEachFrame)
{
    const struct {
        int mode;
        int offsets;
        int moves;
    } cases[] = { { cursor_emitter_move_as_whole, 1, 0 }, { 0, 0, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ICursor& cursor = Make(true);
        CursorDesc desc = Kind("", "trail", cursor_system_none, 0, c.mode);
        desc.emitter_offset = { 3.0f, 4.0f };
        cursor.Set(desc);
        const auto emitter = particles.last;
        const int offsets = emitter->offsets;
        const int moves = emitter->moves;
        mouse.x = 10;
        internal->Update(0.016f);
        EXPECT_EQ(emitter->offsets - offsets, c.offsets);
        EXPECT_EQ(emitter->moves - moves, c.moves);
        EXPECT_FLOAT_EQ(emitter->GetX(), 13.0f);
        EXPECT_FLOAT_EQ(emitter->GetY(), 4.0f);
    }
}

// The cursor drawn for real by the graphics system, where the pointer is.
class CursorRender : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        kernel::graphics.fill(_graphics->GetGraphics());
        texture_handle texture = gfx()->CreateTexture(16, 16);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int i = 0; i < texture->GetWidth() * texture->GetHeight(); ++i)
            pixels[i] = 0xFFFF0000u; // red
        texture->Unlock();
        sprites.arrow.frames.clear();
        sprites.arrow.rect = { 0, 0, 16, 16 };
        sprites.arrow.texture = texture;
        sprites.arrow.tex_width = static_cast<float>(texture->GetWidth());
        sprites.arrow.tex_height = static_cast<float>(texture->GetHeight());
        cursors.kinds["default"] = Kind("arrow", "", cursor_system_arrow);
    }
    void TearDown() override
    {
        if (_provider.get())
            _provider->Destroy();
        kernel::graphics.empty();
        GraphicsFixture::TearDown();
    }

    MouseOut mouse;
    FakeParticles particles;
    FakeSpriteCache sprites;
    FakeCursorCache cursors;
    core::static_interface<engine_impl::ICursorProvider> _provider;

private:
    ScopedSlot<kernel::layer, IMouse> _mouse_slot { kernel::mouse, &mouse };
    ScopedSlot<engine::layer, IParticles> _particles_slot { engine::particles_system, &particles };
    ScopedSlot<engine::rm::layer, ISpriteCache> _sprite_slot { engine::rm::sprite_cache, &sprites };
    ScopedSlot<engine::rm::layer, ICursorCache> _cursor_slot { engine::rm::cursor_cache, &cursors };
};

TEST_F(CursorRender, TheCursorIsDrawnAtThePointer)
{
    engine_impl::ICursorProvider::Ini ini;
    ini.default_cursor = "default";
    ini.custom = true;
    _provider = engine_impl::CreateCursorSystem(ini);
    ICursorInternal& cursor = *_provider->GetCursorInternalSystem().get();
    for (const auto& at : { core::point2<int> { 300, 200 }, core::point2<int> { 40, 700 } }) {
        SCOPED_TRACE(at.x);
        mouse.x = at.x;
        mouse.y = at.y;
        cursor.Update(0.016f);
        BeginBlack();
        cursor.Render();
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(at.x + 2, at.y + 2).Near({ 255, 0, 0, 255 }, 1)) << Pixel(at.x + 2, at.y + 2);
        EXPECT_TRUE(Pixel(at.x + 14, at.y + 14).Near({ 255, 0, 0, 255 }, 1));
        EXPECT_TRUE(Pixel(at.x - 3, at.y - 3).Near({ 0, 0, 0, 255 }, 0)) << "nothing before the pointer";
        EXPECT_TRUE(Pixel(at.x + 20, at.y + 20).Near({ 0, 0, 0, 255 }, 0));
    }
}

} // namespace
} // namespace quarn::test
