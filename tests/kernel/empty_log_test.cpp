#include "quarn/kernel/impl/log_manager.h"
#include "quarn/kernel/log.h"

#include <gtest/gtest.h>

namespace {

// No OS slot is filled here: an empty log that touched a file would crash.
TEST(EmptyLog, KeepsItsLevelAndDropsEverything)
{
    auto manager = quarn::kernel_impl::CreateEmptyLog();
    ASSERT_TRUE(manager.available());
    quarn::ILog& log = *manager->GetLog().get();
    EXPECT_EQ(log.GetLevel(), 5);
    log.SetLevel(2);
    EXPECT_EQ(log.GetLevel(), 2);

    log.Critical("c");
    log.Critical(1, "f", "c");
    log.Error("e");
    log.Error(1, "f", "e");
    log.Warning("w");
    log.Warning(1, "f", "w");
    log.Info("i");
    log.InfoBold("i");
    log.Write(3, true, "w");
    log.Line();
    log.Debug("d");
    for (int kind = -1; kind <= 8; ++kind)
        EXPECT_EQ(log.GetCount(kind), 0u) << kind;

    manager->Destroy();
    EXPECT_FALSE(manager.available());
}

} // namespace
