/*
 * Checks how a CGuiEmitter control creates, moves, kills and copies the particle emitter it holds.
 * A fake particle system sits in the engine's slot, so a control built from XML receives a fake
 * emitter that keeps its own alive flag and notes the calls made on it. The tests then compare the
 * control's answers with that emitter's state, the shared notes and the log.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/objects/emitter.h"
#include "quarn/systems/particles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// An emitter that is not of our particle library and writes down what it is told.
class NotedEmitter : public AEmitter {
public:
    NotedEmitter(const std::string& name, float x, float y, std::vector<std::string>& notes)
        : AEmitter(name, x, y)
        , _notes(notes)
    {
    }
    int GetType() const override { return 1; }
    void Finish() override { _notes.push_back("finish"); }
    // Death is immediate here, so IsAlive is false straight after the call. Finish, by contrast,
    // only leaves a note and does not change the flag.
    void Kill() override
    {
        _alive = false;
        _notes.push_back("kill");
    }
    void Revive(bool) override
    {
        _alive = true;
        _notes.push_back("revive");
    }
    bool IsAlive() const override { return _alive; }
    void Loop(bool) override { _notes.push_back("loop"); }
    bool IsLooped() const override { return false; }

protected:
    bool DoIsAnyPlaying() const override { return _alive; }
    void DoUpdate(float) override { }
    void DoRender() override { }
    // The copy takes the name and position and writes to the same notes, but it starts alive even
    // if its source was killed.
    std::shared_ptr<AGfxObject> DoClone() const override
    {
        return std::make_shared<NotedEmitter>(GetName(), GetX(), GetY(), _notes);
    }

private:
    // Belongs to the NotedParticles that made the emitter, which must therefore outlive it and its
    // copies.
    std::vector<std::string>& _notes;
    bool _alive = true;
};

// Makes noted emitters for every name but "none".
class NotedParticles : public IParticles {
public:
    std::vector<std::string> notes;
    std::shared_ptr<AEmitter> CreateEmitter(const char* name, float x, float y, bool start) override
    {
        // A null name becomes an empty one, which the other overload answers with no emitter.
        return CreateEmitter(std::string(name ? name : ""), x, y, start);
    }
    std::shared_ptr<AEmitter> CreateEmitter(const std::string& name, float x, float y, bool) override
    {
        if (name.empty() || name == "none")
            return nullptr;
        return std::make_shared<NotedEmitter>(name, x, y, notes);
    }
};

// The order of the members matters: the slot is filled with the address of particles, so it is
// declared after it and is destroyed before it.
class Emitter : public ::testing::Test {
protected:
    ControlsRig rig;
    NotedParticles particles;
    ScopedSlot<engine::layer, IParticles> _particles_slot { engine::particles_system, &particles };
};

TEST_F(Emitter, ItsEmitterStandsAtTheControlAndFollowsItsMoves)
{
    CGuiEmitter control(
        Xml("<Control type='EMITTER' id='E' emitter='glow' left='10' top='20'/>", "Control"), nullptr);
    ASSERT_TRUE(control.GetEmitter());
    EXPECT_EQ(control.GetEmitter()->GetX(), 10.0f);
    control.MoveTo(30.0f, 40.0f);
    // The emitter has moved without any Update in between, so MoveTo passes the position on at
    // once.
    EXPECT_EQ(control.GetEmitter()->GetY(), 40.0f);
    control.Kill();
    EXPECT_FALSE(control.IsAlive());
    control.Revive(true);
    EXPECT_TRUE(control.IsAlive());
    // This is the very point the control was moved to, so the miss is not a matter of distance.
    EXPECT_FALSE(control.Contains(30.0f, 40.0f)) << "never hit";
    // The node gives no width, yet design mode reports a rectangle 20 units wide.
    const core::rect2<float> r = control.DesignModeGetRect();
    EXPECT_EQ(r.right - r.left, 20.0f);

    const auto copy = std::dynamic_pointer_cast<CGuiEmitter>(control.Clone());
    ASSERT_TRUE(copy);
    // The copy needs an emitter of its own; with a shared one, moving or killing either control
    // would affect both.
    EXPECT_NE(copy->GetEmitter(), control.GetEmitter());
}

TEST_F(Emitter, LoopingAnEmitterOfAnotherKindIsRefusedWithAMessage)
{
    CGuiEmitter control(
        Xml("<Control type='EMITTER' id='E' emitter='glow' loop='true'/>", "Control"), nullptr);
    EXPECT_TRUE(rig.log.Contains("emitter \"glow\". loops skipped. you can loop only MP emitter. "));
    // NotedEmitter notes every Loop call, so an empty list proves that the refusal came before the
    // emitter was touched.
    EXPECT_TRUE(particles.notes.empty()) << "neither looped nor scaled";
}

TEST_F(Emitter, WithoutAnEmitterNothingHappens)
{
    // The factory returns null for "none", so each call below must cope with a control that holds
    // no emitter.
    CGuiEmitter control(Xml("<Control type='EMITTER' id='E' emitter='none'/>", "Control"), nullptr);
    control.Kill();
    control.Revive(false);
    EXPECT_FALSE(control.IsAlive());
    EXPECT_TRUE(control.Update(0.1f));
}

} // namespace
} // namespace quarn::test
