#include "curl_calls/curl_library.h"

#include "dl_calls/call_loader.h"
#include "dl_calls/opened_once.h"

namespace curl_calls {

namespace {

// The run-time library's name (the plain libcurl.so comes only with the development files).
constexpr const char* k_curl_soname = "libcurl.so.4";

} // namespace

const CurlLibrary* CurlLibrary::Get(std::string* error)
{
    static const dl_calls::OpenedOnce<CurlLibrary> library(
        [](CurlLibrary& calls, std::string* why) { return calls.Open(why); });
    return library.Get(error);
}

bool CurlLibrary::Open(std::string* error)
{
    const dl_calls::CallLoader loader("libcurl", error);
    void* const library = loader.Open(k_curl_soname);
    if (!library)
        return false;
    decltype(&::curl_global_init) global_init = nullptr;
    const bool found = loader.Find(library, "curl_global_init", global_init)
        && loader.Find(library, "curl_easy_init", easy_init)
        && loader.Find(library, "curl_easy_setopt", easy_setopt)
        && loader.Find(library, "curl_easy_getinfo", easy_getinfo)
        && loader.Find(library, "curl_easy_cleanup", easy_cleanup)
        && loader.Find(library, "curl_easy_strerror", easy_strerror)
        && loader.Find(library, "curl_slist_append", slist_append)
        && loader.Find(library, "curl_slist_free_all", slist_free_all)
        && loader.Find(library, "curl_multi_init", multi_init)
        && loader.Find(library, "curl_multi_add_handle", multi_add_handle)
        && loader.Find(library, "curl_multi_remove_handle", multi_remove_handle)
        && loader.Find(library, "curl_multi_perform", multi_perform)
        && loader.Find(library, "curl_multi_poll", multi_poll)
        && loader.Find(library, "curl_multi_info_read", multi_info_read)
        && loader.Find(library, "curl_multi_cleanup", multi_cleanup);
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
