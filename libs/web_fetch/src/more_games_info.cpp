/*
 * Turns the JSON text of a description into a checked MoreGamesInfo and maps its action word to a
 * badge number. Read fills a local object and copies it out only after the last check, so a
 * refused text leaves the caller's value as it was. ActionStatus works on the result, given the
 * revision already displayed.
 */
#include "web_fetch/more_games_info.h"

#include "json_text.h"

#include <cmath>

namespace net {

namespace {

// Longer than any badge word.
constexpr std::size_t k_max_action = 64;

bool ReadNumber(const nlohmann::json& object, const char* key, float& out)
{
    const auto field = object.find(key);
    if (field == object.end() || !field->is_number())
        return false;
    const double value = field->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
        return false;
    out = static_cast<float>(value);
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

bool MoreGamesInfo::Read(const std::string& text, MoreGamesInfo& out, std::string& error)
{
    const nlohmann::json object = ParseDescription(text, k_max_bytes, error);
    if (object.is_discarded())
        return false;
    MoreGamesInfo info;
    if (!ReadRevision(object, info.revision, error))
        return false;
    const auto action = object.find("action");
    // A missing or null action is allowed; has_action then keeps its default.
    if (action != object.end() && !action->is_null()) {
        if (!action->is_string() || action->get_ref<const std::string&>().size() > k_max_action) {
            error = "\"action\" is not a badge word";
            return false;
        }
        info.has_action = true;
        info.action = action->get<std::string>();
    }
    const char* const k_rect[] = { "left", "top", "width", "height" };
    float* const values[] = { &info.left, &info.top, &info.width, &info.height };
    int given = 0;
    for (int i = 0; i < 4; ++i) {
        if (object.contains(k_rect[i])) {
            if (!ReadNumber(object, k_rect[i], *values[i])) {
                error = std::string("\"") + k_rect[i] + "\" is not a number of points";
                return false;
            }
            ++given;
        }
    }
    // The rectangle is all or nothing: "left" and "top" alone make given 2, which refuses the
    // whole description.
    if (given != 0 && given != 4) {
        error = "the page's rectangle is incomplete";
        return false;
    }
    // A complete rectangle without a positive width and height is not an error: it counts as none,
    // and its values are zeroed.
    info.has_rect = given == 4 && info.width > 0.0f && info.height > 0.0f;
    if (!info.has_rect)
        info.left = info.top = info.width = info.height = 0.0f;
    out = info;
    return true;
}

int MoreGamesInfo::ActionStatus(int displayed_revision) const
{
    // Displayed 5 against revision 5 gives 0; displayed 4 lets the word decide, and an unknown
    // word still gives 0.
    if (displayed_revision >= revision || !has_action)
        return 0;
    if (action == "NEW")
        return 1;
    if (action == "UPDATE" || action == "NEW_VERSION")
        return 2;
    if (action == "FREE" || StartsWith(action, "DISC_"))
        return 3;
    return 0;
}

} // namespace net
