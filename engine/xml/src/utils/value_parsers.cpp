#include "quarn/xml/value_parsers.h"

#include "quarn/core/param.h"
#include "quarn/core/strings.h"

namespace quarn::parsers {

namespace {

const std::string k_number_delimiters = " ,";
const std::string k_mode_delimiters = " ,|";

float to_float(const std::string& token)
{
    return core::param(token).as_float();
}

int to_int(const std::string& token)
{
    return core::param(token).as_int();
}

// Sums as the content's 32-bit words would: wrapping, never overflowing.
int wrapping_add(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

unsigned tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiters)
{
    out.clear();
    out.emplace_back();
    for (char c : text) {
        if (delimiters.find(c) == std::string::npos)
            out.back().push_back(c);
        else if (!out.back().empty())
            out.emplace_back();
    }
    if (out.back().empty())
        out.pop_back();
    return static_cast<unsigned>(out.size());
}

core::rect2<float> ParseRectLtwhFloat(const std::string& text)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 4)
        return core::rect2<float>::zero;
    const float left = to_float(tokens[0]);
    const float top = to_float(tokens[1]);
    return { left, top, left + to_float(tokens[2]), top + to_float(tokens[3]) };
}

core::rect2<int> ParseRectLtwhInt(const std::string& text)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 4)
        return core::rect2<int>::zero;
    const int left = to_int(tokens[0]);
    const int top = to_int(tokens[1]);
    return { left, top, wrapping_add(left, to_int(tokens[2])), wrapping_add(top, to_int(tokens[3])) };
}

core::rect2<float> ParseRectLtrbFloat(const std::string& text)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 4)
        return core::rect2<float>::zero;
    return { to_float(tokens[0]), to_float(tokens[1]), to_float(tokens[2]), to_float(tokens[3]) };
}

core::vector2f ParseVectorFloat(const std::string& text, const core::vector2f& def)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2)
        return def;
    return { to_float(tokens[0]), to_float(tokens[1]) };
}

core::point2<float> ParsePointFloat(const std::string& text, const core::point2<float>& def)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2)
        return def;
    return { to_float(tokens[0]), to_float(tokens[1]) };
}

core::point2<int> ParsePointInt(const std::string& text, const core::point2<int>& def)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2)
        return def;
    return { to_int(tokens[0]), to_int(tokens[1]) };
}

core::size2<float> ParseSizeFloat(const std::string& text, const core::size2<float>& def)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2)
        return def;
    return { to_float(tokens[0]), to_float(tokens[1]) };
}

core::size2<int> ParseSizeInt(const std::string& text, const core::size2<int>& def)
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2)
        return def;
    return { to_int(tokens[0]), to_int(tokens[1]) };
}

core::size2<float> ParseScaleFloat(const std::string& text, const core::size2<float>& def)
{
    std::vector<std::string> tokens;
    const unsigned count = tokenize(tokens, text, k_number_delimiters);
    if (count == 0)
        return def;
    const float first = to_float(tokens[0]);
    return { first, count == 1 ? first : to_float(tokens[1]) };
}

float* ParseBiFloat(const std::string& text, float out[2])
{
    std::vector<std::string> tokens;
    if (tokenize(tokens, text, k_number_delimiters) < 2) {
        out[0] = 0.0f;
        out[1] = 0.0f;
    } else {
        out[0] = to_float(tokens[0]);
        out[1] = to_float(tokens[1]);
    }
    return out;
}

int ParseAniMode(const std::string& text)
{
    enum : int {
        backward = 1,
        pingpong = 2,
        finite_loop = 4,
        loop = 8,
        fixed_start = 16,
        random_start = 32,
        auto_start = 64,
    };
    std::vector<std::string> tokens;
    tokenize(tokens, text, k_mode_delimiters);
    int mode = 0;
    for (const std::string& token : tokens) {
        if (token == "BACKWARD")
            mode |= backward;
        else if (token == "PINGPONG")
            mode |= pingpong;
        else if (token == "FINITELOOP")
            mode = (mode & ~(finite_loop | loop)) | finite_loop;
        else if (token == "LOOP")
            mode = (mode & ~(finite_loop | loop)) | loop;
        else if (token == "FIXEDSTART")
            mode = (mode & ~(fixed_start | random_start)) | fixed_start;
        else if (token == "RANDOMSTART")
            mode = (mode & ~(fixed_start | random_start)) | random_start;
        else if (token == "AUTOSTART")
            mode |= auto_start;
    }
    return mode;
}

std::uint32_t SwapRedBlue(std::uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0x00FF0000u) >> 16) | ((color & 0x000000FFu) << 16);
}

std::uint32_t ParseColor(const std::string& text)
{
    return SwapRedBlue(static_cast<std::uint32_t>(convert::hex_to_int(text.c_str())));
}

} // namespace quarn::parsers
