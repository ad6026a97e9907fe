#pragma once

#include <string>

namespace dl_calls {

// Opens run-time libraries and looks up their calls, with the reason of a
// failure in the error it was made with.
class CallLoader {
public:
    // owner names the library in the reasons ("libcurl", "FFmpeg").
    CallLoader(const char* owner, std::string* error);

    // The library by its versioned name (the plain .so comes only with the
    // development files); it stays loaded for the rest of the process, since
    // its calls may run at exit. Null with "<soname> cannot be opened: <why>".
    void* Open(const std::string& soname) const;

    // Call name of an opened library; false with "<owner>'s call <name> is missing".
    template <typename Call> bool Find(void* library, const char* name, Call& call) const
    {
        void* const address = Address(library, name);
        call = reinterpret_cast<Call>(address);
        return address != nullptr;
    }

private:
    void* Address(void* library, const char* name) const;

    const char* _owner;
    std::string* _error;
};

} // namespace dl_calls
