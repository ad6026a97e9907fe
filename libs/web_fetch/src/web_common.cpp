/*
 * Builds web addresses with percent-encoded query arguments and judges whether an address has an
 * acceptable form. A Query is an ordered list of pairs, which SetArgument edits in place and
 * GetUrlQueryString joins in that order. The checks look at the text alone and connect to nothing;
 * IsSecureWebAddress runs IsWebAddress first and relies on the scheme and host it has established.
 */
#include "web_fetch/web_common.h"

namespace net {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

bool HasSchemePrefix(const std::string& address, const char* scheme)
{
    const std::size_t length = std::char_traits<char>::length(scheme);
    if (address.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

} // namespace

std::string WebCommon::Escape(const std::string& text, const char* keep)
{
    static const char k_hex[] = "0123456789ABCDEF";
    const std::string kept = keep ? keep : "";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned keeps byte >> 4 within 0 to 15; a negative char would index before k_hex. A
        // space, 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte) || (c != '\0' && kept.find(c) != std::string::npos)) {
            out += c;
        } else {
            out += '%';
            out += k_hex[byte >> 4];
            out += k_hex[byte & 15];
        }
    }
    return out;
}

std::string WebCommon::GetUrlQueryString(const Query& arguments)
{
    std::string query;
    for (const auto& [key, value] : arguments) {
        query += query.empty() ? "?" : "&";
        query += Escape(key) + "=" + Escape(value);
    }
    return query;
}

std::string WebCommon::MakeUrlString(const std::string& path, const Query& arguments)
{
    // The path goes in unescaped and should hold no query of its own, since the first argument
    // brings a '?'.
    return path + GetUrlQueryString(arguments);
}

void WebCommon::SetArgument(Query& arguments, const std::string& key, const std::string& value)
{
    for (auto& argument : arguments) {
        if (argument.first == key) {
            argument.second = value;
            return;
        }
    }
    arguments.emplace_back(key, value);
}

bool WebCommon::IsWebAddress(const std::string& address)
{
    std::size_t host = 0;
    if (HasSchemePrefix(address, "https://"))
        host = 8;
    else if (HasSchemePrefix(address, "http://"))
        host = 7;
    else
        return false;
    // host is the index just after the scheme's slashes. An address that ends there, or goes
    // straight on to a path, query or fragment, names no host.
    if (address.size() <= host || address[host] == '/' || address[host] == '?' || address[host] == '#')
        return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127)
            return false;
    }
    return true;
}

bool WebCommon::IsSecureWebAddress(const std::string& address)
{
    if (!IsWebAddress(address))
        return false;
    if (HasSchemePrefix(address, "https://"))
        return true;
    // Plain HTTP can be read and changed on the way: only for a service on this machine.
    static const std::string k_loopback = "127.0.0.1";
    const std::size_t host = 7;
    const std::size_t end = address.find_first_of("/?#", host);
    const std::string authority
        = address.substr(host, end == std::string::npos ? std::string::npos : end - host);
    if (authority.compare(0, k_loopback.size(), k_loopback) != 0)
        return false;
    if (authority.size() == k_loopback.size())
        return true;
    // The prefix alone is not enough, as a longer host can begin the same way: what follows must
    // be a colon and at least one digit, with nothing but digits to the end.
    if (authority[k_loopback.size()] != ':' || authority.size() == k_loopback.size() + 1)
        return false;
    for (std::size_t i = k_loopback.size() + 1; i < authority.size(); ++i) {
        if (authority[i] < '0' || authority[i] > '9')
            return false;
    }
    return true;
}

} // namespace net
