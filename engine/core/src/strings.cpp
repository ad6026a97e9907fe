#include "quarn/core/strings.h"

#include "quarn/core/error_report.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quarn {

const std::string EmptyString;

namespace core {

void unify_path(std::string& path)
{
    std::size_t read = 0;
    std::size_t write = 0;
    if (!path.empty() && path[0] == '/') {
        read = write = 1;
    }
    const std::size_t start = write;
    for (; read < path.size(); ++read) {
        const char c = path[read];
        if (c == '/' || c == '\\') {
            if (write > start && path[write - 1] == '/')
                continue;
            path[write++] = '/';
        } else {
            path[write++] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    path.resize(write);
}

std::string make_str(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vmake_str(format, args);
    va_end(args);
    return text;
}

std::string vmake_str(const char* format, va_list args)
{
    // Only a text too long for the stack is formatted twice, the second time
    // into a string of its own length.
    char text[256];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    std::string whole;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof text) {
        whole = text;
    } else if (n > 0) {
        whole.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(whole.data(), whole.size(), format, again);
        whole.resize(std::strlen(whole.c_str()));
    }
    va_end(again);
    return whole;
}

namespace {

bool valid(const param& p)
{
    return p._type >= param::kind_empty && p._type <= param::kind_string;
}

// The format handed to the C formatter here is rebuilt from checked parts and
// always matches its one argument.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Appends one conversion, rebuilt from its parsed parts so that only the flags,
// width and precision of the content reach the C formatter.
void append_conversion(std::string& out, const std::string& flags, char conversion, const param& value)
{
    std::string clean = "%" + flags;
    char text[512];
    int n = -1;
    switch (conversion) {
    case 'd':
    case 'i':
        clean += 'd';
        n = std::snprintf(text, sizeof text, clean.c_str(), value.as_int());
        break;
    case 'c':
        clean += 'c';
        n = std::snprintf(text, sizeof text, clean.c_str(), value.as_int());
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        clean += conversion;
        n = std::snprintf(text, sizeof text, clean.c_str(), static_cast<unsigned>(value.as_int()));
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        clean += conversion;
        n = std::snprintf(text, sizeof text, clean.c_str(), static_cast<double>(value.as_float()));
        break;
    case 's': {
        clean += 's';
        // A text may be longer than the scratch buffer.
        const std::string& s = value.as_string();
        const int len = std::snprintf(nullptr, 0, clean.c_str(), s.c_str());
        if (len > 0) {
            std::string formatted(static_cast<std::size_t>(len) + 1, '\0');
            std::snprintf(formatted.data(), formatted.size(), clean.c_str(), s.c_str());
            formatted.resize(static_cast<std::size_t>(len));
            out += formatted;
        }
        return;
    }
    default:
        return;
    }
    if (n > 0)
        out.append(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

#pragma GCC diagnostic pop

std::string format_checked(const char* format, const param* params, int count)
{
    std::string out;
    if (!format)
        return out;
    int next = 0;
    const param none;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* begin = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p && std::strchr("-+ #0", *p))
            flags += *p++;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 3) {
            flags += *p++;
            ++digits;
        }
        if (*p == '.') {
            flags += *p++;
            digits = 0;
            while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 3) {
                flags += *p++;
                ++digits;
            }
        }
        while (*p && std::strchr("hlLqjzt", *p))
            ++p; // the param's own type decides the width
        const char conversion = *p;
        if (!conversion) {
            out.append(begin);
            break;
        }
        ++p;
        if (!std::strchr("diouxXcfFeEgGaAs", conversion)) {
            // Not a conversion we fill (%n, %p, '*', over-long widths): show it as text.
            out.append(begin, p);
            continue;
        }
        append_conversion(out, flags, conversion, next < count ? params[next] : none);
        ++next;
    }
    return out;
}

int write_out(char* out, std::size_t size, const std::string& text)
{
    if (out && size) {
        const std::size_t n = std::min(size - 1, text.size());
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

int invalid(char* out, std::size_t size)
{
    if (out && size)
        out[0] = '\0';
    report_error("Error: parametric snprinf invalid argument(s).");
    return 0;
}

} // namespace

int snprintf(char* out, std::size_t size, const char* format, const param& a)
{
    if (!valid(a))
        return invalid(out, size);
    return write_out(out, size, format_checked(format, &a, 1));
}

int snprintf(char* out, std::size_t size, const char* format, const param& a, const param& b)
{
    if (!valid(a) || !valid(b))
        return invalid(out, size);
    const param both[2] = { a, b };
    return write_out(out, size, format_checked(format, both, 2));
}

std::string format_params(const char* format, const param& a, const param& b)
{
    if (!valid(a) || !valid(b)) {
        invalid(nullptr, 0);
        return std::string();
    }
    const param both[2] = { a, b };
    return format_checked(format, both, 2);
}

} // namespace core

namespace convert {

std::string to_string(std::uint64_t value)
{
    return std::to_string(value);
}

int hex_to_int(const char* text)
{
    unsigned value = 0;
    if (!text || std::sscanf(text, "%x", &value) != 1)
        return 0;
    return static_cast<int>(value);
}

} // namespace convert

} // namespace quarn
