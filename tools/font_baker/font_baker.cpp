#include "font_baker.h"

#include "font_file_writer.h"

#include <algorithm>

namespace quarn::tools {

namespace {

constexpr std::uint32_t k_smallest_size = 4;

} // namespace

bool CFontBaker::IsBaked(std::uint32_t code)
{
    return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF);
}

bool CFontBaker::ChooseSize(CGlyphRasterizer& rasterizer, std::string& error)
{
    const auto height = static_cast<int>(_settings.line_height);
    for (std::uint32_t size = _settings.line_height; size >= k_smallest_size; --size) {
        if (!rasterizer.SetPixelSize(size))
            continue;
        _glyphs.clear();
        int ascent = rasterizer.ascender();
        int descent = rasterizer.descender();
        for (std::uint32_t code = 0x20; code <= 0xFF; ++code) {
            if (!IsBaked(code) || !rasterizer.Has(code))
                continue;
            CGlyphRasterizer::Glyph glyph;
            if (!rasterizer.Render(code, glyph)) {
                error = "letter " + std::to_string(code) + " does not render";
                return false;
            }
            if (glyph.rows > 0) {
                ascent = std::max(ascent, glyph.top);
                descent = std::max(descent, static_cast<int>(glyph.rows) - glyph.top);
            }
            _glyphs.push_back(std::move(glyph));
        }
        if (ascent + descent <= height) {
            _pixel_size = size;
            _baseline = (height - ascent - descent) / 2 + ascent;
            return true;
        }
    }
    error = "no size of the font fits a line of " + std::to_string(height) + " rows";
    return false;
}

bool CFontBaker::Bake(const Settings& settings, std::string& error)
{
    _settings = settings;
    _picture = CImage();
    if (settings.line_height < k_smallest_size || settings.line_height > 512) {
        error = "line height " + std::to_string(settings.line_height) + " is out of range (4 to 512)";
        return false;
    }
    CGlyphRasterizer rasterizer;
    if (!rasterizer.Open(settings.font_path, error) || !ChooseSize(rasterizer, error))
        return false;
    if (settings.unknown_letter != 0
        && std::none_of(_glyphs.begin(), _glyphs.end(),
            [&](const CGlyphRasterizer::Glyph& g) { return g.code == settings.unknown_letter; })) {
        error = "the unknown letter " + std::to_string(settings.unknown_letter) + " is not baked";
        return false;
    }

    // A cell runs from the leftmost of pen and ink to the rightmost of advance and ink.
    std::vector<CFontAtlas::Cell> cells;
    std::vector<int> pens;
    for (const CGlyphRasterizer::Glyph& glyph : _glyphs) {
        const int left = std::min(0, glyph.left);
        const int right = std::max(glyph.advance, glyph.left + static_cast<int>(glyph.width));
        cells.push_back({ glyph.code, static_cast<std::uint32_t>(std::max(1, right - left)) });
        pens.push_back(-left);
    }
    if (!_atlas.LayoutCompact(cells, settings.line_height, error))
        return false;

    // White everywhere, so that filtering at a letter's edge never darkens it.
    CImage picture(_atlas.width(), _atlas.height());
    for (std::size_t i = 0; i < picture.pixels().size(); i += 4)
        picture.pixels()[i] = picture.pixels()[i + 1] = picture.pixels()[i + 2] = 255;
    for (std::size_t i = 0; i < _glyphs.size(); ++i) {
        const CGlyphRasterizer::Glyph& glyph = _glyphs[i];
        const CFontAtlas::Letter& letter = _atlas.letters()[i];
        const CFontAtlas::Line& line = _atlas.lines()[letter.line];
        const long x0 = static_cast<long>(letter.pos_x) + pens[i] + glyph.left;
        const long y0 = static_cast<long>(line.y_top) + _baseline - glyph.top;
        for (std::uint32_t y = 0; y < glyph.rows; ++y) {
            for (std::uint32_t x = 0; x < glyph.width; ++x) {
                const long px = x0 + x;
                const long py = y0 + y;
                // The cell holds the ink by construction; the test keeps a broken font from writing outside.
                if (px < static_cast<long>(letter.pos_x)
                    || px >= static_cast<long>(letter.pos_x + letter.width)
                    || py < static_cast<long>(line.y_top) || py >= static_cast<long>(line.y_bottom))
                    continue;
                picture.at(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py))[3]
                    = glyph.coverage[std::size_t(y) * glyph.width + x];
            }
        }
    }
    _picture = std::move(picture);
    return true;
}

std::string CFontBaker::FontFile() const
{
    CFontFileWriter::Font font;
    font.alias = _settings.alias;
    font.texture = _settings.texture;
    font.unknown_letter = _settings.unknown_letter;
    const std::string::size_type slash = _settings.font_path.find_last_of('/');
    font.note = "Baked by font_baker from "
        + _settings.font_path.substr(slash == std::string::npos ? 0 : slash + 1) + " at "
        + std::to_string(_pixel_size) + " pixels to the em; line height "
        + std::to_string(_settings.line_height) + ".";
    return CFontFileWriter::Write(font, _atlas);
}

} // namespace quarn::tools
