/*
 * Turns description text into a CrossPromoInfo; ParseDescription and ReadRevision make the checks
 * on the text and the revision, ReadAddress those on each address.
 */
#include "web_fetch/cross_promo_info.h"

#include "json_text.h"
#include "web_fetch/web_common.h"

namespace net {

namespace {

// Longer than any address a description should carry.
constexpr std::size_t k_max_address = 2048;

// An https address (plain http only to 127.0.0.1), or (optional only) null or
// missing, which leaves out empty.
bool ReadAddress(
    const nlohmann::json& object, const char* key, bool optional, std::string& out, std::string& error)
{
    const auto field = object.find(key);
    if (field == object.end() || field->is_null()) {
        if (optional)
            return true;
        error = std::string("\"") + key + "\" is missing";
        return false;
    }
    // The order matters: get_ref throws on a field that is not text, so the type is tested first.
    // An address of 2048 bytes may pass; one of 2049 is refused.
    if (!field->is_string() || field->get_ref<const std::string&>().size() > k_max_address
        || !WebCommon::IsSecureWebAddress(field->get<std::string>())) {
        error = std::string("\"") + key + "\" is not an https address";
        return false;
    }
    out = field->get<std::string>();
    return true;
}

} // namespace

bool CrossPromoInfo::Read(const std::string& text, CrossPromoInfo& out, std::string& error)
{
    const nlohmann::json object = ParseDescription(text, k_max_bytes, error);
    if (object.is_discarded())
        return false;
    // Filled apart from out, so a refusal at a later field leaves the caller's value as it was.
    CrossPromoInfo info;
    if (!ReadRevision(object, info.revision, error) || !ReadAddress(object, "link", true, info.link, error)
        || !ReadAddress(object, "image", true, info.image, error)
        || !ReadAddress(object, "ACTION", true, info.ribbon, error))
        return false;
    out = info;
    return true;
}

} // namespace net
