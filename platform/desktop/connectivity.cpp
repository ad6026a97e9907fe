/*
 * Answers whether the machine is connected from a cached result that detached threads renew.
 * IsConnected copies the shared State under its lock, starts a check if the copy is stale, and
 * uses the quick probe until a full check has answered. The quick answer's own fields lie outside
 * that lock, so IsConnected is to be called from one thread.
 */
#include "connectivity.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netdb.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

namespace quarn::desktop {

namespace {

// Route flags of the kernel's tables.
constexpr unsigned long k_route_up = 0x0001;
constexpr unsigned long k_route_reject = 0x0200;

std::string ReadText(const char* path)
{
    // A file that cannot be opened gives empty text, which HasDefaultRoute takes as no route.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ResolvesName(const std::string& name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Any IPv4 or IPv6 result will do; the list is not used, only freed.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return false;
    ::freeaddrinfo(found);
    return true;
}

bool IsUsable(const std::string& device, unsigned long flags)
{
    // A reject route matches packets only to refuse them, so it gives no connection even when it
    // is up.
    return device != "lo" && (flags & k_route_up) != 0 && (flags & k_route_reject) == 0;
}

} // namespace

struct CConnectivity::State {
    std::mutex lock;
    bool connected = false;
    bool answered = false;
    bool checking = false;
    Clock::time_point checked {};
};

CConnectivity::CConnectivity(Probe quick, Probe full, Clock::duration time_to_live)
    : _quick(std::move(quick))
    , _full(std::move(full))
    , _time_to_live(time_to_live)
    , _state(std::make_shared<State>())
{
}

CConnectivity::~CConnectivity() = default;

bool CConnectivity::IsConnected()
{
    const Clock::time_point now = Clock::now();
    bool answered = false;
    bool connected = false;
    bool stale = true;
    {
        std::lock_guard<std::mutex> guard(_state->lock);
        answered = _state->answered;
        connected = _state->connected;
        // A check under way holds back another. With a time to live of 30 s, an answer exactly 30
        // s old is already stale.
        stale = !_state->checking && (!answered || now - _state->checked >= _time_to_live);
    }
    // Called after the guard's block has ended, because StartCheck locks the same mutex, which is
    // not recursive.
    if (stale)
        StartCheck(now);
    // Uses the copy made above, so a stale answer is returned while its replacement is fetched.
    if (answered)
        return connected;
    // The quick answer is cached for the same time to live, which spares a probe on each call.
    if (!_quick_asked || now - _quick_checked >= _time_to_live) {
        _quick_answer = _quick && _quick();
        _quick_checked = now;
        _quick_asked = true;
    }
    return _quick_answer;
}

bool CConnectivity::HasAnswered() const
{
    std::lock_guard<std::mutex> guard(_state->lock);
    return _state->answered;
}

void CConnectivity::StartCheck(Clock::time_point now)
{
    {
        std::lock_guard<std::mutex> guard(_state->lock);
        // Tested again, because the lock was released since IsConnected looked.
        if (_state->checking)
            return;
        _state->checking = true;
        _state->checked = now;
    }
    // The thread keeps the state alive; a resolver that hangs holds nobody up.
    std::thread([state = _state, probe = _full] {
        // Runs without the lock, so a slow resolver does not block IsConnected or HasAnswered.
        const bool connected = probe && probe();
        std::lock_guard<std::mutex> guard(state->lock);
        state->connected = connected;
        state->answered = true;
        state->checking = false;
        // The age counts from the end of the check, so a long lookup does not shorten the answer's
        // life.
        state->checked = Clock::now();
    }).detach();
}

CConnectivity::Probe CConnectivity::RouteProbe()
{
    return [] { return HasDefaultRoute(ReadText("/proc/net/route"), ReadText("/proc/net/ipv6_route")); };
}

CConnectivity::Probe CConnectivity::SystemProbe(const std::string& name)
{
    // The route comes first: without one, the name is not looked up.
    return [name, route = RouteProbe()] { return route() && ResolvesName(name); };
}

bool CConnectivity::HasDefaultRoute(const std::string& ipv4_routes, const std::string& ipv6_routes)
{
    // "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", in hex.
    std::istringstream ipv4(ipv4_routes);
    std::string line;
    std::getline(ipv4, line); // the heading
    while (std::getline(ipv4, line)) {
        std::istringstream fields(line);
        std::string device, destination, gateway, flags, count, use, metric, mask;
        if (!(fields >> device >> destination >> gateway >> flags >> count >> use >> metric >> mask))
            continue;
        // A zero destination with another mask covers only part of the addresses, so both must be
        // zero. Flags "0003" pass: bit 0x0001 is set and 0x0200 is not.
        if (destination == "00000000" && mask == "00000000"
            && IsUsable(device, std::strtoul(flags.c_str(), nullptr, 16)))
            return true;
    }
    // "destination prefix source prefix next-hop metric refcnt use flags device".
    std::istringstream ipv6(ipv6_routes);
    while (std::getline(ipv6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, source_prefix, next_hop, metric, count, use, flags, device;
        if (!(fields >> destination >> prefix >> source >> source_prefix >> next_hop >> metric >> count >> use
                >> flags >> device))
            continue;
        // The destination is written as 32 hex digits, and prefix length 00 makes the route match
        // every address.
        if (destination == std::string(32, '0') && prefix == "00"
            && IsUsable(device, std::strtoul(flags.c_str(), nullptr, 16)))
            return true;
    }
    return false;
}

} // namespace quarn::desktop
