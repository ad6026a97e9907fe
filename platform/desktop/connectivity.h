#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quarn::desktop {

// Whether the internet is reachable, as the tablet's reachability answered it:
// the system has a default route and a name resolves. The name may take as long
// as the resolver does, so that check runs on a thread of its own, started by
// the first question (nothing is looked up unless a service asks); a frame only
// reads the cached answer. Until the first full answer the quick check (the
// route alone) answers. An answer older than its time to live starts a fresh
// check and is given meanwhile.
class CConnectivity {
public:
    using Clock = std::chrono::steady_clock;
    // The check itself: blocking, called off the main thread.
    using Probe = std::function<bool()>;

    // quick: a check that never waits (may be empty: not connected); full: the
    // whole check (empty: not connected).
    CConnectivity(Probe quick, Probe full, Clock::duration time_to_live);
    // Does not wait for a check under way: it ends on its own.
    ~CConnectivity();
    CConnectivity(const CConnectivity&) = delete;
    CConnectivity& operator=(const CConnectivity&) = delete;

    // The last answer, at once.
    bool IsConnected();
    // Whether a check has answered yet.
    bool HasAnswered() const;

    // The system's checks: a default route (IPv4 or IPv6); that and the name resolving.
    static Probe RouteProbe();
    static Probe SystemProbe(const std::string& name);
    // Whether the kernel's route tables ("/proc/net/route" and
    // "/proc/net/ipv6_route" as text) hold a default route that is up, through
    // another interface than the loopback.
    static bool HasDefaultRoute(const std::string& ipv4_routes, const std::string& ipv6_routes);

private:
    struct State;
    void StartCheck(Clock::time_point now);

    Probe _quick;
    Probe _full;
    Clock::duration _time_to_live;
    bool _quick_answer = false;
    Clock::time_point _quick_checked {};
    bool _quick_asked = false;
    std::shared_ptr<State> _state;
};

} // namespace quarn::desktop
