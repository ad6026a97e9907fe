#include "dl_calls/call_loader.h"

#include <dlfcn.h>

namespace dl_calls {

CallLoader::CallLoader(const char* owner, std::string* error)
    : _owner(owner)
    , _error(error)
{
}

void* CallLoader::Open(const std::string& soname) const
{
    void* const library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        *_error = soname + " cannot be opened" + (why ? std::string(": ") + why : "");
    }
    return library;
}

void* CallLoader::Address(void* library, const char* name) const
{
    void* const address = dlsym(library, name);
    if (!address)
        *_error = std::string(_owner) + "'s call " + name + " is missing";
    return address;
}

} // namespace dl_calls
