#pragma once

#include <string>
#include <utility>
#include <vector>

namespace net {

// Address building for the online pages.
class WebCommon {
public:
    using Query = std::vector<std::pair<std::string, std::string>>;

    // "?k=v&k=v" in the given order, each key and value percent-escaped as UTF-8;
    // empty for no arguments.
    static std::string GetUrlQueryString(const Query& arguments);
    static std::string MakeUrlString(const std::string& path, const Query& arguments);
    // Percent-escapes every byte but the unreserved ones (letters, digits and
    // "-._~") and those in keep.
    static std::string Escape(const std::string& text, const char* keep = "");
    // Sets the argument, keeping its place when present, else appending it.
    static void SetArgument(Query& arguments, const std::string& key, const std::string& value);
    // True for an http or https address with a host and no blank or control
    // character: a page the browser may open.
    static bool IsWebAddress(const std::string& address);
    // A web address over HTTPS, or over plain HTTP only to 127.0.0.1 (a service
    // on this machine): the only kind fetched, followed in a redirect or taken
    // from the settings and downloaded descriptions.
    static bool IsSecureWebAddress(const std::string& address);
};

} // namespace net
