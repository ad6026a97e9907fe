#include "quarn/registry/kernel.h"
#include "quarn/systems/impl/text_provider.h"
#include "quarn/systems/label_desc.h"
#include "quarn/systems/text.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>

namespace {

TEST(TextSystem, EveryPrintLogsOneDebugLineOnly)
{
    quarn::test::RecordingLog log;
    quarn::test::ScopedSlot log_slot(quarn::kernel::log, static_cast<quarn::ILog*>(&log));

    auto provider = quarn::engine_impl::CreateTextSystem();
    quarn::engine::text.fill(provider->GetTextSystem());
    EXPECT_TRUE(log.entries().empty());

    const quarn::LabelDesc label;
    quarn::engine::text->Print(1, 2, label);
    quarn::engine::text->Print(1, 2, label, 5);
    quarn::engine::text->Print(1, 2, label, "a", 2.5f);
    ASSERT_EQ(log.entries().size(), 3u);
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.kind, 5);
        EXPECT_EQ(entry.text, "IText::Print() not implemented yet.");
    }

    quarn::engine::text.empty();
    log.Clear();
    const bool* flag = provider->Destroy();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(*flag);
}

TEST(TextSystem, PrintWithoutALogIsHarmless)
{
    auto provider = quarn::engine_impl::CreateTextSystem();
    const auto text = provider->GetTextSystem();
    text->Print(0, 0, quarn::LabelDesc {});
    provider->Destroy();
    EXPECT_FALSE(text.available());
}

} // namespace
