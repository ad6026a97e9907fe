#pragma once

#include <curl/curl.h>
#include <string>

namespace curl_calls {

// libcurl's calls, from the library opened on first use rather than with the
// program: it and the TLS and protocol libraries it loads cost some 5 MB of
// resident memory in every run, and most runs never go online.
class CurlLibrary {
public:
    // The calls, opened and globally set up once for the whole process (from
    // any thread); null when the library cannot be opened, with the reason in error.
    static const CurlLibrary* Get(std::string* error);

    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;

private:
    // False with the reason when the library or a call is missing.
    bool Open(std::string* error);
};

} // namespace curl_calls
