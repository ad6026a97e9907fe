#pragma once

#include "trophy_net/trophy_data.h"

#include <atomic>
#include <string>
#include <thread>

namespace net {

class ILogger;

// Posts a submission to the trophy service on a thread of its own. The owner
// polls _state once per frame; after it reads 2 it takes _result and _url and
// writes 0 back.
class TrophySender {
public:
    TrophySender();
    // Cancels a running exchange and waits for its thread, which ends at once.
    ~TrophySender();
    TrophySender(const TrophySender&) = delete;
    TrophySender& operator=(const TrophySender&) = delete;

    // Refused (logged) while sending. host is a host name for HTTPS, or a URL's
    // scheme and authority ("https://name:port"; "http://" only to 127.0.0.1);
    // uri the request path. The whole exchange ends within timeout seconds (a
    // time-out of 0 or less, 10 s) with TIMEOUT. logger may be null; it never
    // sees the password's digest.
    void Send(const TrophyData& data, const std::string& host, const std::string& uri, ILogger* logger,
        float timeout);

    // Certificates to trust in place of the system's (a PEM file); empty for
    // the system's.
    void SetCaFile(const std::string& path) { _ca_file = path; }

    // The address the exchange goes to, or empty when it is refused.
    static std::string MakeUrl(const std::string& host, const std::string& uri);

    TrophyData _data;
    std::string _host;
    std::string _uri;
    ILogger* _logger = nullptr;
    float _timeout = 0.0f;
    // 0 idle, 1 sending, 2 done; the worker stores 2 (release) after _result and _url.
    std::atomic<int> _state { 0 };
    int _result = 0;
    std::string _url;

private:
    static void ThreadWork(TrophySender* sender);
    void Exchange();
    void Log(const std::string& text) const;

    std::string _ca_file;
    std::atomic<bool> _cancel { false };
    std::thread _thread;
};

} // namespace net
