#pragma once

#include <initializer_list>
#include <spawn.h>

namespace quarn::test {

// Spawn attributes for a program the test will signal: in the program each of
// these signals takes its default action and is unblocked, whatever this
// process ignores or blocks. An ignore and the mask outlive exec (nohup leaves
// SIGHUP ignored), and a program may rightly keep an ignore it inherits: the
// test would then wait on a signal that never lands.
class DefaultSignals {
public:
    explicit DefaultSignals(std::initializer_list<int> signals);
    ~DefaultSignals();
    DefaultSignals(const DefaultSignals&) = delete;
    DefaultSignals& operator=(const DefaultSignals&) = delete;

    const posix_spawnattr_t* get() const { return &_attributes; }

private:
    posix_spawnattr_t _attributes {};
};

} // namespace quarn::test
