#pragma once

#include "font_atlas.h"
#include "glyph_rasterizer.h"
#include "image.h"

#include <cstdint>
#include <string>

namespace quarn::tools {

// Bakes one bitmap font of the engine from an outline font: white letters whose
// alpha is the glyph coverage, in lines exactly `line_height` rows high, so that a
// label style of that height draws the letters pixel for pixel. The em size is
// the largest one whose letters, accents included, fit the line; the spare rows
// are split above and below. Each cell spans the letter's advance and any ink
// that overhangs it, so nothing is cut off; the engine has no separate advance.
class CFontBaker {
public:
    struct Settings {
        std::string font_path;
        std::uint32_t line_height = 0;
        std::string alias; // the font's alias in the font script
        std::string texture; // the atlas picture's texture alias
        std::uint32_t unknown_letter = '?';
    };

    // The code points every font gets: printable ASCII and the printable Latin-1
    // range (no-break space to y with diaeresis); those the font lacks are skipped.
    static bool IsBaked(std::uint32_t code);

    bool Bake(const Settings& settings, std::string& error);

    const CImage& picture() const { return _picture; }
    const CFontAtlas& atlas() const { return _atlas; }
    // The font file for the atlas.
    std::string FontFile() const;
    std::uint32_t pixel_size() const { return _pixel_size; }

private:
    bool ChooseSize(CGlyphRasterizer& rasterizer, std::string& error);

    Settings _settings;
    std::uint32_t _pixel_size = 0;
    int _baseline = 0; // rows from a line's top to its baseline
    std::vector<CGlyphRasterizer::Glyph> _glyphs;
    CFontAtlas _atlas;
    CImage _picture;
};

} // namespace quarn::tools
