#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns the number and keyword lists that content writes inside one attribute
// into value types. Nothing is reported: a short list gives the zero value or the
// default stated per function, and a token that is no number reads as 0.
namespace quarn::parsers {

// Splits text at any character of delimiters into out (emptied first). Runs of
// delimiters and delimiters at either end make no empty tokens. Answers the count.
unsigned tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiters);

// Number lists are separated by blanks and commas. Integers read a token holding
// an 'x' as hexadecimal, others as decimal.

// "left top width height" -> {left, top, left + width, top + height}; fewer than four numbers: zero.
core::rect2<float> ParseRectLtwhFloat(const std::string& text);
core::rect2<int> ParseRectLtwhInt(const std::string& text);
// "left top right bottom" as written; fewer than four numbers: zero.
core::rect2<float> ParseRectLtrbFloat(const std::string& text);

// The first two numbers; fewer than two: the default.
core::vector2f ParseVectorFloat(const std::string& text, const core::vector2f& def);
core::point2<float> ParsePointFloat(const std::string& text, const core::point2<float>& def);
core::point2<int> ParsePointInt(const std::string& text, const core::point2<int>& def);
core::size2<float> ParseSizeFloat(const std::string& text, const core::size2<float>& def);
core::size2<int> ParseSizeInt(const std::string& text, const core::size2<int>& def);

// Two numbers as they are, one number for both, none: the default.
core::size2<float> ParseScaleFloat(const std::string& text, const core::size2<float>& def);

// Fills out with the first two numbers, or with (0, 0) when there are fewer; answers out.
float* ParseBiFloat(const std::string& text, float out[2]);

// Animation mode flags from keywords separated by blanks, commas or bars (case
// matters): BACKWARD 1, PINGPONG 2, FINITELOOP 4 or LOOP 8, FIXEDSTART 16 or
// RANDOMSTART 32, AUTOSTART 64. Within each "or" pair the later keyword wins;
// unknown words are ignored.
int ParseAniMode(const std::string& text);

// A packed colour word as content writes it (0xAARRGGBB) exchanged into the word
// the graphics system takes (0xAABBGGRR), and back: red and blue swap places.
std::uint32_t SwapRedBlue(std::uint32_t color);
// Hexadecimal AARRGGBB text ("0x" optional) as a 0xAABBGGRR word; no hex digits read as 0.
std::uint32_t ParseColor(const std::string& text);

} // namespace quarn::parsers
