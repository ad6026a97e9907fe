#include "curl_calls/curl_library.h"

#include <dlfcn.h>

namespace curl_calls {

namespace {

// The run-time library's name (the plain libcurl.so comes only with the development files).
constexpr const char* k_soname = "libcurl.so.4";

template <typename Call> bool Find(void* library, const char* name, Call& call, std::string* error)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (!call)
        *error = std::string("libcurl's call ") + name + " is missing";
    return call != nullptr;
}

} // namespace

const CurlLibrary* CurlLibrary::Get(std::string* error)
{
    static CurlLibrary library;
    static const bool opened = library.Open(&library._error);
    if (!opened && error)
        *error = library._error;
    return opened ? &library : nullptr;
}

bool CurlLibrary::Open(std::string* error)
{
    // Stays loaded for the rest of the process: transfers may end at exit.
    void* const library = dlopen(k_soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        *error = std::string(k_soname) + " cannot be opened" + (why ? std::string(": ") + why : "");
        return false;
    }
    decltype(&::curl_global_init) global_init = nullptr;
    const bool found = Find(library, "curl_global_init", global_init, error)
        && Find(library, "curl_easy_init", easy_init, error)
        && Find(library, "curl_easy_setopt", easy_setopt, error)
        && Find(library, "curl_easy_getinfo", easy_getinfo, error)
        && Find(library, "curl_easy_cleanup", easy_cleanup, error)
        && Find(library, "curl_easy_strerror", easy_strerror, error)
        && Find(library, "curl_slist_append", slist_append, error)
        && Find(library, "curl_slist_free_all", slist_free_all, error)
        && Find(library, "curl_multi_init", multi_init, error)
        && Find(library, "curl_multi_add_handle", multi_add_handle, error)
        && Find(library, "curl_multi_remove_handle", multi_remove_handle, error)
        && Find(library, "curl_multi_perform", multi_perform, error)
        && Find(library, "curl_multi_poll", multi_poll, error)
        && Find(library, "curl_multi_info_read", multi_info_read, error)
        && Find(library, "curl_multi_cleanup", multi_cleanup, error);
    if (!found)
        return false;
    // The global set-up is not thread-safe: here, once, before any transfer.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        *error = "libcurl's global set-up failed";
        return false;
    }
    return true;
}

} // namespace curl_calls
