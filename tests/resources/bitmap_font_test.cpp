#include "quarn/resources/bitmap_font.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

LetterDesc Rect(float left, float top, float right, float bottom)
{
    LetterDesc letter;
    letter.left = left;
    letter.top = top;
    letter.right = right;
    letter.bottom = bottom;
    return letter;
}

void ExpectRect(const LetterDesc& letter, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(letter.left, left);
    EXPECT_FLOAT_EQ(letter.top, top);
    EXPECT_FLOAT_EQ(letter.right, right);
    EXPECT_FLOAT_EQ(letter.bottom, bottom);
}

TEST(BitmapFont, AFreshFontDrawsNothing)
{
    const CBitmapFont font;
    for (std::uint32_t code : { 0u, 65u, 127u, 128u, 1040u }) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(font.GetLetter(code).absent);
        EXPECT_EQ(font.GetLetter(code).aspect, 0.0f);
        EXPECT_FALSE(font.IsPrintable(code));
    }
    EXPECT_TRUE(font.HasNoLetters());
    EXPECT_FALSE(font.GetTexture());
}

TEST(BitmapFont, StoresValidLettersWithTheirAspect)
{
    struct Case {
        const char* name;
        std::uint32_t code;
        LetterDesc rect;
        bool printable;
        float aspect;
    };
    const Case cases[] = {
        { "ascii", 'A', Rect(0, 0, 10, 20), true, 0.5f },
        { "above 127", 1040, Rect(10, 20, 40, 40), true, 1.5f },
        { "no height is stored but undrawable", 'B', Rect(0, 5, 10, 5), true, 0.0f },
        { "zero width", 'C', Rect(3, 0, 3, 10), true, 0.0f },
        { "bottom 0 is invalid", 'D', Rect(0, 0, 10, 0), false, 0.0f },
        { "right left of left", 'E', Rect(10, 0, 9, 10), false, 0.0f },
        { "bottom above top", 'F', Rect(0, 10, 5, 4), false, 0.0f },
        { "invalid above 127", 1041, Rect(0, 0, 10, 0), false, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapFont font;
        LetterDesc desc = c.rect;
        desc.absent = true; // the caller's flag and aspect are not taken over
        desc.aspect = 99.0f;
        font.SetLetter(c.code, desc);
        EXPECT_EQ(font.IsPrintable(c.code), c.printable);
        EXPECT_EQ(font.GetLetter(c.code).absent, !c.printable);
        EXPECT_FLOAT_EQ(font.GetLetter(c.code).aspect, c.aspect);
    }
}

TEST(BitmapFont, TheFirstAsciiLetterMakesTheWholeTable)
{
    CBitmapFont font;
    font.SetLetter('A', Rect(0, 0, 10, 20));
    EXPECT_FALSE(font.HasNoLetters());
    for (std::uint32_t code = 0; code < 128; ++code) {
        if (code == 'A')
            continue;
        SCOPED_TRACE(code);
        EXPECT_TRUE(font.GetLetter(code).absent);
        ExpectRect(font.GetLetter(code), 0, 0, 0, 0);
    }
    // Codes above 127 still go through the map.
    EXPECT_TRUE(font.GetLetter(200).absent);
}

TEST(BitmapFont, TheUnknownLetterFillsAbsentSlotsOnly)
{
    CBitmapFont font;
    font.SetLetter('A', Rect(0, 0, 10, 20));
    font.SetLetter(1040, Rect(20, 0, 30, 20));
    font.SetUnknownLetter(Rect(40, 0, 50, 20));

    EXPECT_FALSE(font.IsPrintable('?'));
    EXPECT_TRUE(font.GetLetter('?').absent);
    ExpectRect(font.GetLetter('?'), 40, 0, 50, 20);
    EXPECT_FLOAT_EQ(font.GetLetter('?').aspect, 0.5f);
    ExpectRect(font.GetLetter(2000), 40, 0, 50, 20);
    ExpectRect(font.GetLetter('A'), 0, 0, 10, 20);
    ExpectRect(font.GetLetter(1040), 20, 0, 30, 20);

    // Set again: every absent slot follows, including those filled the first time.
    font.SetUnknownLetter(Rect(60, 0, 80, 20));
    ExpectRect(font.GetLetter('?'), 60, 0, 80, 20);
    ExpectRect(font.GetLetter(0), 60, 0, 80, 20);

    // An invalid rectangle puts the unknown letter into an ASCII slot and removes
    // a letter above 127.
    font.SetLetter('A', Rect(0, 0, 10, 0));
    EXPECT_FALSE(font.IsPrintable('A'));
    ExpectRect(font.GetLetter('A'), 60, 0, 80, 20);
    font.SetLetter(1040, Rect(0, 0, 10, 0));
    EXPECT_FALSE(font.IsPrintable(1040));
    ExpectRect(font.GetLetter(1040), 60, 0, 80, 20);
}

TEST(BitmapFont, AFontWithoutAsciiLettersAnswersThemWithTheUnknownLetter)
{
    CBitmapFont font;
    font.SetLetter(1040, Rect(0, 0, 10, 20));
    font.SetUnknownLetter(Rect(20, 0, 30, 20));
    EXPECT_FALSE(font.IsPrintable('A'));
    ExpectRect(font.GetLetter('A'), 20, 0, 30, 20);
}

TEST(BitmapFont, CopiesAreIndependentValues)
{
    CBitmapFont font;
    font.SetLetter('A', Rect(0, 0, 10, 20));
    font.SetTracking(2.0f);
    CBitmapFont copy = font;
    copy.SetLetter('A', Rect(0, 0, 20, 20));
    EXPECT_FLOAT_EQ(font.GetLetter('A').aspect, 0.5f);
    EXPECT_FLOAT_EQ(copy.GetLetter('A').aspect, 1.0f);
    EXPECT_FLOAT_EQ(copy.GetTracking(), 2.0f);
    EXPECT_FLOAT_EQ(copy.GetSpacing(), 1.0f);
}

} // namespace
} // namespace quarn::test
