// The trophy service's reply as it arrives (the first byte picks the HTTP
// status), read into a result and an address; the same bytes as the
// submission's texts, built into a body and substituted for the wire.
#include "trophy_net/trophy_data.h"
#include "trophy_net/trophy_message.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const long k_statuses[] = { 200, 200, 200, 201, 203, 404, 500, 503, 504, 0 };
    if (size == 0)
        return 0;
    const long status = k_statuses[data[0] % (sizeof k_statuses / sizeof k_statuses[0])];
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string url;
    const int result = net::TrophyMessage::ResultOf(status, reply, url);
    if (url.size() > net::TrophyMessage::k_reply_limit || (status != 200 && result != net::SYSTEMERROR))
        __builtin_trap();

    net::TrophyData submission;
    const std::size_t half = reply.size() / 2;
    submission.InitLoginData(reply.substr(0, half), reply.substr(half), "velmora", "1.0");
    submission.AddTrophy(reply, static_cast<std::time_t>(size) * 86400);
    const std::string wire = net::TrophyMessage::Encode(net::TrophyMessage::BuildBody(submission, false));
    for (const char c : wire) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127)
            __builtin_trap();
    }
    return 0;
}
