#pragma once

#include <string>

namespace dl_calls {

// A library's calls opened once for the whole process. Made as a function's
// static: the first caller opens them, a caller on another thread meanwhile
// waits for it, and a failure is not tried again.
template <typename Calls> class OpenedOnce {
public:
    // open(Calls&, std::string* why) fills the calls, false with the reason.
    template <typename Open>
    explicit OpenedOnce(Open open)
        : _opened(open(_calls, &_error))
    {
    }

    // The calls; null when they could not be opened, with the reason in error
    // (when given).
    const Calls* Get(std::string* error) const
    {
        if (!_opened && error)
            *error = _error;
        return _opened ? &_calls : nullptr;
    }

private:
    Calls _calls;
    std::string _error;
    bool _opened;
};

} // namespace dl_calls
