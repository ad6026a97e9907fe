#include "fake_caches.h"
#include "quarn/core/app_time.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Letters 5 texels wide and 10 high at the texture's top left, so that at the
// test's line height of 10 every letter is 5 units wide.
CBitmapFont MakeFont(const texture_handle& texture, float width)
{
    CBitmapFont font = BoxFont(texture, width);
    font.SetLetter(0xE9, font.GetLetter('e')); // e acute
    return font;
}

LabelStyle Style(AlignType h = LEFT, AlignType v = TOP, bool shadow = false)
{
    LabelStyle style;
    style.height = 10.0f;
    style.h_align = h;
    style.v_align = v;
    style.shadow = shadow;
    style.shadow_offset = { 1.0f, 2.0f };
    return style;
}

class Label : public ::testing::Test {
protected:
    Label()
    {
        texture = new FakeTexture(64, 32, "font");
        wide_texture = new FakeTexture(128, 128, "wide");
        locale.fonts.push_back(MakeFont(texture_handle(texture), 5.0f));
        locale.fonts.push_back(MakeFont(texture_handle(wide_texture), 10.0f));
    }

    // A literal text in a style, at (x, y), with a rectangle when width and height are given.
    CLabel Literal(
        const std::string& text, const LabelStyle& style = Style(), float width = 0.0f, float height = 0.0f)
    {
        CLabel label("", style, 0.0f, 0.0f, width, height, 0.0f);
        label.SetFormat(text);
        return label;
    }

    // The drawn letters (shadows left out) line by line, as laid out.
    static std::vector<std::string> Lines(CLabel& label)
    {
        label.UpdateBound();
        std::vector<std::string> lines;
        float top = -1e9f;
        const auto& data = label.GetLetterData();
        const std::size_t step = label.GetStyle().shadow ? 2 : 1;
        for (std::size_t i = step - 1; i < data.size(); i += step) {
            if (lines.empty() || data[i].box.top != top) {
                lines.emplace_back();
                top = data[i].box.top;
            }
            lines.back() += static_cast<char>(data[i].code);
        }
        return lines;
    }

    // The alpha of each drawn letter (shadows left out), after a render.
    static std::vector<std::uint32_t> Alphas(CLabel& label)
    {
        label.Render();
        std::vector<std::uint32_t> alphas;
        const QuadArray& quads = label.GetQuads();
        const std::size_t step = label.GetStyle().shadow ? 2 : 1;
        for (std::size_t i = step - 1; i < quads.count; i += step)
            alphas.push_back(quads.vertices[4 * i].color >> 24);
        return alphas;
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    FakeLocaleCache locale;
    ScopedSlot<engine::rm::layer, ILocaleCache> locale_slot { engine::rm::locale_cache, &locale };
    FakeTexture* texture = nullptr;
    FakeTexture* wide_texture = nullptr;
};

TEST_F(Label, FormatsUpToTwoParamsOfAnyKind)
{
    struct Case {
        const char* format;
        core::param first;
        core::param second;
        const char* shown;
    };
    const Case cases[] = {
        { "Score: %d", 5, {}, "Score: 5" },
        { "%d", 2.75f, {}, "2" }, // a float read by %d is converted, not reinterpreted
        { "%.2f", 3, {}, "3.00" },
        { "%s!", 42, {}, "42!" },
        { "%s of %s", "a", "b", "a of b" },
        { "%d/%d", 1, {}, "1/0" }, // a missing param is empty
        { "%x-%s", "0x1A", 2.5f, "1a-2.500000" },
        { "100%%", {}, {}, "100%%" }, // no param: the text is shown as it is
        { "100%% %d", 7, {}, "100% 7" },
        // Hostile conversions cannot reach memory: they are shown as text.
        { "%n%d", 5, 6, "%n5" },
        { "%*d", 5, {}, "%*d" },
        { "%p", 5, {}, "%p" },
        { "%999999999d", 5, {}, "%999999999d" },
        { "%lls %hhn", "x", 1, "x %hhn" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CLabel label = Literal(c.format);
        label.SetParamRef(c.first, c.second);
        label.UpdateBound();
        EXPECT_EQ(label.GetFormattedText().str(), c.shown);
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(Label, CountsTheParamsOfItsText)
{
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[]
        = { { "plain", 0 }, { "%d", 1 }, { "%%", 0 }, { "%d%%", 1 }, { "%s %d", 2 }, { "%d %% %d", 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Literal(c.text).GetParamCount(), c.count);
    }
}

TEST_F(Label, StopsOnTextsWithTooManyParams)
{
    locale.AddString("bad", "%d of %d %s");
    try {
        CLabel label("bad", Style(), 0, 0, 0, 0, 0);
        FAIL() << "no crash assert";
    } catch (const core::crush_exception& crash) {
        EXPECT_EQ(crash._message, "CLabel: label 'bad' has 3 params in text! Can be 0, 1 or 2 only.");
    }
    CLabel label = Literal("ok");
    EXPECT_THROW(label.SetFormat("%%%"), core::crush_exception) << "counts -1";
}

TEST_F(Label, CutsLongTextsAtWholeLetters)
{
    struct Case {
        std::string param;
        std::size_t bytes;
    };
    const Case cases[] = {
        { std::string(3000, 'a'), 2047 },
        { std::string(2046, 'a') + "\xC3\xA9", 2046 }, // the cut would split the e acute
        { std::string(2045, 'a') + "\xC3\xA9", 2047 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CLabel label = Literal("%s");
        label.SetParam(c.param);
        label.UpdateBound();
        EXPECT_EQ(label.GetFormattedText().str().size(), c.bytes);
        EXPECT_EQ(label.GetQuads().count, label.GetFormattedText().size());
        EXPECT_GE(label.GetQuads().vertices.size(), 4u * label.GetQuads().count);
    }
    EXPECT_FALSE(log.Contains("unicode symbol"));
}

TEST_F(Label, MarksWorkOnlyForNewParams)
{
    CLabel label = Literal("Score: %d");
    label.SetParam(5);
    label.UpdateBound();
    EXPECT_EQ(label.GetFormattedText().str(), "Score: 5");
    ASSERT_EQ(label.GetDirty(), 0u);

    label.SetParam(5);
    label.SetParamRef(core::param(5));
    EXPECT_EQ(label.GetDirty(), 0u);
    label.SetParam(5.0f); // another kind
    EXPECT_EQ(label.GetDirty(), static_cast<std::uint32_t>(CLabel::dirty_format));
    label.UpdateBound();
    label.SetParam(std::string("x"));
    label.UpdateBound();
    label.SetParam(std::string("x"));
    EXPECT_EQ(label.GetDirty(), 0u);
    label.SetParamRef(core::param("x"), core::param(1));
    EXPECT_NE(label.GetDirty(), 0u);
}

TEST_F(Label, BreaksLinesAtBars)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        float height; // of the text, in line heights
    };
    const Case cases[] = {
        { "A|B", { "A", "B" }, 2 },
        { "A||B", { "A|B" }, 1 },
        { "A||", { "A|" }, 1 },
        { "A||||B", { "A||B" }, 1 },
        { "A|", { "A" }, 2 }, // the break advances, the empty line has no letters
        { "A| |B", { "A", " ", "B" }, 3 },
        { "|A", { "A" }, 2 },
        { "A|||B", { "A|", "B" }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CLabel label = Literal(c.text);
        EXPECT_EQ(Lines(label), c.lines);
        EXPECT_FLOAT_EQ(label.GetBaseHeight(), c.height * 10.0f);
    }
}

TEST_F(Label, WrapsWordsInsideItsRectangle)
{
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "aaaa bbbb", 100, { "aaaa bbbb" } },
        { "aaaa bbbb", 30, { "aaaa ", "bbbb" } }, // the word crossing the edge moves down
        { "aa bb cc dd", 30, { "aa bb ", "cc dd" } }, // a space crossing the edge ends its line
        { "abcdefgh ij", 12, { "abcdefgh ", "ij" } }, // a long word is never broken
        { "a bcdefgh", 20, { "a ", "bcdefgh" } }, // and overflows on its own line
        { "aa|bb cc", 30, { "aa", "bb cc" } },
        { "a b c d e f", 10, { "a ", "b ", "c ", "d ", "e ", "f" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool shadow : { false, true }) {
            SCOPED_TRACE(shadow ? "shadow" : "plain");
            CLabel label = Literal(c.text, Style(LEFT, TOP, shadow), c.width, 50);
            EXPECT_EQ(Lines(label), c.lines);
            const auto& data = label.GetLetterData();
            // Each moved line starts at x 0 (its shadow at the shadow offset).
            for (std::size_t i = shadow ? 1 : 0; i < data.size(); i += shadow ? 2 : 1) {
                if (i >= (shadow ? 2u : 1u) && data[i].box.top != data[i - (shadow ? 2 : 1)].box.top) {
                    EXPECT_FLOAT_EQ(data[i].box.left, 0.0f);
                    if (shadow) {
                        EXPECT_FLOAT_EQ(data[i - 1].box.left, 1.0f);
                        EXPECT_FLOAT_EQ(data[i - 1].box.top, data[i].box.top + 2.0f);
                    }
                }
            }
        }
    }
    CLabel free = Literal("aaaa bbbb cccc dddd");
    EXPECT_EQ(Lines(free).size(), 1u) << "without a rectangle nothing wraps";
    EXPECT_FLOAT_EQ(free.GetBaseWidth(), 95.0f);
}

TEST_F(Label, AlignsLinesInItsRectangleOrAroundItsPosition)
{
    struct Case {
        const char* name;
        AlignType h, v;
        bool rect; // 100 x 40
        const char* text;
        float first_left, first_top; // of the first letter
        float last_left; // of the last letter
    };
    const Case cases[] = {
        { "left top", LEFT, TOP, true, "ab", 0, 0, 5 },
        { "centre", CENTER, CENTER, true, "ab", 45, 15, 50 },
        { "right bottom", RIGHT, BOTTOM, true, "ab", 90, 30, 95 },
        { "each line on its own", CENTER, TOP, true, "a|abc", 47.5f, 0, 52.5f },
        { "a vertical LEFT is the bottom", LEFT, LEFT, true, "ab", 0, 30, 5 },
        { "free right", RIGHT, TOP, false, "ab", -10, 0, -5 },
        { "free centre", CENTER, CENTER, false, "ab", -5, -5, 0 },
        { "free bottom", LEFT, BOTTOM, false, "a|b", 0, -20, 0 },
        // The wrapped line keeps its trailing space in its width.
        { "wrapped right", RIGHT, TOP, true, "aaaaaaaaaaaaaaa bbbbbbbb", 20, 0, 95 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLabel label = Literal(c.text, Style(c.h, c.v), c.rect ? 100.0f : 0.0f, c.rect ? 40.0f : 0.0f);
        label.UpdateBound();
        const auto& data = label.GetLetterData();
        ASSERT_FALSE(data.empty());
        EXPECT_FLOAT_EQ(data.front().box.left, c.first_left);
        EXPECT_FLOAT_EQ(data.front().box.top, c.first_top);
        EXPECT_FLOAT_EQ(data.back().box.left, c.last_left);
    }
}

TEST_F(Label, TakesTheSizeOfItsTextWithoutRectangle)
{
    CLabel label = Literal("abc|de");
    label.UpdateBound();
    EXPECT_FALSE(label.HasRect());
    EXPECT_FLOAT_EQ(label.GetWidth(), 15.0f);
    EXPECT_FLOAT_EQ(label.GetHeight(), 20.0f);

    // A right-aligned label ends at its position.
    CLabel right = Literal("abcdefgh", Style(RIGHT, TOP));
    right.MoveTo(100, 50);
    const core::rect2<float>& bound = right.GetBound();
    EXPECT_FLOAT_EQ(bound.left, 60.0f);
    EXPECT_FLOAT_EQ(bound.right, 100.0f);
    EXPECT_FLOAT_EQ(bound.top, 50.0f);
    EXPECT_FLOAT_EQ(right.GetQuads().vertices[4 * 7 + 1].x, 100.0f) << "the last letter's right edge";
}

TEST_F(Label, DrawsAShadowUnderEachLetter)
{
    LabelStyle style = Style(LEFT, TOP, true);
    style.color = 0xFF0000FFu;
    style.shadow_color = 0x80000000u;
    style.z_order = 0.25f;
    CLabel label = Literal("ab", style);
    label.MoveTo(10, 20);
    label.Render();
    const auto& data = label.GetLetterData();
    ASSERT_EQ(data.size(), 4u);
    const QuadArray& quads = label.GetQuads();
    ASSERT_EQ(quads.count, 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool shadow = i % 2 == 0;
        const Vertex& top_left = quads.vertices[4 * i];
        EXPECT_FLOAT_EQ(top_left.x, 10.0f + 5.0f * static_cast<float>(i / 2) + (shadow ? 1.0f : 0.0f));
        EXPECT_FLOAT_EQ(top_left.y, 20.0f + (shadow ? 2.0f : 0.0f));
        EXPECT_EQ(top_left.color, shadow ? 0x80000000u : 0xFF0000FFu);
        EXPECT_FLOAT_EQ(top_left.z, 0.25f);
        // Texture coordinates of the letter's rectangle (0, 0, 5, 10) in a 64 x 32 texture.
        EXPECT_FLOAT_EQ(quads.vertices[4 * i + 2].u, 5.0f / 64.0f);
        EXPECT_FLOAT_EQ(quads.vertices[4 * i + 2].v, 10.0f / 32.0f);
    }
    EXPECT_EQ(quads.texture.get(), texture);
}

TEST_F(Label, SkipsLettersTheFontCannotDraw)
{
    locale.AddString("smile",
        "a\xE2\x98\xBA"
        "b");
    CLabel label("smile", Style(), 0, 0, 0, 0, 0);
    EXPECT_EQ(Lines(label), std::vector<std::string>({ "ab" }));
    EXPECT_TRUE(log.Contains("CLabel: unicode symbol 9786 in label 'smile' not valid or not present.", 3));
    EXPECT_FLOAT_EQ(label.GetLetterData()[1].box.left, 5.0f);
}

TEST_F(Label, TakesTextsAndLayoutFromTheLocale)
{
    locale.AddString("title", "Hi", 4.0f, { 3.0f, 7.0f });
    CLabel label("title", Style(), 10, 20, 0, 0, 0);
    label.Render();
    EXPECT_EQ(label.GetFormattedText().str(), "Hi");
    EXPECT_FLOAT_EQ(label.GetHeight(), 14.0f) << "the string's height adds to the style's";
    EXPECT_FLOAT_EQ(label.GetQuads().vertices[0].x, 13.0f) << "the offset moves the drawn text";
    EXPECT_FLOAT_EQ(label.GetQuads().vertices[0].y, 27.0f);
    EXPECT_FLOAT_EQ(label.GetBound().left, 10.0f) << "but not the bound";

    // A literal clears the alias and the offset; the height stays.
    label.SetFormat("Yo");
    label.Render();
    EXPECT_EQ(label.GetAlias(), "");
    EXPECT_FLOAT_EQ(label.GetQuads().vertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(label.GetHeight(), 14.0f);

    // Only ASCII literals are taken.
    label.SetFormat("caf\xC3\xA9");
    EXPECT_TRUE(log.Contains("CLabel: can't set free format text because it's not ascii.", 2));
    EXPECT_EQ(label.GetText().str(), "Yo");

    label.SetString("missing");
    label.UpdateBound();
    EXPECT_EQ(label.GetFormattedText().str(), "???") << "the locale's fallback text";
}

TEST_F(Label, KeepsItsTextureAndRenderStateForTheSameFont)
{
    LabelStyle style = Style();
    style.render_state = 4;
    CLabel label("", style, 0, 0, 0, 0, 0);
    ASSERT_EQ(label.GetQuads().render_state, 4u);

    style.render_state = 5;
    label.SetStyle(style);
    EXPECT_EQ(label.GetQuads().render_state, 4u) << "same font: the state in use stays";
    EXPECT_EQ(label.GetQuads().texture.get(), texture);

    style.font = 1;
    label.SetStyle(style);
    EXPECT_EQ(label.GetQuads().render_state, 5u);
    EXPECT_EQ(label.GetQuads().texture.get(), wide_texture);
    label.SetFormat("ab");
    label.UpdateBound();
    EXPECT_FLOAT_EQ(label.GetWidth(), 20.0f) << "laid out in the new font";
}

TEST_F(Label, ChangesColoursWithoutLayingOut)
{
    CLabel label = Literal("ab");
    label.Render();
    label.SetRgb(0x112233);
    EXPECT_EQ(label.GetColor(), 0xFF332211u);
    label.SetAlpha(0x40);
    EXPECT_EQ(label.GetColor(), 0x40332211u);
    label.SetColor(0x80FFFFFFu);
    label.SetShadeAlpha(0x10);
    EXPECT_EQ(label.GetStyle().shadow_color, 0x10FFFFFFu);
    EXPECT_EQ(label.GetDirty(), static_cast<std::uint32_t>(CLabel::dirty_color));

    // Transparency 0.5 halves the alpha, rounding.
    label.SetColor(0xFFFFFFFFu);
    label.TransparentTo(0.5f);
    EXPECT_EQ(Alphas(label), std::vector<std::uint32_t>({ 128, 128 }));
}

TEST_F(Label, MovesAndScalesWithoutLayingOut)
{
    CLabel label = Literal("ab");
    label.Render();
    label.ScaleTo(1.0f, 1.0f); // factor 2
    label.Render();
    label.SetColor(0xFF00FF00u);
    label.MoveTo(100, 0);
    EXPECT_EQ(label.GetDirty(), static_cast<std::uint32_t>(CLabel::dirty_color | CLabel::dirty_position));
    label.Render();
    const Vertex* v = label.GetQuads().vertices.data();
    EXPECT_FLOAT_EQ(v[4 + 1].x, 120.0f) << "the second letter's right edge, still scaled";
    EXPECT_FLOAT_EQ(v[4 + 2].y, 20.0f);
    EXPECT_EQ(v[4].color, 0xFF00FF00u);
}

TEST_F(Label, RevealsLettersByTheVisibleRate)
{
    struct Case {
        const char* text;
        float rate;
        bool fade;
        std::vector<std::uint32_t> alphas;
    };
    const Case cases[] = {
        { "abcd", 0.0f, false, { 0, 0, 0, 0 } },
        { "abcd", 1.0f, false, { 255, 255, 255, 255 } },
        { "abcd", 0.5f, false, { 255, 255, 0, 0 } },
        { "abcd", 0.6f, true, { 255, 255, 102, 0 } }, // the third fades in at 0.4
        { "a b", 0.5f, false, { 255, 255, 0 } }, // the space follows the letter before it
        { "a|b", 0.5f, false, { 255, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool shadow : { false, true }) {
            CLabel label = Literal(c.text, Style(LEFT, TOP, shadow));
            label.SetVisibleRate(c.rate, c.fade);
            EXPECT_EQ(Alphas(label), c.alphas);
            if (shadow) {
                // A shadow shares its letter's share.
                const QuadArray& quads = label.GetQuads();
                for (std::size_t i = 0; i + 1 < quads.count; i += 2)
                    EXPECT_EQ(quads.vertices[4 * i].color >> 24, quads.vertices[4 * i + 4].color >> 24);
            }
        }
    }
}

TEST_F(Label, RevealsItsTextOverAClock)
{
    app_time::set(0);
    CLabel label = Literal("Type");
    core::elapse_timer<app_time> stopwatch;
    stopwatch.start();
    const std::vector<std::vector<std::uint32_t>> frames = {
        { 0, 0, 0, 0 },
        { 255, 0, 0, 0 },
        { 255, 255, 0, 0 },
        { 255, 255, 255, 0 },
        { 255, 255, 255, 255 },
    };
    for (const auto& expected : frames) {
        SCOPED_TRACE(app_time {}());
        label.SetVisibleRate(static_cast<float>(stopwatch.time()) / 1000.0f, false);
        EXPECT_EQ(Alphas(label), expected);
        app_time::set(app_time {}() + 250);
    }
    // Fully shown, the label has nothing left to do.
    EXPECT_FLOAT_EQ(label.GetVisibleRate(), 1.0f);
    label.SetVisibleRate(1.5f, false);
    EXPECT_EQ(label.GetDirty(), 0u);
    app_time::set(0);
}

TEST_F(Label, ColourChangesKeepHiddenLettersHidden)
{
    CLabel label = Literal("abcd");
    label.SetVisibleRate(0.5f, false);
    EXPECT_EQ(Alphas(label), std::vector<std::uint32_t>({ 255, 255, 0, 0 }));
    label.SetAlpha(200);
    EXPECT_EQ(Alphas(label), std::vector<std::uint32_t>({ 200, 200, 0, 0 }));
    label.TransparentTo(0.5f);
    EXPECT_EQ(Alphas(label), std::vector<std::uint32_t>({ 100, 100, 0, 0 }));
}

TEST_F(Label, BoundsTurnWithTheLabel)
{
    struct Case {
        float angle;
        AlignType h;
        core::rect2<float> bound;
    };
    // "abcd": 20 x 10, at (100, 100).
    const Case cases[] = {
        { 0, LEFT, { 100, 100, 120, 110 } },
        { 90, LEFT, { 90, 100, 100, 120 } }, // as wide as the text is high
        { 180, LEFT, { 80, 90, 100, 100 } },
        { 90, RIGHT, { 90, 80, 100, 100 } },
        { 45, LEFT, { 100 - 7.0710678f, 100, 100 + 14.142136f, 100 + 21.213203f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CLabel label("", Style(c.h), 100, 100, 0, 0, c.angle);
        label.SetFormat("abcd");
        const core::rect2<float>& bound = label.GetBound();
        EXPECT_NEAR(bound.left, c.bound.left, 1e-3f);
        EXPECT_NEAR(bound.top, c.bound.top, 1e-3f);
        EXPECT_NEAR(bound.right, c.bound.right, 1e-3f);
        EXPECT_NEAR(bound.bottom, c.bound.bottom, 1e-3f);
    }

    CLabel turned("", Style(), 100, 100, 0, 0, 90);
    turned.SetFormat("a");
    turned.Render();
    const Vertex* v = turned.GetQuads().vertices.data();
    EXPECT_NEAR(v[1].x, 100.0f, 1e-4f) << "the top-right corner turned down";
    EXPECT_NEAR(v[1].y, 105.0f, 1e-4f);

    CLabel scaled = Literal("abcd");
    scaled.ScaleTo(1.0f, -1.0f); // x doubled, y halved
    const core::rect2<float>& bound = scaled.GetBound();
    EXPECT_FLOAT_EQ(bound.right - bound.left, 40.0f);
    EXPECT_FLOAT_EQ(bound.bottom - bound.top, 5.0f);
}

TEST_F(Label, HitsByBoundOrByTheTexelUnderThePoint)
{
    // Texel (2, 3) of every letter is opaque, texel (1, 3) half transparent.
    texture->SetAlpha(2, 3, 255);
    texture->SetAlpha(1, 3, 128);
    LabelStyle style = Style();
    style.tracking = 5.0f; // a gap between the letters
    CLabel label("", style, 10, 20, 0, 0, 0);
    label.SetFormat("ab");

    struct Case {
        float x, y;
        std::uint32_t alpha;
        bool hit;
    };
    const Case cases[] = {
        { 12.5f, 23.5f, 0, true }, { 12.5f, 23.5f, 255, true }, { 11.5f, 23.5f, 255, false },
        { 11.5f, 23.5f, 128, true }, { 10.5f, 20.5f, 1, false }, // a transparent texel
        { 17.5f, 23.5f, 0, true }, // the gap is inside the bound
        { 17.5f, 23.5f, 1, false }, // but under no letter
        { 22.5f, 23.5f, 255, true }, // 'b' at 20
        { 9.0f, 23.5f, 0, false }, { 12.5f, 23.5f, 256, false },
        { 10.0f, 20.0f, 0, true }, // edges belong to the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " alpha " << c.alpha);
        EXPECT_EQ(label.Contains(c.x, c.y, c.alpha), c.hit);
    }
    EXPECT_EQ(texture->locks, texture->unlocks);

    texture->lock_fails = true;
    EXPECT_TRUE(label.Contains(10.5f, 20.5f, 1)) << "an unreadable texture counts as hit";
}

TEST_F(Label, HitTestsFollowRotationAndScale)
{
    texture->SetAlpha(2, 3, 255);
    CLabel label("", Style(), 100, 100, 0, 0, 90);
    label.SetFormat("a");
    // Letter point (2.5, 3.5) turned by 90 degrees lands at (100 - 3.5, 100 + 2.5).
    EXPECT_TRUE(label.Contains(96.5f, 102.5f, 255));
    EXPECT_FALSE(label.Contains(96.5f, 101.5f, 255));

    CLabel scaled("", Style(), 0, 0, 0, 0, 0);
    scaled.SetFormat("a");
    scaled.ScaleTo(1.0f, 1.0f);
    EXPECT_TRUE(scaled.Contains(5.0f, 7.0f, 255));
    EXPECT_FALSE(scaled.Contains(2.0f, 7.0f, 255));
}

TEST_F(Label, HitsAnyLetterBoxWithoutTexture)
{
    locale.fonts[0].SetTexture({});
    CLabel label("", Style(), 0, 0, 0, 0, 0);
    label.SetFormat("a");
    EXPECT_TRUE(label.Contains(1, 1, 255));
}

TEST_F(Label, IgnoresAnInvertedRectangle)
{
    CLabel label = Literal("a b c d");
    label.SetRect({ 10, 20, 5, 40 }, 30);
    EXPECT_FLOAT_EQ(label.GetAngle(), 0.0f);
    EXPECT_FALSE(label.HasRect());

    label.SetRect({ 10, 20, 35, 60 }, 30);
    EXPECT_TRUE(label.HasRect());
    EXPECT_FLOAT_EQ(label.GetAngle(), 30.0f);
    EXPECT_FLOAT_EQ(label.GetX(), 10.0f);
    EXPECT_FLOAT_EQ(label.GetBaseWidth(), 25.0f);
    EXPECT_EQ(Lines(label), std::vector<std::string>({ "a b ", "c d" }));

    label.SetRect({ 10, 20, 10, 60 }, 0);
    EXPECT_FALSE(label.HasRect()) << "no width: the label takes its text's size";
}

TEST_F(Label, ClonesCarryTheLayoutAndJoinTheChain)
{
    auto count = [] {
        int n = 0;
        for (CLabel* l = CLabel::head(); l; l = l->next_in_chain())
            ++n;
        return n;
    };
    const int before = count();
    CLabel label = Literal("ab|c");
    label.UpdateBound();
    const std::shared_ptr<AGfxObject> clone = label.Clone();
    EXPECT_EQ(count(), before + 2);
    auto* copy = dynamic_cast<CLabel*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Lines(*copy), Lines(label));
    EXPECT_EQ(copy->GetQuads().texture.get(), texture);
}

TEST_F(Label, CreatesControlLabelsFromDescriptions)
{
    LabelStyle style = Style(CENTER);
    style.color = 0xFF00FF00u;
    locale.styles["green"] = style;
    locale.AddString("hello", "Hello");
    GuiLabelDesc desc;
    desc.string = "hello";
    desc.style = "green";
    desc.angle = 15.0f;
    const std::unique_ptr<CLabel> label(CreateLabel(desc, 5, 6));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetColor(), 0xFF00FF00u);
    EXPECT_FALSE(label->HasRect());
    EXPECT_FLOAT_EQ(label->GetAngle(), 15.0f);
    EXPECT_FLOAT_EQ(label->GetX(), 5.0f);
    label->UpdateBound();
    EXPECT_EQ(label->GetFormattedText().str(), "Hello");

    PrecacheResources(label.get());
    DiscardResources(std::shared_ptr<CLabel>());
    EXPECT_EQ(texture->precaches, 1);
    DiscardResources(label.get());
    EXPECT_EQ(texture->discards, 1);
}

} // namespace
} // namespace quarn::test
