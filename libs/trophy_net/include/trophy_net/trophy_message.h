#pragma once

#include <cstddef>
#include <string>

namespace net {

class TrophyData;

// The results the service and the sender report; codes outside 0 to 8 may come
// from the service.
enum SendResultCode : int {
    SUCCESS = 0,
    NEEDAUTHENTICATION = 1,
    WRONGPASSWORD = 2,
    NOCONNECTION = 3,
    NOTACCEPTED = 4,
    INVALIDDATA = 5,
    SOCKETNOTCREATED = 6,
    SYSTEMERROR = 7,
    TIMEOUT = 8,
};

// The result's name ("SUCCESS" ... "TIMEOUT"); empty for a code outside 0 to 8.
std::string ConvertResultCodeToString(int code);

// The exchange's texts: the request body, its substitution for the wire, and
// the reading of the service's reply.
class TrophyMessage {
public:
    // A reply's remainder is read up to this many characters, its URL likewise.
    static constexpr std::size_t k_reply_limit = 511;

    // The DATA element of the submission, every value XML-escaped. mask_password
    // writes "***" in place of the digest, for logs.
    static std::string BuildBody(const TrophyData& data, bool mask_password);
    // Tab and line feed as backslash pairs, printable bytes through the service's
    // table, every other byte as the table's '?'.
    static std::string Encode(const std::string& body);
    // Reads "CODE=<n>[&URL=<text>]" from the line after the reply's first line
    // feed (the whole reply without one). False, code 0 and url empty when the
    // reply holds no code.
    static bool ParseReply(const std::string& reply, int& code, std::string& url);
    // Only a 200 reply that carries a code is the service's answer; any other
    // status, or a reply without a code, is a system error.
    static int ResultOf(long status, const std::string& reply, std::string& url);
};

} // namespace net
