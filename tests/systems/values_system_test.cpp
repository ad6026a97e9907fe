#include "fake_loop.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/impl/values_provider.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::CGameValue;
using quarn::core::param;

int g_updates = 0;

// Counts its runs; the value follows the count, the state flips every second run.
void CountingUpdater(CGameValue& value)
{
    ++g_updates;
    value._value = param(g_updates);
    value._changed |= CGameValue::changed_value;
    if (g_updates % 2 == 0) {
        value._state = !value._state;
        value._changed |= CGameValue::changed_state;
    }
}

class ValuesSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_updates = 0;
        _provider = quarn::engine_impl::CreateValuesSystem();
        _values = _provider->GetValuesSystem().get();
    }
    void TearDown() override { _provider->Destroy(); }

    quarn::test::FakeLoop _loop;
    quarn::test::ScopedSlot<quarn::engine::layer, quarn::ILoop> _loop_slot { quarn::engine::loop, &_loop };
    quarn::core::static_interface<quarn::engine_impl::IValuesProvider> _provider;
    quarn::IValues* _values = nullptr;
};

TEST_F(ValuesSystem, CreatesEachNameOnce)
{
    EXPECT_TRUE(_values->Create("money", param(5)));
    EXPECT_FALSE(_values->Create("money", param(7)));
    EXPECT_FALSE(_values->Create("", param(1)));
    EXPECT_EQ(_values->Find("money")->_value, param(5));
    EXPECT_EQ(_values->Get("money"), _values->Find("money"));
    EXPECT_EQ(_values->Find("food"), nullptr);
    EXPECT_EQ(_values->Find("money")->_param1, param(0));
}

TEST_F(ValuesSystem, GetOfAnUncreatedNameStopsTheProgram)
{
    try {
        _values->Get("missing");
        FAIL() << "no crash";
    } catch (const quarn::core::crush_exception& e) {
        EXPECT_STREQ(e.what(), "Try to obtain uncreated game value missing.");
    }
}

TEST_F(ValuesSystem, UpdatesAtMostOncePerFrame)
{
    ASSERT_TRUE(_values->Create("score", &CountingUpdater, param(), param("a"), param(2.5f)));
    CGameValue* score = _values->Get("score");
    EXPECT_EQ(score->_param1, param("a"));
    EXPECT_EQ(score->_param2, param(2.5f));

    struct Step {
        std::uint32_t frame;
        int mask;
        int updates;
    };
    const Step steps[] = {
        { 0, 0, 0 }, // no frame counted yet: nothing runs
        { 1, CGameValue::changed_value, 1 },
        { 1, CGameValue::changed_value, 1 },
        { 2, CGameValue::changed_value | CGameValue::changed_state, 2 },
        { 2, CGameValue::changed_value | CGameValue::changed_state, 2 },
        { 3, CGameValue::changed_value, 3 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frame);
        _loop.frame = step.frame;
        EXPECT_EQ(score->Update(), step.mask);
        EXPECT_EQ(g_updates, step.updates);
    }
    EXPECT_EQ(score->_value, param(3));
}

TEST_F(ValuesSystem, ConstantsNeverChange)
{
    ASSERT_TRUE(_values->Create("level", param(12)));
    _loop.frame = 5;
    EXPECT_EQ(_values->Get("level")->Update(), 0);
    EXPECT_EQ(_values->FindVal<std::string>("level", "abc"), "12");
    EXPECT_EQ(_values->FindVal<std::string>("missing", "abc"), "abc");
    EXPECT_EQ(_values->FindVal<int>("level", 0), 12);
    EXPECT_FLOAT_EQ(_values->FindVal<float>("missing", 1.5f), 1.5f);
}

} // namespace
