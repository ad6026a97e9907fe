#include "fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pfx {

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

bool IsNameChar(char c, bool path)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || (path && c == '/');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Fields::Fields(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size() || line[i] == '#')
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (_count == max_words) {
            _fits = false;
            break;
        }
        _words[_count++] = line.substr(start, i - start);
    }
}

std::string_view Fields::word(int i) const
{
    return i >= 0 && i < _count ? _words[i] : std::string_view();
}

bool Fields::Fail(std::string text)
{
    _error = std::move(text);
    return false;
}

bool Fields::Expect(int min, int max)
{
    const int values = _count - 1;
    if (values >= min && values <= max)
        return true;
    const std::string wanted
        = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    return Fail(std::string(word(0)) + " takes " + wanted + (max == 1 ? " value" : " values") + ", not "
        + std::to_string(values));
}

bool Fields::ParseFloat(std::string_view text, float* out) const
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

bool Fields::Float(int i, float min, float max, float* out)
{
    float value = 0.0f;
    if (!ParseFloat(word(i), &value))
        return Fail(std::string(word(0)) + ": " + Quoted(word(i)) + " is not a number");
    if (value < min || value > max)
        return Fail(std::string(word(0)) + " " + std::string(word(i)) + " is outside " + Number(min) + " to "
            + Number(max));
    *out = value;
    return true;
}

bool Fields::Int(int i, int min, int max, int* out)
{
    const std::string_view text = word(i);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec == std::errc::result_out_of_range)
        return Fail(std::string(word(0)) + " " + std::string(text) + " is outside " + std::to_string(min)
            + " to " + std::to_string(max));
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return Fail(std::string(word(0)) + ": " + Quoted(text) + " is not a whole number");
    if (value < min || value > max)
        return Fail(std::string(word(0)) + " " + std::string(text) + " is outside " + std::to_string(min)
            + " to " + std::to_string(max));
    *out = value;
    return true;
}

bool Fields::Bool(int i, bool* out)
{
    const std::string_view text = word(i);
    if (text == "yes" || text == "on" || text == "true" || text == "1") {
        *out = true;
        return true;
    }
    if (text == "no" || text == "off" || text == "false" || text == "0") {
        *out = false;
        return true;
    }
    return Fail(std::string(word(0)) + ": " + Quoted(text) + " is not yes or no");
}

bool Fields::Name(int i, int max_length, bool path, std::string* out)
{
    const std::string_view text = word(i);
    if (text.empty())
        return Fail(std::string(word(0)) + " needs a name");
    if (static_cast<int>(text.size()) > max_length)
        return Fail(
            std::string(word(0)) + ": the name is longer than " + std::to_string(max_length) + " characters");
    for (char c : text) {
        if (!IsNameChar(c, path))
            return Fail(std::string(word(0)) + ": " + Quoted(text) + " holds a character names cannot hold");
    }
    if (path) {
        const std::string padded = "/" + std::string(text) + "/";
        if (text.front() == '/' || padded.find("/../") != std::string::npos)
            return Fail(std::string(word(0)) + ": " + Quoted(text) + " must stay inside the image folder");
    }
    *out = std::string(text);
    return true;
}

bool Fields::ParseColour(std::string_view text, float* rgb) const
{
    if (text.size() != 6)
        return false;
    for (int c = 0; c < 3; ++c) {
        const int high = HexDigit(text[static_cast<std::size_t>(2 * c)]);
        const int low = HexDigit(text[static_cast<std::size_t>(2 * c + 1)]);
        if (high < 0 || low < 0)
            return false;
        rgb[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return true;
}

bool Fields::Keys(int first, float min, float max, Track* out)
{
    const int keys = _count - first;
    if (keys < 1 || keys > max_keyframes)
        return Fail(std::string(word(0)) + " takes 1 to " + std::to_string(max_keyframes) + " keys, not "
            + std::to_string(keys < 0 ? 0 : keys));
    Track track = *out;
    track.Clear();
    for (int i = first; i < _count; ++i) {
        const std::string_view text = word(i);
        const std::size_t colon = text.find(':');
        float time = 0.0f;
        float values[Track::max_channels] = {};
        if (colon == std::string_view::npos || !ParseFloat(text.substr(0, colon), &time))
            return Fail(std::string(word(0)) + ": " + Quoted(text) + " is not a key of the form time:value");
        if (time < 0.0f || time > 1.0f)
            return Fail(std::string(word(0)) + ": the time of " + Quoted(text) + " is outside 0 to 1");
        const std::string_view value = text.substr(colon + 1);
        if (track.channels() == 3) {
            if (!ParseColour(value, values))
                return Fail(std::string(word(0)) + ": " + Quoted(value) + " is not a colour RRGGBB");
        } else {
            if (!ParseFloat(value, &values[0]))
                return Fail(std::string(word(0)) + ": " + Quoted(value) + " is not a number");
            if (values[0] < min || values[0] > max)
                return Fail(std::string(word(0)) + " " + std::string(value) + " is outside " + Number(min)
                    + " to " + Number(max));
        }
        if (!track.Add(time, values))
            return Fail(std::string(word(0)) + ": the keys' times must not go back");
    }
    *out = track;
    return true;
}

} // namespace pfx
