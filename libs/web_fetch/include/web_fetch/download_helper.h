#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace net {

// Bounds of one download: a dead or slow service never holds a caller longer.
struct DownloadLimits {
    long connect_ms = 5000;
    long total_ms = 20000;
    // A body longer than this fails the download.
    std::size_t max_bytes = 64 * 1024;
};

// One web address downloaded into memory on a thread of its own. The owner polls
// it once a frame; nothing here waits for the network. Only secure addresses
// (WebCommon::IsSecureWebAddress) are fetched, a redirect only to another such
// address, and only a 2xx answer counts.
class DownloadHelper {
public:
    enum State { idle, downloading, finished, failed };
    // Judges a whole body on the download's thread, so that costly checks (a
    // picture's decoding) never take a frame: empty accepts it, anything else is
    // why it is refused, and the download fails with that. Must be thread-safe.
    using Check = std::function<std::string(const std::string& body)>;

    DownloadHelper() = default;
    // Cancels a running download and joins its thread, which ends within a poll.
    ~DownloadHelper();
    DownloadHelper(const DownloadHelper&) = delete;
    DownloadHelper& operator=(const DownloadHelper&) = delete;

    // Drops what an earlier download left; false (nothing started) for an address
    // that is not secure or while a download runs.
    bool StartDownload(const std::string& address, const DownloadLimits& limits, Check check = nullptr);
    // Cancels and forgets; always true, as the tablet's helper answered.
    bool CancelDownload();
    // The download's state, at once; finished or failed once, then idle is never
    // reached again until the next start (the data stays for the owner).
    State Poll();
    bool IsDownloading() const { return _state.load(std::memory_order_acquire) == downloading; }
    // Nothing started, or its end taken (cancelled).
    bool IsIdle() const { return _state.load(std::memory_order_acquire) == idle; }

    // After finished: the body. After failed: why.
    const std::string& Data() const { return _data; }
    const std::string& Error() const { return _error; }
    long Status() const { return _status; }
    const std::string& Address() const { return _address; }

private:
    void Work();
    void Join();

    std::string _address;
    DownloadLimits _limits;
    Check _check;
    std::string _data;
    std::string _error;
    long _status = 0;
    std::atomic<int> _state { idle };
    std::atomic<bool> _cancel { false };
    std::thread _thread;
};

} // namespace net
