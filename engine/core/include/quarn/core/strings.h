#pragma once

#include "quarn/core/param.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__GNUC__)
#define QUARN_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QUARN_FORMAT(fmt, args)
#endif

namespace quarn {

// Returned by reference where there is no text.
extern const std::string EmptyString;

namespace core {

// Normalises a file path in place, the form in which caches and the pak look
// names up: "\\" becomes "/", letters are lowered, runs of separators collapse to
// one. A leading "/" is kept as it is, so "//x" stays "//x".
void unify_path(std::string& path);

// printf-style, whole however long: a text naming a path never loses its end.
// Texts up to 255 characters are formatted on the stack first.
std::string make_str(const char* format, ...) QUARN_FORMAT(1, 2);
std::string vmake_str(const char* format, va_list args) QUARN_FORMAT(1, 0);

// Formats with one or two params. Each conversion takes the next param converted
// to what the conversion reads (%d an integer, %f a real, %s a text ...), so a
// format from content can never read or write memory: %n and '*' are refused,
// and a conversion past the params gets an empty param. Answers the length of
// the whole text as snprintf does; out receives at most size - 1 characters.
// A param of an unknown kind logs an error and gives an empty text and 0.
int snprintf(char* out, std::size_t size, const char* format, const param& a);
int snprintf(char* out, std::size_t size, const char* format, const param& a, const param& b);

// The same formatting into a string.
std::string format_params(const char* format, const param& a, const param& b = param());

} // namespace core

namespace convert {

std::string to_string(std::uint64_t value);
// The leading hexadecimal number ("0x" accepted); 0 when there is none.
int hex_to_int(const char* text);

} // namespace convert

} // namespace quarn
