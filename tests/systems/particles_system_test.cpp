#include "quarn/objects/magic_emitter.h"
#include "quarn/particles/impl/magic_provider.h"
#include "quarn/systems/impl/particles_provider.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>

// The particles system makes drawable emitters by name over the binding.
namespace quarn::test {
namespace {

TEST(ParticlesSystem, MakesEmittersByNameAndNoneForNoName)
{
    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot(kernel::log, &log);
    auto magic = engine_impl::CreateMagicSystem({});
    engine::particles::magic.fill(magic->GetMagicSystem());
    auto particles = engine_impl::CreateParticlesSystem({});
    IParticles& system = *particles->GetParticlesSystem().get();
    log.Clear();

    EXPECT_FALSE(system.CreateEmitter("", 0.0f, 0.0f, true));
    EXPECT_FALSE(system.CreateEmitter(static_cast<const char*>(nullptr), 0.0f, 0.0f, true));
    EXPECT_TRUE(log.entries().empty());

    // No script defines the name yet: a live object that draws nothing until one does.
    const std::shared_ptr<AEmitter> emitter = system.CreateEmitter(std::string("later"), 5.0f, 6.0f, true);
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->GetType(), 2);
    EXPECT_EQ(emitter->GetName(), "later");
    EXPECT_FLOAT_EQ(emitter->GetX(), 5.0f);
    EXPECT_FALSE(emitter->IsAlive());
    ASSERT_TRUE(std::dynamic_pointer_cast<CMagicEmitter>(emitter)->GetMagicEmitter());

    particles->Destroy();
    engine::particles::magic.empty();
    magic->Destroy();
    EXPECT_TRUE(log.Contains("Particles system destroying...", 5));
}

} // namespace
} // namespace quarn::test
