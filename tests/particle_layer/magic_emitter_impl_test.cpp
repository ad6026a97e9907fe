#include "expect_due.h"
#include "magic/impl/magic_atlas.h"
#include "magic_rig.h"
#include "quarn/core/frame_due.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

// One emitter of the binding: its states, its fixed-step clock, drawing and the
// colours it hands the graphics system.
namespace quarn::test {
namespace {

using engine_impl::CMagicAtlas;
using engine_impl::CMagicEmitterImpl;

class MagicEmitter : public MagicRig {
protected:
    // The emitter "e" of a file with the emitter and layer settings given.
    std::unique_ptr<IMagicEmitter> Make(const std::string& settings, const std::string& layer)
    {
        files.AddFile("e.ptc", EmitterFile("e", settings, layer));
        AddScript("s.xml", { "e.ptc" });
        system().UseScript("s.xml");
        return system().CreateEmitter("e");
    }
};

TEST_F(MagicEmitter, StateTable)
{
    const std::unique_ptr<IMagicEmitter> emitter
        = Make("duration 1000\nloop yes", "rate 60\nmax 64\nlife 800");
    CMagicEmitterImpl& impl = Impl(emitter);
    const pfx::EmitterHandle handle = impl.GetHandle();
    EXPECT_EQ(impl.GetState(), 0) << "new emitters are dead";

    const struct {
        const char* step;
        void (*act)(IMagicEmitter&);
        int state;
        bool interrupted; // the library's interrupt
    } steps[] = {
        { "interrupt a dead one", [](IMagicEmitter& e) { e.Interrupt(); }, 0, false },
        { "revive", [](IMagicEmitter& e) { e.Revive(false); }, 1, false },
        { "interrupt", [](IMagicEmitter& e) { e.Interrupt(); }, 2, true },
        { "revive an interrupted one", [](IMagicEmitter& e) { e.Revive(false); }, 1, false },
        { "kill", [](IMagicEmitter& e) { e.Kill(); }, 0, false },
        { "interrupt after kill", [](IMagicEmitter& e) { e.Interrupt(); }, 0, false },
        { "revive after kill", [](IMagicEmitter& e) { e.Revive(true); }, 1, false },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act(*emitter);
        emitter->Update(0.05);
        EXPECT_EQ(impl.GetState(), s.state);
        EXPECT_EQ(emitter->IsAlive(), s.state != 0);
        EXPECT_EQ(library().IsInterrupt(handle), s.interrupted);
        if (s.state == 0) {
            EXPECT_EQ(library().ParticleCount(handle), 0) << "a dead emitter holds no particles";
        }
    }
    // A live emitter revived with restart starts from its beginning.
    EXPECT_GT(library().ParticleCount(handle), 0);
    emitter->Revive(true);
    EXPECT_EQ(library().ParticleCount(handle), 0);
    EXPECT_TRUE(emitter->IsAlive());
}

TEST_F(MagicEmitter, AnEmitterWithAWarmUpIsRevivedWarm)
{
    const std::unique_ptr<IMagicEmitter> emitter
        = Make("duration 2000\nloop yes\nwarmup 1500", "rate 100\nmax 200\nlife 1000");
    const pfx::EmitterHandle handle = Impl(emitter).GetHandle();
    emitter->Revive(false);
    EXPECT_NEAR(library().ParticleCount(handle), 100, 5) << "as if it had run a second and a half";
    emitter->Kill();
    emitter->Revive(false);
    EXPECT_NEAR(library().ParticleCount(handle), 100, 5);
}

TEST_F(MagicEmitter, FixedStepsCarryTheRestOfEachFrame)
{
    const std::unique_ptr<IMagicEmitter> emitter
        = Make("duration 5000\nloop yes\nstep 16.6\ninterpolation no", "rate 60\nmax 64\nlife 800");
    emitter->Revive(false);
    // Frames of 10 ms against a step of 16.6 ms: steps in frames 2, 4 and 5.
    const float rests[] = { 10.0f, 3.4f, 13.4f, 6.8f, 0.2f };
    for (const float rest : rests) {
        SCOPED_TRACE(rest);
        emitter->Update(0.010);
        EXPECT_NEAR(Impl(emitter).GetTimeAccum(), rest, 1e-3f);
    }
}

TEST_F(MagicEmitter, LongOrBrokenFramesNeverPileUpTime)
{
    const std::unique_ptr<IMagicEmitter> emitter
        = Make("duration 5000\nloop yes\nstep 16.6\ninterpolation no", "rate 60\nmax 64\nlife 800");
    emitter->Revive(false);
    const double frames[] = { 1.0, 30.0, 1e30, -1.0, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), 0.0 };
    for (const double seconds : frames) {
        SCOPED_TRACE(seconds);
        emitter->Update(seconds);
        const float rest = Impl(emitter).GetTimeAccum();
        EXPECT_TRUE(rest >= 0.0f && rest < 16.6f) << rest;
        EXPECT_TRUE(emitter->IsAlive());
    }
}

TEST_F(MagicEmitter, ANonLoopingEmitterFinishesAndALoopingOneGoesOn)
{
    for (const bool loop : { false, true }) {
        SCOPED_TRACE(loop);
        system().OffScripts();
        const std::unique_ptr<IMagicEmitter> emitter = Make("duration 100", "burst 4\nmax 4\nlife 50");
        emitter->Loop(loop);
        emitter->Revive(false);
        int frames = 0;
        while (emitter->IsAlive() && frames < 100) {
            emitter->Update(1.0 / 60.0);
            ++frames;
        }
        if (loop) {
            EXPECT_TRUE(emitter->IsAlive());
        } else {
            EXPECT_LT(frames, 20) << "its time line and its last particle are over";
        }
    }
}

// Until a layer's first particle is born nothing of it shows, and the frame loop
// rests on the still picture: an emitter asks for the frame that birth comes in.
TEST_F(MagicEmitter, AsksForTheFrameItsFirstParticleShowsIn)
{
    constexpr std::uint32_t none = frame_due::k_none;
    const char* const rate = "rate 20\nmax 8\nlife 400";
    const char* const burst = "burst 3\nmax 3\nlife 50";
    const struct {
        const char* name;
        const char* layer;
        bool loop;
        bool interrupt;
        double seconds;
        std::uint32_t due;
    } cases[] = {
        { "20 a second, 10 ms after the revival", rate, true, false, 0.01, 40 },
        { "a particle alive", rate, true, false, 0.06, none },
        { "a burst still to come", "burst 3\nwindow 300 400\nmax 3\nlife 100", false, false, 0.1, 200 },
        { "its only burst over", burst, false, false, 0.1, none },
        { "the burst of its next loop", burst, true, false, 0.1, 900 },
        { "interrupted", rate, true, true, 0.01, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system().OffScripts();
        const std::unique_ptr<IMagicEmitter> emitter = Make("duration 1000", c.layer);
        emitter->Loop(c.loop);
        emitter->Revive(false);
        if (c.interrupt)
            emitter->Interrupt();
        frame_due::take();
        emitter->Update(c.seconds);
        ExpectDue(frame_due::take(), c.due);
    }
}

TEST_F(MagicEmitter, LibraryColoursReachTheGraphicsSystemSwappedAndFaded)
{
    const struct {
        std::uint32_t argb;
        float transparency;
        std::uint32_t word;
    } cases[] = {
        { 0x80FF0000u, 0.0f, 0x800000FFu }, // red moves to the low byte
        { 0xC8112233u, 0.5f, 0x64332211u }, // alpha 200 at half transparency: 100
        { 0xC8112233u, 0.0f, 0xC8332211u },
        { 0xFF00FF00u, 1.0f, 0x0000FF00u },
        { 0xFF123456u, 7.0f, 0x00563412u }, // beyond the ends: clamped
        { 0x40123456u, -2.0f, 0x40563412u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argb);
        EXPECT_EQ(CMagicAtlas::VertexColor(c.argb, c.transparency), c.word);
    }
}

TEST_F(MagicEmitter, DrawsEachLayerThroughTheBatchWithItsBlend)
{
    files.AddFile("e.ptc",
        "particles 1\nemitter e\nduration 1000\nloop yes\n"
        "layer top\nimage p.png 16 16\nblend add\nburst 3\nmax 3\nlife 900\ncolour 0:FF0000\nend\n"
        "layer bottom\nimage p.png 16 16\nblend alpha\nburst 2\nmax 2\nlife 900\nalpha 0:0.5\nend\nend\n");
    AddScript("s.xml", { "e.ptc" });
    system().UseScript("s.xml");
    const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter("e");
    emitter->Revive(false);
    emitter->TransparentTo(0.5f);
    emitter->Update(0.016);
    emitter->Render();

    // The last layer first, so the first lies on top. Each layer's quads carry a
    // state of their own blend; no registered state is changed, since a sprite
    // may share it.
    EXPECT_TRUE(graphics.blends.empty());
    ASSERT_EQ(graphics.quads.size(), 5u);
    for (std::size_t i = 0; i < graphics.quads.size(); ++i) {
        SCOPED_TRACE(i);
        const Quad& quad = graphics.quads[i];
        const RenderState* state = graphics.State(quad.render_state);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->blend_dest, i < 2 ? blend_inv_src_alpha : blend_one);
        EXPECT_EQ(state->blend_src, blend_src_alpha);
        EXPECT_EQ(quad.texture.get(), graphics.textures.back());
        // Alpha 0.5 halved again by the emitter's transparency; red in the low byte.
        const std::uint32_t color = quad.v[0].color;
        EXPECT_EQ(color & 0x00FFFFFFu, i < 2 ? 0x00FFFFFFu : 0x000000FFu);
        EXPECT_NEAR(static_cast<int>(color >> 24), i < 2 ? 64 : 127, 1);
    }
}

TEST_F(MagicEmitter, MovingAndTurningReachTheLibraryInTheirModes)
{
    const std::unique_ptr<IMagicEmitter> emitter = Make("duration 1000", "rate 10");
    const pfx::EmitterHandle handle = Impl(emitter).GetHandle();
    emitter->MoveTo({ 30.0f, 40.0f }, magic_position_carry);
    EXPECT_TRUE(library().GetPositionMode(handle));
    EXPECT_FLOAT_EQ(library().GetPosition(handle).y, 40.0f);
    emitter->MoveTo({ 50.0f, 60.0f }, magic_position_normal);
    EXPECT_FALSE(library().GetPositionMode(handle));
    emitter->RotateTo(90.0f, magic_position_carry);
    EXPECT_TRUE(library().GetDirectionMode(handle));
    EXPECT_FLOAT_EQ(library().GetDirection(handle), 90.0f);
    emitter->ScaleTo(1.5f);
    EXPECT_FLOAT_EQ(library().GetScale(handle), 1.5f);
}

} // namespace
} // namespace quarn::test
