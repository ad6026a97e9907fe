#include "quarn/core/startup_step.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quarn::core::emptier_of;
using quarn::core::startup_step;

struct layer { };
class IService { };

constexpr quarn::core::unique_interface<layer, IService> first_slot {};
constexpr quarn::core::unique_interface<layer, IService*> second_slot {};

// What the steps did, in order; the record names the step to throw in.
struct Record {
    std::vector<std::string> done;
    std::string throw_in;
};

Record* g_record = nullptr;
IService g_service;
bool g_available = true;

void Did(Record& record, const std::string& what)
{
    record.done.push_back(what);
    if (record.throw_in == what)
        throw std::runtime_error(what);
}

// On destroy, whether each slot was still filled: the slots are emptied after destroy.
std::string Slots()
{
    return std::string(first_slot.get() ? "1" : "-") + (second_slot.get() ? "2" : "-");
}

constexpr startup_step<Record> k_steps[] = {
    { "nested", [](Record& r) { Did(r, "create nested"); },
        [] { g_record->done.push_back("destroy nested"); }, {}, true },
    { "later" },
    { "service",
        [](Record& r) {
            first_slot.fill({ &g_service, &g_available });
            Did(r, "create service");
        },
        [] { g_record->done.push_back("destroy service " + Slots()); }, { emptier_of(first_slot) } },
    { "pair",
        [](Record& r) {
            static IService* pointer = &g_service;
            second_slot.fill({ &pointer, &g_available });
            Did(r, "create pair");
        },
        [] { g_record->done.push_back("destroy pair " + Slots()); }, { emptier_of(second_slot) } },
};

class StartupSteps : public ::testing::Test {
protected:
    void SetUp() override { g_record = &record; }
    void TearDown() override
    {
        first_slot.empty();
        second_slot.empty();
        g_record = nullptr;
    }

    Record record;
    int stage = 0;
};

TEST_F(StartupSteps, CreatesInOrderAndDestroysInReverseAfterwardsEmptyingTheSlots)
{
    quarn::core::create_steps(k_steps, record, stage);
    EXPECT_EQ(stage, 4);
    quarn::core::destroy_steps(k_steps, stage);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(record.done,
        (std::vector<std::string> { "create nested", "create service", "create pair", "destroy pair 12",
            "destroy service 1-", "destroy nested" }));
    EXPECT_FALSE(first_slot.available());
    EXPECT_FALSE(second_slot.available());

    record.done.clear();
    quarn::core::destroy_steps(k_steps, stage); // a second shut-down passes only the nested step
    EXPECT_EQ(record.done, std::vector<std::string> { "destroy nested" });
}

TEST_F(StartupSteps, AThrowingStepLeavesTheCompletedOnesToUndo)
{
    const struct {
        const char* throw_in;
        int stage;
        std::vector<std::string> undone;
    } cases[] = {
        { "create nested", 0, { "destroy nested" } },
        { "create service", 2, { "destroy nested" } },
        { "create pair", 3, { "destroy service 12", "destroy nested" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throw_in);
        record = Record { {}, c.throw_in };
        stage = 0;
        EXPECT_THROW(quarn::core::create_steps(k_steps, record, stage), std::runtime_error);
        EXPECT_EQ(stage, c.stage);
        record.done.clear();
        quarn::core::destroy_steps(k_steps, stage);
        EXPECT_EQ(record.done, c.undone);
        first_slot.empty();
        second_slot.empty();
    }
}

// The watch hears each step that makes something once it is made: neither the
// step that stands for a later service nor one that throws.
TEST_F(StartupSteps, TheWatchHearsEachStepOnceMade)
{
    quarn::core::set_step_watch(
        [](const char* name) { g_record->done.push_back(std::string("heard ") + name); });
    record = Record { {}, "create pair" };
    EXPECT_THROW(quarn::core::create_steps(k_steps, record, stage), std::runtime_error);
    quarn::core::set_step_watch(nullptr);
    EXPECT_EQ(record.done,
        (std::vector<std::string> {
            "create nested", "heard nested", "create service", "heard service", "create pair" }));
    quarn::core::destroy_steps(k_steps, stage);
}

TEST_F(StartupSteps, StageAfterANamedStepIsItsPlace)
{
    static_assert(quarn::core::stage_after(k_steps, "nested") == 1);
    static_assert(quarn::core::stage_after(k_steps, "pair") == 4);
    static_assert(quarn::core::stage_after(k_steps, "pai") == 0);
    static_assert(quarn::core::stage_after(k_steps, "pairs") == 0);
    SUCCEED();
}

} // namespace
