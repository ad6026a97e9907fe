/*
 * Checks the drawable emitter by what it passes on. A spy binding sits in the engine's slot and
 * hands out spy emitters, which write their calls as text into one log owned by the binding. A
 * test builds a drawable emitter by name, clears the log where earlier calls would blur the
 * result, acts, and compares the text. The spies also keep the alive and looped flags, because the
 * drawable's answers and its copies depend on them.
 */
#include "quarn/objects/magic_emitter.h"
#include "quarn/particles/magic.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The drawable emitter over the binding: what its transform, effects and copies
// hand the binding's emitter.
namespace quarn::test {
namespace {

// Every call of the binding's emitters, as text.
using Calls = std::vector<std::string>;

// Holds the log by reference, so the log has to outlive the emitter. It does here: the log belongs
// to the fixture, while the emitters belong to objects local to a test.
class SpyEmitter : public IMagicEmitter {
public:
    explicit SpyEmitter(Calls& calls)
        : _calls(calls)
    {
    }
    // Leaves alive as it is, unlike Kill: an interrupted emitter still counts as alive.
    void Interrupt() override { _calls.push_back("interrupt"); }
    void Kill() override
    {
        _calls.push_back("kill");
        alive = false;
    }
    void Revive(bool restart) override
    {
        _calls.push_back(restart ? "revive(restart)" : "revive");
        alive = true;
    }
    bool IsAlive() const override { return alive; }
    void Loop(bool loop) override
    {
        _calls.push_back(loop ? "loop(1)" : "loop(0)");
        looped = loop;
    }
    bool IsLooped() const override { return looped; }
    // The mode is written as its number, so a move to (10, 20) in mode 0 reads "move(10,20,0)".
    void MoveTo(const core::point2<float>& p, MagicPositionMode mode) override
    {
        _calls.push_back("move(" + Number(p.x) + "," + Number(p.y) + "," + std::to_string(mode) + ")");
    }
    void RotateTo(float angle, MagicPositionMode mode) override
    {
        _calls.push_back("rotate(" + Number(angle) + "," + std::to_string(mode) + ")");
    }
    void ScaleTo(float scale) override { _calls.push_back("scale(" + Number(scale) + ")"); }
    void TransparentTo(float t) override { _calls.push_back("transparent(" + Number(t) + ")"); }
    // Not logged, so the expected call lists say nothing about it.
    void SetRandom(bool) override { }
    void Update(double seconds) override
    {
        _calls.push_back("update(" + Number(static_cast<float>(seconds)) + ")");
    }
    void Render() override { _calls.push_back("render"); }

    bool alive = false;
    bool looped = false;

private:
    // %g drops trailing zeros: 5.0f becomes "5" and 1.5f stays "1.5", where std::to_string would
    // give "5.000000".
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    Calls& _calls;
};

// Knows every name but "nothing", for which it gives no emitter.
class SpyMagic : public IMagic {
public:
    void UseScript(const char*) override { }
    std::uint32_t UseScriptStart(const char*) override { return 0; }
    void UseScriptContinue(std::uint32_t) override { }
    // The name is noted before it is judged, so a refused request is recorded too.
    std::unique_ptr<IMagicEmitter> CreateEmitter(const char* name) override
    {
        names.emplace_back(name);
        if (names.back() == "nothing")
            return nullptr;
        return std::make_unique<SpyEmitter>(calls);
    }
    // Forwards to the other overload, so a name is recorded once whichever one is called.
    std::unique_ptr<IMagicEmitter> CreateEmitter(const std::string& name) override
    {
        return CreateEmitter(name.c_str());
    }
    bool HasEmitter(const char*) const override { return true; }
    bool HasEmitter(const std::string&) const override { return true; }
    char GetSignature() const override { return 'm'; }
    void OffScripts() override { }

    Calls calls;
    std::vector<std::string> names;
};

class MagicEmitterObject : public ::testing::Test {
protected:
    // Declared before the slot that points to it, and so destroyed after it.
    SpyMagic magic;
    ScopedSlot<engine::particles::layer, IMagic> slot { engine::particles::magic, &magic };
};

TEST_F(MagicEmitterObject, IsMadeAtItsPlaceAndStartedWhenAsked)
{
    CMagicEmitter started("fire", 10.0f, 20.0f, true);
    EXPECT_EQ(started.GetType(), 2);
    EXPECT_EQ(started.GetName(), "fire");
    EXPECT_EQ(magic.names, (std::vector<std::string> { "fire" }));
    // The place is set before the start, so the first particles do not appear somewhere else.
    EXPECT_EQ(magic.calls, (Calls { "move(10,20,0)", "revive" }));
    EXPECT_TRUE(started.IsAlive());
    EXPECT_TRUE(started.DoIsAnyPlaying());

    // The first emitter is still alive and shares this log; clearing leaves just the second one's
    // calls.
    magic.calls.clear();
    CMagicEmitter waiting("fire", 1.0f, 2.0f, false);
    EXPECT_EQ(magic.calls, (Calls { "move(1,2,0)" }));
    EXPECT_FALSE(waiting.IsAlive());
}

TEST_F(MagicEmitterObject, TransformChangesReachTheBindingInItsTerms)
{
    CMagicEmitter emitter("fire", 0.0f, 0.0f, false);
    // One emitter goes through the rows in order. Offset(7, 8) after Move(5, 6) gives 7,8 and not
    // 12,14, so it sets a place rather than adding to it; mode 1 is what sets it apart from Move.
    // The binding takes a single scale, the mean of the two axis factors: (2 + 1) / 2 = 1.5.
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which lets the table hold
        // them.
        void (*act)(CMagicEmitter&);
        const char* call;
    } cases[] = {
        { "move", [](CMagicEmitter& e) { e.Move(5, 6); }, "move(5,6,0)" },
        { "offset carries the particles", [](CMagicEmitter& e) { e.Offset(7, 8); }, "move(7,8,1)" },
        { "rotate", [](CMagicEmitter& e) { e.Rotate(45); }, "rotate(45,0)" },
        { "scale (1, 0): factors 2 and 1", [](CMagicEmitter& e) { e.Scale(1, 0); }, "scale(1.5)" },
        { "scale (-1, -1): half", [](CMagicEmitter& e) { e.Scale(-1, -1); }, "scale(0.5)" },
        { "transparency below 0", [](CMagicEmitter& e) { e.Transparent(-0.5f); }, "transparent(0)" },
        { "transparency above 1", [](CMagicEmitter& e) { e.Transparent(3.0f); }, "transparent(1)" },
        { "reset all restarts", [](CMagicEmitter& e) { e.ResetAll(); }, "revive(restart)" },
        { "finish interrupts", [](CMagicEmitter& e) { e.Finish(); }, "interrupt" },
        { "update", [](CMagicEmitter& e) { e.Update(0.25f); }, "update(0.25)" },
        { "render", [](CMagicEmitter& e) { e.Render(); }, "render" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        magic.calls.clear();
        c.act(emitter);
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was logged.
        ASSERT_FALSE(magic.calls.empty());
        EXPECT_EQ(magic.calls.back(), c.call);
    }
}

TEST_F(MagicEmitterObject, ACopyIsAFreshEmitterStartedAndLoopingAsTheSource)
{
    const struct {
        const char* name;
        bool alive;
        bool loop;
        Calls calls; // of the copy
    } cases[] = {
        { "dead", false, false, { "move(3,4,0)", "loop(0)" } },
        { "alive and looping", true, true, { "move(3,4,0)", "revive", "loop(1)" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMagicEmitter source("fire", 3.0f, 4.0f, c.alive);
        source.Loop(c.loop);
        source.Transparent(0.5f);
        // Drops the source's own calls, among them "transparent(0.5)", so that the log holds what
        // cloning alone causes.
        magic.calls.clear();
        const std::shared_ptr<AGfxObject> copy = source.Clone();
        // An exact match also proves absence: the dead source's copy gets no revive, and neither
        // copy gets a transparency.
        EXPECT_EQ(magic.calls, c.calls);
        auto* emitter = dynamic_cast<CMagicEmitter*>(copy.get());
        ASSERT_TRUE(emitter);
        EXPECT_EQ(emitter->IsAlive(), c.alive);
        EXPECT_EQ(emitter->IsLooped(), c.loop);
        EXPECT_FLOAT_EQ(emitter->GetTransparency(), 0.0f) << "the look is not copied";
    }
}

TEST_F(MagicEmitterObject, WithoutABindingEmitterEverythingIsANoOp)
{
    // Asks to be started, so the constructor's start path meets the null emitter as well.
    CMagicEmitter emitter("nothing", 1.0f, 1.0f, true);
    emitter.Revive(true);
    emitter.Loop(true);
    emitter.Move(3, 3);
    emitter.Update(0.1f);
    emitter.Render();
    EXPECT_FALSE(emitter.IsAlive());
    EXPECT_FALSE(emitter.IsLooped());
    EXPECT_EQ(emitter.GetMagicEmitter(), nullptr);
    EXPECT_TRUE(magic.calls.empty());
}

} // namespace
} // namespace quarn::test
