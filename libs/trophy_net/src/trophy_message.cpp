#include "trophy_net/trophy_message.h"

#include "markup_text/markup_text.h"
#include "trophy_net/trophy_data.h"

#include <climits>
#include <iterator>

namespace net {

namespace {

using markup_text::MarkupText;

// The service's substitution of the bytes 32 to 127; it undoes the same table.
const unsigned char g_EncodingTable[96] = { 0x4b, 0x70, 0x35, 0x5a, 0x7f, 0x44, 0x69, 0x2e, 0x53, 0x78, 0x3d,
    0x62, 0x27, 0x4c, 0x71, 0x36, 0x5b, 0x20, 0x45, 0x6a, 0x2f, 0x54, 0x79, 0x3e, 0x63, 0x28, 0x4d, 0x72,
    0x37, 0x5c, 0x21, 0x46, 0x6b, 0x30, 0x55, 0x7a, 0x3f, 0x64, 0x29, 0x4e, 0x73, 0x38, 0x5d, 0x22, 0x47,
    0x6c, 0x31, 0x56, 0x7b, 0x40, 0x65, 0x2a, 0x4f, 0x74, 0x39, 0x5e, 0x23, 0x48, 0x6d, 0x32, 0x57, 0x7c,
    0x41, 0x66, 0x2b, 0x50, 0x75, 0x3a, 0x5f, 0x24, 0x49, 0x6e, 0x33, 0x58, 0x7d, 0x42, 0x67, 0x2c, 0x51,
    0x76, 0x3b, 0x60, 0x25, 0x4a, 0x6f, 0x34, 0x59, 0x7e, 0x43, 0x68, 0x2d, 0x52, 0x77, 0x3c, 0x61, 0x26 };

void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += name;
    out += "=\"";
    MarkupText::Append(out, value, MarkupText::Dialect::xml);
    out += '"';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string TrophyMessage::BuildBody(const TrophyData& data, bool mask_password)
{
    std::string body = "<DATA><GAME ";
    AppendAttribute(body, "id", data._game_id);
    body += "/><USER ";
    AppendAttribute(body, "login", data._login);
    body += ' ';
    AppendAttribute(body, "pass", mask_password ? std::string("***") : data._password_hash);
    body += " />";
    for (const std::vector<std::string>& row : data._trophies) {
        body += "<TROPHY";
        for (std::size_t i = 0; i < row.size(); ++i) {
            body += " param" + std::to_string(i) + "=\"";
            MarkupText::Append(body, row[i], MarkupText::Dialect::xml);
            body += '"';
        }
        body += " param" + std::to_string(row.size()) + "=\"0\"/>";
    }
    body += "</DATA>";
    return body;
}

std::string TrophyMessage::Encode(const std::string& body)
{
    std::string out;
    out.reserve(body.size() + body.size() / 8);
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t')
            out += "\\t";
        else if (byte == '\n')
            out += "\\n";
        else if (byte >= 32 && byte <= 127)
            out += static_cast<char>(g_EncodingTable[byte - 32]);
        else
            out += static_cast<char>(g_EncodingTable['?' - 32]);
    }
    return out;
}

bool TrophyMessage::ParseReply(const std::string& reply, int& code, std::string& url)
{
    code = 0;
    url.clear();
    const std::size_t line_feed = reply.find('\n');
    std::size_t at = line_feed == std::string::npos ? 0 : line_feed + 1;
    std::size_t end = reply.size();
    if (end - at > k_reply_limit + 1)
        end = at + k_reply_limit;
    static const char k_code[] = "CODE=";
    if (reply.compare(at, sizeof k_code - 1, k_code) != 0 || end - at < sizeof k_code - 1)
        return false;
    at += sizeof k_code - 1;
    while (at < end && IsBlank(reply[at]))
        ++at;
    bool negative = false;
    if (at < end && (reply[at] == '-' || reply[at] == '+'))
        negative = reply[at++] == '-';
    const std::size_t digits = at;
    long long value = 0;
    for (; at < end && reply[at] >= '0' && reply[at] <= '9'; ++at) {
        if (value <= INT_MAX)
            value = value * 10 + (reply[at] - '0');
    }
    if (at == digits)
        return false;
    value = negative ? -value : value;
    code = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    static const char k_url[] = "&URL=";
    if (end - at >= sizeof k_url - 1 && reply.compare(at, sizeof k_url - 1, k_url) == 0) {
        at += sizeof k_url - 1;
        const std::size_t start = at;
        while (at < end && !IsBlank(reply[at]) && at - start < k_reply_limit)
            ++at;
        url.assign(reply, start, at - start);
    }
    return true;
}

int TrophyMessage::ResultOf(long status, const std::string& reply, std::string& url)
{
    int code = 0;
    const bool coded = ParseReply(reply, code, url);
    if (status == 200 && coded)
        return code;
    url.clear();
    return SYSTEMERROR;
}

} // namespace net

std::string net::ConvertResultCodeToString(int code)
{
    static const char* const k_names[] = { "SUCCESS", "NEEDAUTHENTICATION", "WRONGPASSWORD", "NOCONNECTION",
        "NOTACCEPTED", "INVALIDDATA", "SOCKETNOTCREATED", "SYSTEMERROR", "TIMEOUT" };
    return code >= 0 && code < static_cast<int>(std::size(k_names)) ? k_names[code] : std::string();
}
