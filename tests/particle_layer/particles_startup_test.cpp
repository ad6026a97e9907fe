#include "quarn/particles/magic.h"
#include "quarn/particles/particles.h"
#include "quarn/particles/pyro.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>

// The particle layer's start-up: the empty pyro system, then the binding.
namespace quarn::test {
namespace {

TEST(ParticlesStartup, FillsBothSlotsInOrderAndEmptiesThemAgain)
{
    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot(kernel::log, &log);
    engine::particles::Destroy();
    EXPECT_TRUE(log.entries().empty()) << "nothing before Create";

    engine::particles::ini ini;
    engine::particles::Create(ini);
    EXPECT_EQ(engine_impl::particles_create_stage, 2);
    ASSERT_TRUE(engine::particles::pyro.available());
    ASSERT_TRUE(engine::particles::magic.available());
    EXPECT_FALSE(engine::particles::pyro->HasEmitter("anything"));
    EXPECT_FALSE(engine::particles::pyro->CreateEmitter("anything"));
    EXPECT_EQ(engine::particles::pyro->GetSignature(), 0);
    EXPECT_FALSE(engine::particles::magic->HasEmitter("anything"));

    engine::particles::Destroy();
    EXPECT_FALSE(engine::particles::pyro.available());
    EXPECT_FALSE(engine::particles::magic.available());
    EXPECT_EQ(engine_impl::particles_create_stage, 0);
    std::vector<std::string> lines;
    for (const auto& entry : log.entries())
        lines.push_back(entry.text);
    EXPECT_EQ(lines,
        (std::vector<std::string> { "Empty pyro particles system creating...",
            "Magic particles system creating...", "Magic particles system destroying...",
            "Empty pyro particles system destroying..." }));
}

} // namespace
} // namespace quarn::test
