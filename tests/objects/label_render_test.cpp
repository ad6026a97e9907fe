#include "fake_caches.h"
#include "gl_rig.h"
#include "memory_file_system.h"
#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/locale_cache.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Labels drawn for real with the fonts the content build bakes, through the
// shipped font script and English locale.

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

const std::string k_stage = std::string(quarn::test::ContentStage()) + "/";

// Decodes the staged font pictures into textures of the graphics system.
class StageTextureCache : public FakeTextureCache {
public:
    explicit StageTextureCache(IGraphics* graphics)
        : _graphics(graphics)
    {
    }

    texture_handle Get(const char* name, int) override
    {
        const std::string alias = name ? name : "";
        if (alias.rfind("font_", 0) != 0)
            return {};
        const std::string png = ReadDiskFile(k_stage + "textures/fonts/" + alias.substr(5) + ".png");
        return _graphics->LoadTexture(
            png.data(), static_cast<std::uint32_t>(png.size()), 0, alias.c_str(), -1);
    }

private:
    IGraphics* _graphics;
};

class LabelRender : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        ASSERT_TRUE(fs::exists(k_stage + "fonts/ui.xml")) << "the content build bakes the fonts";
        // The staged scripts play the pak.
        for (const auto& entry : fs::recursive_directory_iterator(k_stage)) {
            const std::string name = fs::relative(entry.path(), k_stage).generic_string();
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.AddFile(name, ReadDiskFile(entry.path().string()));
        }
        graphics_slot = std::make_unique<ScopedSlot<kernel::layer, IGraphics>>(kernel::graphics, gfx());
        textures = std::make_unique<StageTextureCache>(gfx());
        font_cache = resources_impl::CreateFontCache(
            xml_handle, { textures.get(), &available }, "settings/fonts.xml", false);
        locale = resources_impl::CreateLocaleCache(xml_handle, { &render_states, &available },
            { font_cache.get(), &available }, "settings/locale.xml", false, "");
        locale_slot = std::make_unique<ScopedSlot<engine::rm::layer, ILocaleCache>>(
            engine::rm::locale_cache, locale.get());
    }
    void TearDown() override
    {
        locale_slot.reset();
        locale.reset();
        font_cache.reset();
        textures.reset();
        graphics_slot.reset();
        GraphicsFixture::TearDown();
    }

    // The screen's pixels from (left, top), width by height, top row first.
    std::vector<Rgba> Block(int left, int top, int width, int height) const
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
        glReadPixels(left, 768 - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Rgba> pixels(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &bytes[static_cast<std::size_t>(((height - 1 - y) * width + x) * 4)];
                pixels[static_cast<std::size_t>(y * width + x)] = { p[0], p[1], p[2], p[3] };
            }
        }
        return pixels;
    }

    MemoryFileSystem files;
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &files };
    bool available = false;
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    resources_impl::xml_cache_handle xml_handle { xml.get(), &available };
    FakeRenderStateCache render_states; // every alias: state 1, blended
    std::unique_ptr<ScopedSlot<kernel::layer, IGraphics>> graphics_slot;
    std::unique_ptr<StageTextureCache> textures;
    std::unique_ptr<IFontCache> font_cache;
    std::unique_ptr<ILocaleCache> locale;
    std::unique_ptr<ScopedSlot<engine::rm::layer, ILocaleCache>> locale_slot;
};

constexpr std::uint32_t k_gray = 0xFF808080u;

bool IsInk(const Rgba& c)
{
    return c.r > 200 && c.g > 200 && c.b > 200;
}

bool IsShade(const Rgba& c)
{
    return c.r < 90 && c.g < 90 && c.b < 90;
}

TEST_F(LabelRender, DrawsAWrappedCentredShadowedLabelWithItsParam)
{
    // "Score: %d" in the caption style: white, centred both ways, a black shadow
    // 1 right and 2 down, in a rectangle wider than "Score: " but narrower than the
    // whole text, so the number goes to a second line.
    const LabelStyle& caption = locale->GetStyle("caption");
    ASSERT_TRUE(caption.shadow);
    auto measure = [&](const char* text) {
        CLabel free("", caption, 0, 0, 0, 0, 0);
        free.SetFormat(text);
        free.UpdateBound();
        return free.GetBaseWidth();
    };
    const float word = measure("Score: ");
    const float whole = measure("Score: 12345");
    ASSERT_LT(word + 10.0f, whole);
    const float left = 200.0f;
    const float top = 100.0f;
    const float width = std::floor((word + whole) / 2.0f);
    const float height = 100.0f;
    CLabel label("score", caption, left, top, width, height, 0.0f);
    label.SetParam(12345);

    gfx()->BeginScene({});
    gfx()->Clear(k_gray, clear_color);
    const std::uint32_t calls = draw_calls();
    label.Render();
    gfx()->EndScene();
    EXPECT_EQ(draw_calls() - calls, 1u) << "one label, one draw call";
    EXPECT_EQ(label.GetFormattedText().str(), "Score: 12345");

    // The layout: two lines, each centred in the rectangle, the block centred too.
    const auto& data = label.GetLetterData();
    ASSERT_EQ(data.size(), 2u * 12u) << "a shadow entry for every letter";
    std::vector<core::rect2<float>> lines; // union of each line's letter boxes
    for (std::size_t i = 1; i < data.size(); i += 2) {
        const core::rect2<float>& b = data[i].box;
        if (lines.empty() || b.top != lines.back().top)
            lines.push_back(b);
        core::rect2<float>& line = lines.back();
        line.left = std::min(line.left, b.left);
        line.right = std::max(line.right, b.right);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(data[1].code, static_cast<std::uint32_t>('S'));
    EXPECT_EQ(data[2 * 7 + 1].code, static_cast<std::uint32_t>('1')) << "the number starts line two";
    EXPECT_NEAR(lines[0].top - 0.0f, height - lines[1].bottom, 0.01f);
    // Each line is centred with its boxes; line one's trailing space counts in its width.
    EXPECT_EQ(data[2 * 6 + 1].code, static_cast<std::uint32_t>(' '));
    EXPECT_EQ(data[2 * 6 + 1].box.right, lines[0].right);
    EXPECT_NEAR(lines[0].left, width - lines[0].right, 0.01f);
    EXPECT_NEAR(lines[1].left, width - lines[1].right, 0.01f);

    // The pixels: white ink only inside the letter boxes, shade only inside the
    // shadow boxes, and somewhere each; the background elsewhere.
    const int margin = 20;
    const int bx = static_cast<int>(left) - margin;
    const int by = static_cast<int>(top) - margin;
    const int bw = static_cast<int>(width) + 2 * margin;
    const int bh = static_cast<int>(height) + 2 * margin;
    const std::vector<Rgba> pixels = Block(bx, by, bw, bh);
    auto inside = [&](float x, float y, float dx, float dy) {
        for (std::size_t i = 1; i < data.size(); i += 2) {
            const core::rect2<float>& b = data[i].box;
            if (x >= left + b.left + dx - 1 && x <= left + b.right + dx + 1 && y >= top + b.top + dy - 1
                && y <= top + b.bottom + dy + 1)
                return true;
        }
        return false;
    };
    int ink[2] = { 0, 0 };
    int ink_left[2] = { 10000, 10000 };
    int ink_right[2] = { -1, -1 };
    int shade = 0;
    int stray = 0;
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            const Rgba& c = pixels[static_cast<std::size_t>(y * bw + x)];
            const float wx = static_cast<float>(bx + x) + 0.5f;
            const float wy = static_cast<float>(by + y) + 0.5f;
            if (IsInk(c)) {
                if (!inside(wx, wy, 0, 0)) {
                    ++stray;
                    continue;
                }
                const int line = wy < top + lines[1].top ? 0 : 1;
                ++ink[line];
                ink_left[line] = std::min(ink_left[line], bx + x);
                ink_right[line] = std::max(ink_right[line], bx + x);
            } else if (IsShade(c)) {
                ++shade;
                if (!inside(wx, wy, caption.shadow_offset.x, caption.shadow_offset.y))
                    ++stray;
            } else if (!inside(wx, wy, 0, 0)
                && !inside(wx, wy, caption.shadow_offset.x, caption.shadow_offset.y)) {
                if (!c.Near(FromWord(k_gray), 2))
                    ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(ink[0], 100);
    EXPECT_GT(ink[1], 100);
    EXPECT_GT(shade, 100);
    // The number's ink is centred on the rectangle (the glyphs' own side bearings
    // allow a few pixels).
    const float centre = left + width / 2.0f;
    EXPECT_NEAR((ink_left[1] + ink_right[1] + 1) / 2.0f, centre, 3.0f);
    // Line one's trailing space moves its ink left of line two's.
    EXPECT_LT(ink_left[0] + ink_right[0], ink_left[1] + ink_right[1]);
}

TEST_F(LabelRender, DrawsItsLongestTextInOneRun)
{
    // 2047 letters with shadows: 4094 quads, well inside one run of the batch.
    LabelStyle style = locale->GetStyle("fps");
    ASSERT_TRUE(style.shadow);
    CLabel label("", style, 0, 0, 0, 0, 0);
    label.SetFormat("%s");
    label.SetParam(std::string(3000, 'x'));

    gfx()->BeginScene({});
    gfx()->Clear(k_gray, clear_color);
    const std::uint32_t calls = draw_calls();
    label.Render();
    gfx()->EndScene();
    EXPECT_EQ(label.GetQuads().count, 2u * 2047u);
    EXPECT_EQ(draw_calls() - calls, 1u);
    // The first letters are on the screen.
    bool drawn = false;
    for (const Rgba& c : Block(0, 0, 40, 20))
        drawn = drawn || IsInk(c);
    EXPECT_TRUE(drawn);
}

} // namespace
} // namespace quarn::test
