#pragma once

#include <exception>
#include <string>

namespace quarn::core {

// Thrown by a level-0 assert after the handler has reported it. Copyable: the
// frame loop catches it by value.
class crush_exception : public std::exception {
public:
    // A null file reads as empty, a null message as "no description".
    crush_exception(const char* file, unsigned line, const char* message);

    // The assert's message.
    const char* what() const noexcept override;

    std::string _file;
    unsigned _line = 0;
    std::string _message;
};

} // namespace quarn::core
