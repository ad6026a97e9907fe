#pragma once

#include "trophy_net/logger.h"

#include <cstddef>
#include <mutex>
#include <string>

// Where the trophy sender writes its exchange: the texts wait here, since the
// engine's log is written on the main thread only, until Flush puts them there
// line by line. What is kept between two flushes is capped.
class CTrophySendLog : public net::ILogger {
public:
    static constexpr std::size_t k_kept_chars = 8192;

    CTrophySendLog() = default;
    // Flushes what is still waiting.
    ~CTrophySendLog() override;
    CTrophySendLog(const CTrophySendLog&) = delete;
    CTrophySendLog& operator=(const CTrophySendLog&) = delete;

    // Any thread.
    void Write(const std::string& text) override;
    // Main thread: each non-empty line waiting becomes an info entry of the log.
    void Flush();

private:
    std::mutex _mutex;
    std::string _waiting;
    bool _cut = false;
};
