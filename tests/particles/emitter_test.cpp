#include "particle_files.h"
#include "pfx/library.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::Layer;
using quarn::test::OneEmitter;

constexpr double frame_ms = 1000.0 / 60.0;

// One library, one emitter loaded from a definition, its quads in one atlas.
class Emitter : public ::testing::Test {
protected:
    pfx::EmitterHandle Load(const std::string& body, std::uint32_t seed = 1)
    {
        _library = std::make_unique<pfx::Library>(seed);
        std::vector<std::string> errors;
        const pfx::EmitterHandle emitter
            = quarn::test::LoadEmitter(*_library, OneEmitter(body), "e", &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_NE(emitter, pfx::no_handle);
        _library->CreateAtlases(256, 256);
        return emitter;
    }
    // Frames of 1/60 s until the emitter finishes; the time it took, or -1 when it
    // ran for all of them.
    double RunToEnd(pfx::EmitterHandle emitter, int frames)
    {
        for (int i = 1; i <= frames; ++i) {
            if (!_library->Update(emitter, frame_ms))
                return i * frame_ms;
        }
        return -1.0;
    }
    // Every quad of every layer, in drawing order.
    std::vector<pfx::ParticleQuad> Quads(pfx::EmitterHandle emitter)
    {
        std::vector<pfx::ParticleQuad> quads;
        for (int layer = 0; layer < _library->LayerCount(emitter); ++layer) {
            pfx::RenderList list;
            _library->FillRenderList(emitter, layer, &list);
            quads.insert(quads.end(), list.quads, list.quads + list.count);
        }
        return quads;
    }
    static pfx::Point Centre(const pfx::ParticleQuad& quad)
    {
        return { (quad.corners[0].x + quad.corners[2].x) / 2, (quad.corners[0].y + quad.corners[2].y) / 2 };
    }

    std::unique_ptr<pfx::Library> _library;
};

bool SameQuads(const std::vector<pfx::ParticleQuad>& a, const std::vector<pfx::ParticleQuad>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].colour != b[i].colour)
            return false;
        for (int c = 0; c < 4; ++c) {
            if (a[i].corners[c].x != b[i].corners[c].x || a[i].corners[c].y != b[i].corners[c].y)
                return false;
        }
    }
    return true;
}

TEST_F(Emitter, OneThatDoesNotLoopEndsWhenItsTimeLineAndItsLastParticleAreOver)
{
    struct Case {
        const char* name;
        std::string body;
        double min_ms;
        double max_ms;
    };
    const Case cases[] = {
        { "particles outlive the time line", "duration 100\n" + Layer("burst 5\nlife 300"), 300,
            300 + frame_ms },
        { "the time line outlives the particles", "duration 500\n" + Layer("burst 5\nlife 100"), 500,
            500 + frame_ms },
        { "nothing is ever born", "duration 200\n" + Layer("rate 0"), 200, 200 + frame_ms },
        { "a steady rate", "duration 400\n" + Layer("rate 50\nlife 250"), 400, 650 + frame_ms },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pfx::EmitterHandle emitter = Load(c.body);
        EXPECT_FALSE(_library->IsLoop(emitter));
        const double ended = RunToEnd(emitter, 200);
        EXPECT_GE(ended, c.min_ms);
        EXPECT_LE(ended, c.max_ms);
        EXPECT_FALSE(_library->InInterval(emitter));
        EXPECT_EQ(_library->ParticleCount(emitter), 0);
        EXPECT_FALSE(_library->Update(emitter, frame_ms));
    }
}

TEST_F(Emitter, OneThatLoopsStartsItsTimeLineAgainAndNeverEnds)
{
    // A burst of 4 at the start of every 300 ms, each living 100 ms.
    const pfx::EmitterHandle emitter = Load("duration 300\nloop yes\n" + Layer("burst 4\nlife 100"));
    EXPECT_TRUE(_library->IsLoop(emitter));
    int bursts = 0;
    int previous = 0;
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(_library->Update(emitter, 5.0));
        const int count = _library->ParticleCount(emitter);
        if (count > previous)
            ++bursts;
        previous = count;
    }
    EXPECT_EQ(bursts, 10);
    EXPECT_TRUE(_library->InInterval(emitter));
}

TEST_F(Emitter, LoopingCanBeSwitchedOffToLetItEnd)
{
    const pfx::EmitterHandle emitter = Load("duration 300\nloop yes\n" + Layer("rate 30\nlife 100"));
    EXPECT_EQ(RunToEnd(emitter, 100), -1.0);
    _library->SetLoop(emitter, false);
    EXPECT_GT(RunToEnd(emitter, 100), 0.0);
}

TEST_F(Emitter, AnInterruptedEmitterBearsNoMoreAndEndsWithItsLastParticle)
{
    const pfx::EmitterHandle emitter = Load("duration 1000\nloop yes\n" + Layer("rate 100\nlife 200 400"));
    EXPECT_EQ(RunToEnd(emitter, 30), -1.0);
    const int before = _library->ParticleCount(emitter);
    ASSERT_GT(before, 0);
    _library->SetInterrupt(emitter, true);
    EXPECT_TRUE(_library->IsInterrupt(emitter));
    int previous = before;
    double ended = -1.0;
    for (int i = 1; i <= 60 && ended < 0; ++i) {
        const bool running = _library->Update(emitter, frame_ms);
        const int count = _library->ParticleCount(emitter);
        EXPECT_LE(count, previous);
        previous = count;
        if (!running)
            ended = i * frame_ms;
    }
    EXPECT_GT(ended, 0.0);
    EXPECT_LE(ended, 400.0 + frame_ms);
    EXPECT_EQ(_library->ParticleCount(emitter), 0);

    // A restart takes the interrupt back.
    _library->Restart(emitter);
    EXPECT_FALSE(_library->IsInterrupt(emitter));
    EXPECT_TRUE(_library->Update(emitter, 50.0));
    EXPECT_GT(_library->ParticleCount(emitter), 0);
}

TEST_F(Emitter, InterruptedBeforeItsFirstParticleItEndsAtItsFirstUpdate)
{
    const pfx::EmitterHandle emitter = Load("duration 1000\nloop yes\n" + Layer("rate 100"));
    _library->SetInterrupt(emitter, true);
    EXPECT_FALSE(_library->Update(emitter, frame_ms));
    EXPECT_FALSE(_library->InInterval(emitter));
}

TEST_F(Emitter, StopEmptiesItAndRestartRunsItAgain)
{
    const pfx::EmitterHandle emitter = Load("duration 1000\nloop yes\n" + Layer("rate 100"));
    EXPECT_TRUE(_library->InInterval(emitter));
    _library->Update(emitter, 100.0);
    _library->Stop(emitter);
    EXPECT_FALSE(_library->InInterval(emitter));
    EXPECT_EQ(_library->ParticleCount(emitter), 0);
    EXPECT_FALSE(_library->Update(emitter, 100.0));
    EXPECT_EQ(_library->ParticleCount(emitter), 0);
    _library->Restart(emitter);
    EXPECT_TRUE(_library->Update(emitter, 100.0));
    EXPECT_EQ(_library->ParticleCount(emitter), 10);
}

TEST_F(Emitter, AnEmitterLeftEmptyByAnErrorEndsAtItsFirstUpdate)
{
    _library = std::make_unique<pfx::Library>();
    std::vector<std::string> errors;
    const pfx::EmitterHandle emitter
        = quarn::test::LoadEmitter(*_library, OneEmitter("loop yes\n" + Layer("speed -5")), "e", &errors);
    ASSERT_NE(emitter, pfx::no_handle);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(_library->LayerCount(emitter), 0);
    EXPECT_TRUE(_library->InInterval(emitter));
    EXPECT_FALSE(_library->Update(emitter, frame_ms));
    EXPECT_FALSE(_library->InInterval(emitter));
}

TEST_F(Emitter, AWarmRestartShowsTheEffectAsIfItHadRunUpToItsWarmUp)
{
    const std::string body = "duration 1000\nwarmup 400\nloop yes\nstep 20\n"
        + Layer("rate 50\nlife 1000\nspeed 10 90\nspread 90");
    const pfx::EmitterHandle emitter = Load(body);
    EXPECT_TRUE(_library->HasWarmUp(emitter));
    _library->SetRandomMode(emitter, false);
    _library->RestartWarm(emitter);
    EXPECT_EQ(_library->ParticleCount(emitter), 20);
    const std::vector<pfx::ParticleQuad> warm = Quads(emitter);

    _library->Restart(emitter);
    EXPECT_EQ(_library->ParticleCount(emitter), 0);
    for (int i = 0; i < 20; ++i)
        _library->Update(emitter, 20.0);
    EXPECT_TRUE(SameQuads(Quads(emitter), warm));

    const pfx::EmitterHandle cold = Load("duration 1000\n" + Layer("rate 50"));
    EXPECT_FALSE(_library->HasWarmUp(cold));
    _library->RestartWarm(cold);
    EXPECT_EQ(_library->ParticleCount(cold), 0);
}

TEST_F(Emitter, ALayerIsInItsIntervalWhileItEmitsOrShowsParticles)
{
    // The second layer emits from 200 to 300 ms; its particles live 100 ms.
    const pfx::EmitterHandle emitter
        = Load("duration 1000\n" + Layer("rate 10\nlife 50") + Layer("window 200 300\nrate 100\nlife 100"));
    struct Step {
        double ms; // to update by first
        bool first;
        bool second;
    };
    const Step steps[] = {
        { 0, true, false },
        { 150, true, false },
        { 100, true, true },
        { 100, true, true }, // 350: not emitting, particles still alive
        { 100, true, false },
    };
    for (const Step& step : steps) {
        _library->Update(emitter, step.ms);
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(_library->LayerInInterval(emitter, 0), step.first);
        EXPECT_EQ(_library->LayerInInterval(emitter, 1), step.second);
    }
    EXPECT_FALSE(_library->LayerInInterval(emitter, 2));
    EXPECT_FALSE(_library->LayerInInterval(emitter, -1));
}

TEST_F(Emitter, TheSameSeedReplaysTheSameParticles)
{
    const std::string body = "duration 500\nloop yes\n"
        + Layer(
            "rate 80\nlife 200 900\nspeed 20 200\nspread 360\nshape circle 30\nsize_random 0.5\nspin -90 90");
    auto run = [&](std::uint32_t seed) {
        const pfx::EmitterHandle emitter = Load(body, seed);
        for (int i = 0; i < 90; ++i)
            _library->Update(emitter, frame_ms);
        return Quads(emitter);
    };
    const std::vector<pfx::ParticleQuad> first = run(7);
    ASSERT_GT(first.size(), 30u);
    EXPECT_TRUE(SameQuads(run(7), first));
    EXPECT_FALSE(SameQuads(run(8), first));
}

TEST_F(Emitter, WithoutRandomModeEveryRestartReplaysTheSameRun)
{
    const pfx::EmitterHandle emitter
        = Load("duration 500\n" + Layer("burst 20\nlife 400\nspeed 20 200\nspread 360"));
    auto run = [&] {
        _library->Restart(emitter);
        _library->Update(emitter, 100.0);
        return Quads(emitter);
    };
    const std::vector<pfx::ParticleQuad> first = run();
    EXPECT_FALSE(SameQuads(run(), first));
    _library->SetRandomMode(emitter, false);
    const std::vector<pfx::ParticleQuad> fixed = run();
    EXPECT_TRUE(SameQuads(run(), fixed));
}

TEST_F(Emitter, WithoutInterpolationItAdvancesInWholeStepsAndKeepsTheRest)
{
    const pfx::EmitterHandle emitter
        = Load("duration 1000\nstep 20\ninterpolation no\n" + Layer("burst 3\nlife 500"));
    EXPECT_FALSE(_library->IsInterpolation(emitter));
    EXPECT_FLOAT_EQ(_library->GetUpdateTime(emitter), 20.0f);
    struct Step {
        double ms;
        int particles;
    };
    // 10 ms is half a step: nothing moves until the second one completes it.
    const Step steps[] = { { 10, 0 }, { 10, 3 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        _library->Update(emitter, step.ms);
        EXPECT_EQ(_library->ParticleCount(emitter), step.particles);
    }
    _library->SetInterpolation(emitter, true);
    _library->Restart(emitter);
    _library->Update(emitter, 10.0);
    EXPECT_EQ(_library->ParticleCount(emitter), 3);
}

TEST_F(Emitter, StrangeAndHugeUpdatesStayBounded)
{
    const pfx::EmitterHandle emitter
        = Load("duration 10\nloop yes\nstep 5\n" + Layer("rate 10000\nburst 100\nmax 4096\nlife 60000"));
    struct Case {
        const char* name;
        double ms;
    };
    const Case cases[] = {
        { "not a number", std::nan("") },
        { "negative", -50.0 },
        { "zero", 0.0 },
        { "an hour", 3600000.0 },
        { "infinite", HUGE_VAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(_library->Update(emitter, c.ms));
        EXPECT_LE(_library->ParticleCount(emitter), 4096);
    }
    EXPECT_EQ(_library->ParticleCount(emitter), 4096);
}

TEST_F(Emitter, MovingCarriesTheLivingParticlesOnlyInTheCarryingMode)
{
    struct Case {
        bool carry;
        float expected_x; // of the first particle after the move
    };
    const Case cases[] = { { false, 100.0f }, { true, 150.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carry);
        const pfx::EmitterHandle emitter = Load("duration 1000\n" + Layer("burst 1\nlife 900\nwindow 0 10"));
        _library->SetPositionMode(emitter, c.carry);
        EXPECT_EQ(_library->GetPositionMode(emitter), c.carry);
        _library->SetPosition(emitter, { 100.0f, 40.0f });
        _library->Update(emitter, 20.0);
        _library->SetPosition(emitter, { 150.0f, 40.0f });
        const pfx::Point position = _library->GetPosition(emitter);
        EXPECT_FLOAT_EQ(position.x, 150.0f);
        const std::vector<pfx::ParticleQuad> quads = Quads(emitter);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(Centre(quads[0]).x, c.expected_x, 1e-3f);
        EXPECT_NEAR(Centre(quads[0]).y, 40.0f, 1e-3f);
    }
}

TEST_F(Emitter, TurningAddsToTheLayersDirectionAndCarriesParticlesOnlyInTheCarryingMode)
{
    // A particle flies right at 1000 units a second from (0, 0).
    const std::string body
        = "duration 1000\n" + Layer("burst 1\nlife 900\nwindow 0 10\nspeed 1000\ndirection 0");
    struct Case {
        bool carry;
        float turn_before; // degrees, before the particle is born
        float x; // after 100 ms, a turn of 90 degrees at 50 ms
        float y;
    };
    const Case cases[] = {
        { false, 0.0f, 100.0f, 0.0f },
        { true, 0.0f, 0.0f, 100.0f }, // at (50, 0) turned to (0, 50), then flying down
        { false, 90.0f, 0.0f, 100.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carry << " " << c.turn_before);
        const pfx::EmitterHandle emitter = Load(body);
        _library->SetDirectionMode(emitter, c.carry);
        _library->SetDirection(emitter, c.turn_before);
        _library->Update(emitter, 50.0);
        _library->SetDirection(emitter, c.turn_before + 90.0f);
        EXPECT_FLOAT_EQ(_library->GetDirection(emitter), c.turn_before + 90.0f);
        _library->Update(emitter, 50.0);
        const std::vector<pfx::ParticleQuad> quads = Quads(emitter);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(Centre(quads[0]).x, c.x, 0.05f);
        EXPECT_NEAR(Centre(quads[0]).y, c.y, 0.05f);
    }
}

TEST_F(Emitter, ScaleSizesTheParticlesBornAfterIt)
{
    const pfx::EmitterHandle emitter = Load("duration 1000\n" + Layer("rate 10\nlife 900\nsize 0:10"));
    _library->Update(emitter, 100.0);
    _library->SetScale(emitter, 2.0f);
    EXPECT_FLOAT_EQ(_library->GetScale(emitter), 2.0f);
    _library->Update(emitter, 100.0);
    const std::vector<pfx::ParticleQuad> quads = Quads(emitter);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].corners[1].x - quads[0].corners[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(quads[1].corners[1].x - quads[1].corners[0].x, 20.0f, 1e-4f);

    _library->SetScale(emitter, -3.0f);
    EXPECT_FLOAT_EQ(_library->GetScale(emitter), 0.0f);
}

TEST_F(Emitter, KeepsItsPlaceTurnAndScaleAgainstNumbersThatAreNone)
{
    const pfx::EmitterHandle emitter = Load("duration 1000\n" + Layer("rate 10"));
    _library->SetPosition(emitter, { 10.0f, 20.0f });
    _library->SetDirection(emitter, 30.0f);
    _library->SetScale(emitter, 2.0f);
    for (float none : { std::nanf(""), HUGE_VALF, -HUGE_VALF }) {
        SCOPED_TRACE(none);
        _library->SetPosition(emitter, { none, 5.0f });
        _library->SetPosition(emitter, { 5.0f, none });
        _library->SetDirection(emitter, none);
        _library->SetScale(emitter, none);
        EXPECT_FLOAT_EQ(_library->GetPosition(emitter).x, 10.0f);
        EXPECT_FLOAT_EQ(_library->GetPosition(emitter).y, 20.0f);
        EXPECT_FLOAT_EQ(_library->GetDirection(emitter), 30.0f);
        EXPECT_FLOAT_EQ(_library->GetScale(emitter), 2.0f);
    }
}

TEST_F(Emitter, GravityBendsTheFlight)
{
    // Thrown right at 100 a second, pulled down at 1000 a second squared: after
    // 200 ms at (20, 20).
    const pfx::EmitterHandle emitter
        = Load("duration 1000\n" + Layer("burst 1\nlife 900\nspeed 100\ndirection 0\ngravity 0 1000"));
    _library->Update(emitter, 200.0);
    const std::vector<pfx::ParticleQuad> quads = Quads(emitter);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(Centre(quads[0]).x, 20.0f, 0.01f);
    EXPECT_NEAR(Centre(quads[0]).y, 20.0f, 1.0f);
}

} // namespace
