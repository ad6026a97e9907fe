/*
 * Checks description text before its fields are used: size, then nesting, then the parse, so the
 * cheap tests come before the costly one. Each refusal gives a discarded value with error set,
 * which callers test before reading fields.
 */
#include "json_text.h"

#include <climits>

namespace net {

namespace {

// Descriptions are flat objects; deep nesting only costs the parser.
constexpr int k_max_depth = 8;

// Counts brackets without parsing, skipping those inside strings, where an escaped quote does not
// end the string. Eight open levels pass and a ninth is refused. Malformed text may get through
// here; the parser then refuses it.
bool IsShallow(const std::string& text)
{
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (++depth > k_max_depth)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

} // namespace

nlohmann::json ParseDescription(const std::string& text, std::size_t max_bytes, std::string& error)
{
    if (text.size() > max_bytes) {
        error = "the description is " + std::to_string(text.size()) + " bytes, more than "
            + std::to_string(max_bytes);
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    if (!IsShallow(text)) {
        error = "the description is nested too deeply";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The false turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        error = "the description is not JSON";
        return value;
    }
    if (!value.is_object()) {
        error = "the description is not a JSON object";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return value;
}

bool ReadRevision(const nlohmann::json& object, int& out, std::string& error)
{
    const auto field = object.find("revision");
    if (field == object.end() || !field->is_number_integer()) {
        error = "\"revision\" is not a whole number";
        return false;
    }
    // Unsigned values are read apart because a huge one would not fit std::int64_t. 2147483647
    // passes, 2147483648 and -1 are out of range, and 1.0 was already refused above as a
    // floating-point number.
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT_MAX)) {
            error = "\"revision\" is out of range";
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    const auto value = field->get<std::int64_t>();
    if (value < 0 || value > INT_MAX) {
        error = "\"revision\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

} // namespace net
