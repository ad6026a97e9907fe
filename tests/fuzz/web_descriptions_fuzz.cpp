// A downloaded description (more-games or cross-promotion, by the first byte)
// read and checked: whatever it holds, a taken one is within the bounds the
// services rely on and names no address other than http(s).
#include "web_fetch/cross_promo_info.h"
#include "web_fetch/more_games_info.h"
#include "web_fetch/web_common.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    if (data[0] & 1) {
        net::CrossPromoInfo info;
        if (net::CrossPromoInfo::Read(text, info, error)) {
            for (const std::string* address : { &info.link, &info.image, &info.ribbon }) {
                if (!address->empty() && !net::WebCommon::IsWebAddress(*address))
                    __builtin_trap();
            }
            if (info.revision < 0)
                __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
    } else {
        net::MoreGamesInfo info;
        if (net::MoreGamesInfo::Read(text, info, error)) {
            const int status = info.ActionStatus(static_cast<int>(data[0] >> 1));
            if (info.revision < 0 || status < 0 || status > 3 || info.action.size() > 64)
                __builtin_trap();
            if (info.has_rect && !(info.width > 0.0f && info.height > 0.0f && std::isfinite(info.left)))
                __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
