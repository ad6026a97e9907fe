#include "quarn/registry/kernel.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/observers.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::IObserver;
using quarn::core::param;

struct Call {
    std::string who;
    int id;
    param first;
    param second;
};

// Records each event under its name, then runs its action (if any).
class Probe : public IObserver {
public:
    Probe(std::string name, std::vector<Call>& calls)
        : _name(std::move(name))
        , _calls(calls)
    {
    }
    void OnEvent(int id, const param& first, const param& second) override
    {
        _calls.push_back({ _name, id, first, second });
        if (action)
            action();
    }

    std::function<void()> action;

private:
    std::string _name;
    std::vector<Call>& _calls;
};

// The same, subscribing itself through the registry.
class AutoProbe : public quarn::AObserver {
public:
    AutoProbe(std::string name, std::vector<Call>& calls, int id1, int id2 = no_event, int id3 = no_event,
        int id4 = no_event)
        : AObserver(id1, id2, id3, id4)
        , _name(std::move(name))
        , _calls(calls)
    {
    }
    void OnEvent(int id, const param& first, const param& second) override
    {
        _calls.push_back({ _name, id, first, second });
    }

private:
    std::string _name;
    std::vector<Call>& _calls;
};

class ObserversSystemTest : public ::testing::Test {
public:
    ObserversSystemTest() { Start(); }
    ~ObserversSystemTest() override { Stop(); }

    void Start()
    {
        _provider = quarn::engine_impl::CreateObserversSystem();
        quarn::engine::observers.fill(_provider->GetObserversSystem());
    }
    void Stop()
    {
        quarn::engine::observers.empty();
        _provider->Destroy();
    }

    quarn::IObservers& hub() { return *quarn::engine::observers.get(); }

    // The names called since the last look, joined.
    std::string Order()
    {
        std::string order;
        for (const Call& call : calls)
            order += call.who;
        calls.clear();
        return order;
    }

    std::vector<Call> calls;
    Probe a { "A", calls }, b { "B", calls }, c { "C", calls }, d { "D", calls }, x { "X", calls };

private:
    quarn::test::RecordingLog _log;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> _log_slot { quarn::kernel::log, &_log };
    quarn::core::static_interface<quarn::engine_impl::IObserversProvider> _provider;
};

TEST_F(ObserversSystemTest, BroadcastPassesUpToTwoParams)
{
    hub().Attach(&a, 7);
    hub().Broadcast(7);
    hub().Broadcast(7, param(3));
    hub().Broadcast(7, param("key"), param(2.5f));
    const struct {
        param first;
        param second;
    } expected[] = { { param(), param() }, { param(3), param() }, { param("key"), param(2.5f) } };
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].id, 7);
        EXPECT_EQ(calls[i].first, expected[i].first);
        EXPECT_EQ(calls[i].second, expected[i].second);
        EXPECT_EQ(calls[i].second.type(), i < 2 ? param::kind_empty : param::kind_float);
    }
}

TEST_F(ObserversSystemTest, FreedSlotsAreReusedInPlace)
{
    hub().Attach(&a, 1);
    hub().Attach(&b, 1);
    hub().Attach(&c, 1);
    hub().Broadcast(1);
    EXPECT_EQ(Order(), "ABC");
    hub().Detach(&b, 1);
    hub().Attach(&d, 1);
    hub().Broadcast(1);
    EXPECT_EQ(Order(), "ADC");
}

TEST_F(ObserversSystemTest, RepeatsAndStrangersAreNoOps)
{
    hub().Attach(&a, 3);
    hub().Attach(&a, 3);
    hub().Attach(nullptr, 3);
    hub().Detach(&b, 3);
    hub().Detach(&b, 0);
    hub().Detach(nullptr, 0);
    hub().Broadcast(4);
    hub().Broadcast(3);
    EXPECT_EQ(Order(), "A");
    hub().Detach(&a, 3);
    hub().Detach(&a, 3);
    hub().Broadcast(3);
    EXPECT_EQ(Order(), "");
}

TEST_F(ObserversSystemTest, AllEventsObserverHearsEachEventOnce)
{
    hub().Attach(&a, 5);
    hub().Attach(&a, 0);
    hub().Attach(&b, 5);
    hub().Broadcast(5);
    EXPECT_EQ(Order(), "AB");
    // Id 0 reaches only the all-events observers.
    hub().Broadcast(0);
    EXPECT_EQ(Order(), "A");
    hub().Broadcast(6);
    EXPECT_EQ(Order(), "A");

    // An all-events observer ignores single ids until it detaches with 0.
    hub().Attach(&a, 5);
    hub().Detach(&a, 5);
    hub().Broadcast(5);
    EXPECT_EQ(Order(), "AB");
    hub().Detach(&a, 0);
    hub().Broadcast(5);
    hub().Broadcast(6);
    EXPECT_EQ(Order(), "B");

    // Detach with 0 also ends every single-id subscription.
    hub().Attach(&c, 5);
    hub().Attach(&c, 6);
    hub().Detach(&c, 0);
    hub().Broadcast(5);
    hub().Broadcast(6);
    EXPECT_EQ(Order(), "B");
}

TEST_F(ObserversSystemTest, ChangesDuringABroadcast)
{
    // Each case starts a fresh system, subscribes to event 1, sets A's action and
    // broadcasts twice.
    const struct {
        const char* label;
        std::function<void(ObserversSystemTest&)> setup;
        const char* first;
        const char* second;
    } cases[] = {
        { "A detaches B",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.a, &t.b, &t.c })
                    t.hub().Attach(p, 1);
                t.a.action = [&t] { t.hub().Detach(&t.b, 1); };
            },
            "AC", "AC" },
        { "A detaches itself",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.a, &t.b })
                    t.hub().Attach(p, 1);
                t.a.action = [&t] { t.hub().Detach(&t.a, 0); };
            },
            "AB", "B" },
        { "attach into a freed slot after A",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.a, &t.x, &t.c })
                    t.hub().Attach(p, 1);
                t.hub().Detach(&t.x, 1);
                t.a.action = [&t] { t.hub().Attach(&t.d, 1); };
            },
            "ADC", "ADC" },
        { "attach into a freed slot before A",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.x, &t.a, &t.c })
                    t.hub().Attach(p, 1);
                t.hub().Detach(&t.x, 1);
                t.a.action = [&t] { t.hub().Attach(&t.d, 1); };
            },
            "AC", "DAC" },
        { "attach appends after the walk",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.a, &t.b })
                    t.hub().Attach(p, 1);
                t.a.action = [&t] { t.hub().Attach(&t.d, 1); };
            },
            "AB", "ABD" },
        { "an all-events observer detaches B",
            [](ObserversSystemTest& t) {
                t.hub().Attach(&t.b, 1);
                t.hub().Attach(&t.a, 0);
                t.a.action = [&t] { t.hub().Detach(&t.b, 0); };
            },
            "A", "A" },
        { "nested broadcast completes first",
            [](ObserversSystemTest& t) {
                for (Probe* p : { &t.a, &t.b })
                    t.hub().Attach(p, 1);
                t.hub().Attach(&t.c, 2);
                t.a.action = [&t] {
                    t.a.action = nullptr;
                    t.hub().Broadcast(2);
                };
            },
            "ACB", "AB" },
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.label);
        Stop();
        Start();
        for (Probe* p : { &a, &b, &c, &d, &x })
            p->action = nullptr;
        test_case.setup(*this);
        hub().Broadcast(1);
        EXPECT_EQ(Order(), test_case.first);
        hub().Broadcast(1);
        EXPECT_EQ(Order(), test_case.second);
    }
}

TEST_F(ObserversSystemTest, AttachingManyDuringABroadcastGrowsSafely)
{
    std::vector<std::unique_ptr<Probe>> late;
    for (int i = 0; i < 40; ++i)
        late.push_back(std::make_unique<Probe>("n", calls));
    hub().Attach(&a, 1);
    hub().Attach(&b, 1);
    a.action = [&] {
        a.action = nullptr;
        for (auto& p : late)
            hub().Attach(p.get(), 1);
    };
    hub().Broadcast(1);
    EXPECT_EQ(Order(), "AB");
    hub().Broadcast(1);
    EXPECT_EQ(Order(), "AB" + std::string(40, 'n'));
}

TEST_F(ObserversSystemTest, ObserverDestroyedDuringABroadcastIsSkipped)
{
    hub().Attach(&a, 1);
    auto victim = std::make_unique<AutoProbe>("V", calls, 1);
    a.action = [&] { victim.reset(); };
    hub().Broadcast(1);
    EXPECT_EQ(Order(), "A");
}

TEST_F(ObserversSystemTest, ParamsAreCopiedForTheDelivery)
{
    auto owned = std::make_unique<param>(std::string(64, 'p'));
    hub().Attach(&a, 1);
    hub().Attach(&b, 1);
    a.action = [&] { owned.reset(); };
    hub().Broadcast(1, *owned, *owned);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first.as_string(), std::string(64, 'p'));
}

TEST_F(ObserversSystemTest, AObserverSubscribesForItsLifetime)
{
    {
        AutoProbe some("S", calls, 1001, 100);
        AutoProbe all("L", calls, 100, 101, 0, 7);
        hub().Broadcast(100);
        EXPECT_EQ(Order(), "LS");
        hub().Broadcast(55);
        EXPECT_EQ(Order(), "L");
        hub().Broadcast(1001, param(1));
        EXPECT_EQ(Order(), "LS");
    }
    hub().Broadcast(100);
    hub().Broadcast(1001);
    EXPECT_EQ(Order(), "");
}

TEST(ObserversSystem, LogsItsLifeAndLeavesNoFaceBehind)
{
    quarn::test::RecordingLog log;
    quarn::test::ScopedSlot log_slot(quarn::kernel::log, static_cast<quarn::ILog*>(&log));
    auto provider = quarn::engine_impl::CreateObserversSystem();
    EXPECT_TRUE(provider.available());
    EXPECT_TRUE(log.Contains("Observers system creating...", 5));
    const auto face = provider->GetObserversSystem();
    EXPECT_TRUE(face.available());

    const bool* flag = provider->Destroy();
    EXPECT_FALSE(*flag);
    EXPECT_FALSE(face.available());
    EXPECT_TRUE(log.Contains("Observers system destroying...", 5));
}

TEST(ObserversSystem, AObserverWithoutTheSystemDoesNothing)
{
    std::vector<Call> calls;
    ASSERT_FALSE(quarn::engine::observers.available());
    {
        AutoProbe lonely("Q", calls, 1, 0);
    }
    EXPECT_TRUE(calls.empty());
}

} // namespace
