#include "connectivity.h"
#include "held_check.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using quarn::desktop::CConnectivity;
using namespace std::chrono_literals;

const char* const k_ipv4_heading
    = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Connectivity, ADefaultRouteThatIsUpAndNotTheLoopbackCounts)
{
    const struct {
        const char* name;
        std::string ipv4;
        std::string ipv6;
        bool route;
    } cases[] = {
        { "no tables", "", "", false },
        { "only a local network",
            std::string(k_ipv4_heading) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "",
            false },
        { "a default route",
            std::string(k_ipv4_heading) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
            "", true },
        { "a default route that is down",
            std::string(k_ipv4_heading) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
            "", false },
        { "an IPv6 default route", std::string(k_ipv4_heading),
            "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
            "fe800000000000000000000000000001 00000400 00000001 00000000 00450003 wlan0\n",
            true },
        { "the loopback's unreachable IPv6 default", std::string(k_ipv4_heading),
            "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
            "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n",
            false },
        { "damaged lines", std::string(k_ipv4_heading) + "eth0 00000000\n", "garbage\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CConnectivity::HasDefaultRoute(c.ipv4, c.ipv6), c.route);
    }
}

using quarn::test::HeldCheck;

bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return done();
}

TEST(Connectivity, AnswersAtOnceFromTheCacheWhileTheCheckRunsAside)
{
    auto check = std::make_shared<HeldCheck>();
    std::atomic<int> quick_calls { 0 };
    CConnectivity connectivity(
        [&quick_calls] { return ++quick_calls, true; }, [check] { return check->Run(); }, 200ms);
    EXPECT_EQ(check->calls, 0) << "nothing is asked before a service asks";
    // The first question starts the check and takes the route's answer meanwhile.
    EXPECT_TRUE(connectivity.IsConnected());
    EXPECT_TRUE(connectivity.IsConnected());
    EXPECT_EQ(quick_calls, 1) << "the quick answer is cached too";
    ASSERT_TRUE(WaitFor([&] { return check->calls == 1; }));
    EXPECT_FALSE(connectivity.HasAnswered());

    check->Release(false);
    ASSERT_TRUE(WaitFor([&] { return connectivity.HasAnswered(); }));
    EXPECT_FALSE(connectivity.IsConnected()) << "the name did not resolve";
    EXPECT_EQ(check->calls, 1) << "a fresh answer is not asked again";

    // Past its time to live the old answer stands while a new check runs.
    check->Hold();
    std::this_thread::sleep_for(250ms);
    EXPECT_FALSE(connectivity.IsConnected());
    ASSERT_TRUE(WaitFor([&] { return check->calls == 2; }));
    EXPECT_FALSE(connectivity.IsConnected());
    EXPECT_EQ(check->calls, 2) << "one check at a time";
    check->Release(true);
    ASSERT_TRUE(WaitFor([&] { return connectivity.IsConnected(); }));
}

TEST(Connectivity, AHangingCheckHoldsUpNeitherTheAnswersNorTheEnd)
{
    auto check = std::make_shared<HeldCheck>();
    {
        CConnectivity connectivity(
            nullptr, [check] { return check->Run(); }, 1s);
        EXPECT_FALSE(connectivity.IsConnected()) << "no route to tell";
        ASSERT_TRUE(WaitFor([&] { return check->calls == 1; }));
    }
    check->Release(true); // the check ends after its owner, alone
}

} // namespace
