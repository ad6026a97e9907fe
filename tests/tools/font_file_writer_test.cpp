#include "font_atlas.h"
#include "font_file_writer.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace quarn::tools {
namespace {

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The font cache's reading of a Font element: a pending letter ends one column
// before the next Letter's pos_x, the line's last one at x_right.
std::map<int, Rect> ReadLetters(const CXmlNode& font)
{
    std::map<int, Rect> letters;
    const CXmlNodeList lines = font.SelectNodes("Line");
    for (std::size_t l = 0; l < lines.GetLength(); ++l) {
        const CXmlNode line = lines[l];
        const int top = line.GetAttrAsInt("y_top", 0);
        const int bottom = line.GetAttrAsInt("y_bottom", 0);
        int pending = 0;
        Rect rect {};
        const CXmlNodeList list = line.SelectNodes("Letter");
        for (std::size_t i = 0; i < list.GetLength(); ++i) {
            int code = list[i].GetAttrAsInt("ascii", 0);
            if (code == 0)
                code = static_cast<signed char>(list[i].GetAttrAsString("char", " ")[0]);
            const int x = list[i].GetAttrAsInt("pos_x", 0);
            if (pending != 0) {
                rect.right = x - 1;
                letters[pending] = rect;
            }
            pending = code;
            rect = { x, top, x, bottom };
        }
        if (pending != 0) {
            rect.right = line.GetAttrAsInt("x_right", 0);
            letters[pending] = rect;
        }
    }
    return letters;
}

class FontFileWriter : public ::testing::Test {
protected:
    quarn::test::RecordingLog _log;
    quarn::test::ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &_log };
};

TEST_F(FontFileWriter, WritesAFontTheFontCacheReadsBackCellForCell)
{
    const std::vector<CFontAtlas::Cell> cells
        = { { 'A', 9 }, { 'j', 4 }, { '"', 5 }, { 0xE9, 8 }, { 0xFF, 8 }, { '?', 7 } };
    CFontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Layout(cells, 20, 32, error)) << error;
    ASSERT_GT(atlas.lines().size(), 1u);

    CFontFileWriter::Font font;
    font.alias = "ui";
    font.texture = "font_ui";
    font.unknown_letter = '?';
    font.note = "baked -- twice-";
    const std::string text = CFontFileWriter::Write(font, atlas);

    // A malformed document would stop here with the parser's crash assert.
    const CXmlFile document(text.c_str(), CXmlFile::xml_text);
    const CXmlNodeList fonts = document.SelectNodes("//ResourceScript/Font");
    ASSERT_EQ(fonts.GetLength(), 1u);
    const CXmlNode node = fonts[0];
    EXPECT_EQ(node.GetAttrAsString("alias", ""), "ui");
    EXPECT_EQ(node.GetAttrAsString("texture", ""), "font_ui");
    EXPECT_EQ(node.GetAttrAsInt("unknown_letter", 0), '?');
    EXPECT_EQ(node.GetAttrAsFloat("tracking", 1), 0.0f);
    EXPECT_EQ(node.GetAttrAsFloat("spacing", 0), 1.0f);

    const std::map<int, Rect> letters = ReadLetters(node);
    ASSERT_EQ(letters.size(), cells.size());
    for (const CFontAtlas::Letter& letter : atlas.letters()) {
        SCOPED_TRACE(letter.code);
        const CFontAtlas::Line& line = atlas.lines()[letter.line];
        const Rect expected = { static_cast<int>(letter.pos_x), static_cast<int>(line.y_top),
            static_cast<int>(letter.pos_x + letter.width), static_cast<int>(line.y_bottom) };
        ASSERT_EQ(letters.count(static_cast<int>(letter.code)), 1u);
        EXPECT_TRUE(letters.at(static_cast<int>(letter.code)) == expected);
    }
    EXPECT_EQ(_log.GetCount(2), 0u);
}

} // namespace
} // namespace quarn::tools
