#pragma once

#include <string>

namespace net {

// Where a sender writes its exchange. Called on the sender's worker thread.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Write(const std::string& text) = 0;
};

} // namespace net
