#pragma once

#include "font_atlas.h"

#include <cstdint>
#include <string>

namespace quarn::tools {

// Writes the font file the engine's font cache reads: a ResourceScript with one
// Font element (its alias, texture alias, tracking, spacing and unknown letter)
// holding one Line per atlas line and one Letter per letter, each given by its
// code point ("ascii") and first column ("pos_x").
class CFontFileWriter {
public:
    struct Font {
        std::string alias; // must match the font script's alias
        std::string texture; // texture alias of the atlas picture
        std::uint32_t unknown_letter = '?'; // drawn for code points the font lacks; 0 for none
        std::string note; // one comment line at the top of the file; may be empty
    };

    static std::string Write(const Font& font, const CFontAtlas& atlas);
};

} // namespace quarn::tools
