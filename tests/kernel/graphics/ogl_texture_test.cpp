#include "gl_rig.h"
#include "graphics/impl/image_decoder.h"
#include "graphics/impl/ogl_texture_loader.h"
#include "memory_read_data.h"
#include "png_bytes.h"
#include "quarn/core/referrable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Hands out the same bytes every time and counts the reads; no bytes at all means no file.
class CountingReader : public ITextureReader {
public:
    explicit CountingReader(std::vector<std::uint8_t> bytes, bool exists = true)
        : _bytes(std::move(bytes))
        , _exists(exists)
    {
    }
    core::dynamic_interface<IReadData> Read() const override
    {
        ++reads;
        if (!_exists)
            return {};
        return core::dynamic_interface<IReadData>(new MemoryReadData(_bytes));
    }
    mutable int reads = 0;

private:
    std::vector<std::uint8_t> _bytes;
    bool _exists;
};

// A texture that is none of the graphics system's.
class ForeignTexture : public ITexture, public core::referrable {
public:
    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::string& GetName() const override { return _name; }
    bool IsGrayed() const override { return false; }
    const core::size2<int>& GetSize() const override { return _size; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    const core::size2<int>& GetImgSize() const override { return _size; }
    int GetImgWidth() const override { return 0; }
    int GetImgHeight() const override { return 0; }
    std::uint32_t* Lock(bool, int, int, int, int) override { return nullptr; }
    void Unlock() override { }
    bool IsTransparent(int, int) const override { return true; }
    void Precache() override { }
    void Discard(bool) override { }
    bool IsDelayedDiscard() const override { return false; }
    bool IsLoaded() const override { return false; }

private:
    std::string _name;
    core::size2<int> _size;
};

// A 4 x 2 picture whose first pixel has alpha 1 and second alpha 2, the rest opaque.
std::vector<std::uint8_t> SmallPng()
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 8; ++i)
        rgba.insert(rgba.end(), { 200, 100, 50, static_cast<std::uint8_t>(i == 0 ? 1 : (i == 1 ? 2 : 255)) });
    return MakePng(4, 2, rgba);
}

class OglTexture : public GraphicsFixture {
protected:
    // The context chose at its start; a test may ask for the other storage.
    static void StoreAtOwnSize(bool own) { kernel_impl::COglTextureLoader::SetOwnSizeStorage(own); }

    // Skips a test that needs real image decoding while only the stand-in decoder is linked.
    bool DecoderMissing()
    {
        const std::vector<std::uint8_t> png = SmallPng();
        kernel_impl::DecodedImage image;
        return !kernel_impl::DecodeImage(png.data(), static_cast<std::uint32_t>(png.size()), image);
    }

    // Fills the whole storage of a texture made by CreateTexture with one word 0xAARRGGBB.
    static void Fill(const texture_handle& texture, std::uint32_t word)
    {
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < texture->GetWidth() * texture->GetHeight(); ++i)
            pixels[i] = word;
        texture->Unlock();
    }

    // Draws the texture over (0, 0)-(16, 16) and answers the pixel at (x, y).
    Rgba Show(const texture_handle& texture, int x = 8, int y = 8)
    {
        BeginBlack();
        gfx()->Render(MakeQuad(0, 0, 16, 16, k_white, texture));
        gfx()->EndScene();
        return Pixel(x, y);
    }
};

// At own size the storage is the picture; a context without textures of any size
// pads each side to a power of two.
TEST_F(OglTexture, StorageIsThePictureOrThePowersOfTwoAroundIt)
{
    const struct {
        bool own;
        int width, height, tex_width, tex_height, img_width, img_height;
    } cases[] = { { true, 100, 60, 100, 60, 100, 60 }, { true, 3, 5, 3, 5, 3, 5 }, { true, 1, 1, 1, 1, 1, 1 },
        { true, 0, 0, 1, 1, 0, 0 }, { true, -4, 3, 1, 3, 0, 3 }, { false, 100, 60, 128, 64, 100, 60 },
        { false, 1, 1, 1, 1, 1, 1 }, { false, 0, 0, 1, 1, 0, 0 }, { false, 256, 255, 256, 256, 256, 255 },
        { false, 513, 2, 1024, 2, 513, 2 }, { false, -4, 3, 1, 4, 0, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.own ? "own " : "padded ") + std::to_string(c.width) + "x"
            + std::to_string(c.height));
        StoreAtOwnSize(c.own);
        texture_handle texture = gfx()->CreateTexture(c.width, c.height);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), c.tex_width);
        EXPECT_EQ(texture->GetHeight(), c.tex_height);
        EXPECT_EQ(texture->GetImgWidth(), c.img_width);
        EXPECT_EQ(texture->GetImgHeight(), c.img_height);
        EXPECT_FALSE(texture->IsLoaded());
        const std::uint32_t* pixels = texture->Lock(true, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < c.tex_width * c.tex_height; ++i)
            ASSERT_EQ(pixels[i], 0u);
        texture->Unlock();
        EXPECT_FALSE(gfx()->CreateTexture(1 << 20, 4));
        EXPECT_TRUE(log.Contains("Error: texture too large", 2));
    }
}

TEST_F(OglTexture, LocksStayInsideTheStorage)
{
    texture_handle texture = gfx()->CreateTexture(100, 60);
    std::uint32_t* whole = texture->Lock(false, 0, 0, 0, 0);
    ASSERT_NE(whole, nullptr);
    texture->Unlock();
    EXPECT_EQ(texture->Lock(false, 3, 2, 4, 4), whole + 2 * texture->GetWidth() + 3);
    texture->Unlock();
    EXPECT_EQ(texture->Lock(false, 120, 0, 10, 1), nullptr);
    EXPECT_EQ(texture->Lock(false, -1, 0, 1, 1), nullptr);
    EXPECT_EQ(texture->Lock(false, 0, 60, 1, 5), nullptr);

    ASSERT_TRUE(gfx()->NameTexture(texture, "named"));
    EXPECT_EQ(texture->Lock(false, 0, 0, 0, 0), nullptr);
    EXPECT_NE(texture->Lock(true, 0, 0, 0, 0), nullptr);
    texture->Unlock();

    // Uploading frees the memory copy.
    texture->Precache();
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(texture->Lock(true, 0, 0, 0, 0), nullptr);
}

TEST_F(OglTexture, TransparencyMapsAnswerInsideThePictureOnly)
{
    texture_handle plain = gfx()->CreateTexture(4, 4);
    EXPECT_TRUE(plain->IsTransparent(1, 1));

    transparency_map map = CInplaceBitset::make_owned(2); // 16 bits for a 4 x 3 picture
    map->set(0);
    map->set(5); // (1, 1)
    const auto reader = std::make_shared<CountingReader>(std::vector<std::uint8_t> { 1, 2, 3 });
    texture_handle texture = gfx()->UseTexture(reader, { 4, 3 }, "mapped", map);
    EXPECT_EQ(texture->GetName(), "mapped");
    EXPECT_EQ(texture->GetHeight(), 3);
    EXPECT_TRUE(texture->IsTransparent(0, 0));
    EXPECT_TRUE(texture->IsTransparent(1, 1));
    EXPECT_FALSE(texture->IsTransparent(2, 1));
    EXPECT_FALSE(texture->IsTransparent(3, 2));
    EXPECT_TRUE(texture->IsTransparent(4, 0));
    EXPECT_TRUE(texture->IsTransparent(0, 3));
    EXPECT_TRUE(texture->IsTransparent(-1, 0));
    EXPECT_EQ(reader->reads, 0);
}

TEST_F(OglTexture, NamingOnlyOnce)
{
    texture_handle texture = gfx()->CreateTexture(2, 2);
    EXPECT_TRUE(gfx()->NameTexture(texture, "first"));
    EXPECT_FALSE(gfx()->NameTexture(texture, "second"));
    EXPECT_EQ(texture->GetName(), "first");
    EXPECT_FALSE(gfx()->NameTexture(texture_handle(new ForeignTexture), "x"));
    EXPECT_TRUE(log.Contains("Error: there is no valid texture object.", 2));
}

TEST_F(OglTexture, LazyLoadMisuseIsLogged)
{
    gfx()->LoadTexture(texture_handle());
    EXPECT_TRUE(log.Contains("Error: Attempt to load empty texture.", 2));
    gfx()->LoadTexture(texture_handle(new ForeignTexture));
    EXPECT_TRUE(log.Contains("Error: there is no valid texture object.", 2));
    texture_handle texture = gfx()->CreateTexture(2, 2);
    gfx()->LoadTexture(texture);
    EXPECT_TRUE(texture->IsLoaded());
    gfx()->LoadTexture(texture);
    EXPECT_TRUE(log.Contains("Error: texture is already loaded.", 2));
}

TEST_F(OglTexture, ReaderFailuresLeaveTheTextureUnloaded)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool exists;
        const char* message;
    } cases[] = {
        { "no file", {}, false, "Error: texture file not found -\"no file\"" },
        { "empty file", {}, true, "Error: texture file not found -\"empty file\"" },
        { "not an image", { 'n', 'o', 'p', 'e' }, true,
            "Error: texture \"not an image\" could not be loaded." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const auto reader = std::make_shared<CountingReader>(c.bytes, c.exists);
        texture_handle texture = gfx()->UseTexture(reader, { 8, 8 }, c.name, {});
        texture->Precache();
        EXPECT_FALSE(texture->IsLoaded());
        EXPECT_TRUE(log.Contains(c.message, 2));
        // Drawing draws untextured, without reading the file or logging again.
        const unsigned errors = log.GetCount(2);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(Show(texture).Near(FromWord(k_white)));
        EXPECT_EQ(reader->reads, 1);
        EXPECT_EQ(log.GetCount(2), errors);
    }

    EXPECT_FALSE(gfx()->LoadTexture("nope", 4, 0, "nope", -1));
}

TEST_F(OglTexture, DiscardOnlyWhatCanComeBack)
{
    texture_handle texture = gfx()->CreateTexture(2, 2);
    texture->Precache();
    texture->Discard(true);
    texture->Discard(false);
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_FALSE(texture->IsDelayedDiscard());
    EXPECT_FALSE(gfx()->HasDelayedDiscardTextures());
}

TEST_F(OglTexture, DelayedDiscardAndReloadThroughTheReader)
{
    if (DecoderMissing())
        GTEST_SKIP() << "no image decoder linked";
    const auto reader = std::make_shared<CountingReader>(SmallPng());
    texture_handle texture = gfx()->UseTexture(reader, { 4, 2 }, "small", {});
    EXPECT_EQ(reader->reads, 0);
    texture->Precache();
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(reader->reads, 1);

    gfx()->DiscardTexture(texture);
    EXPECT_TRUE(gfx()->HasDelayedDiscardTextures());
    EXPECT_TRUE(texture->IsDelayedDiscard());
    // Drawn before the cache gives it back: it stays.
    Show(texture);
    EXPECT_FALSE(texture->IsDelayedDiscard());

    texture->Discard(true);
    EXPECT_FALSE(texture->IsLoaded());
    // Between opaque texels only.
    const Rgba shown = Show(texture, 10, 12);
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(reader->reads, 2);
    EXPECT_TRUE(shown.Near({ 200, 100, 50, 255 }, 2)) << shown;
}

TEST_F(OglTexture, LoadedImagesCarryTheirMapAndSizes)
{
    if (DecoderMissing())
        GTEST_SKIP() << "no image decoder linked";
    const std::vector<std::uint8_t> png = SmallPng();
    texture_handle texture = gfx()->LoadTexture(
        reinterpret_cast<const char*>(png.data()), static_cast<std::uint32_t>(png.size()), 0, "loaded", 2);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(texture->GetName(), "loaded");
    EXPECT_EQ(texture->GetImgWidth(), 4);
    EXPECT_EQ(texture->GetImgHeight(), 2);
    // Alpha 1 is below the limit 2; alpha 2 is not.
    EXPECT_TRUE(texture->IsTransparent(0, 0));
    EXPECT_FALSE(texture->IsTransparent(1, 0));
    EXPECT_FALSE(texture->IsTransparent(3, 1));

    texture_handle no_map = gfx()->LoadTexture(reinterpret_cast<const char*>(png.data()),
        static_cast<std::uint32_t>(png.size()), texture_load_gray, "", -1);
    ASSERT_TRUE(no_map);
    EXPECT_TRUE(no_map->IsTransparent(1, 0));
    EXPECT_TRUE(no_map->IsGrayed());
}

// A decoded picture fills the top left of its storage with its colours, and a
// padded storage stays clear beyond it: linear sampling at the picture's edges reads it.
TEST_F(OglTexture, LoadedPicturesFillTheirStorageAndClearTheRest)
{
    if (DecoderMissing())
        GTEST_SKIP() << "no image decoder linked";
    const struct {
        bool own;
        int width, height, tex_width, tex_height;
    } cases[] = { { true, 3, 3, 3, 3 }, { true, 5, 1, 5, 1 }, { false, 3, 3, 4, 4 }, { false, 5, 1, 8, 1 },
        { false, 2, 3, 2, 4 }, { false, 4, 2, 4, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.own ? "own " : "padded ") + std::to_string(c.width) + "x"
            + std::to_string(c.height));
        StoreAtOwnSize(c.own);
        const auto word = [](int x, int y) {
            return 0x80000000u | (static_cast<std::uint32_t>(x * 40) << 16)
                | (static_cast<std::uint32_t>(y * 60) << 8) | static_cast<std::uint32_t>(x + y + 1);
        };
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t w = word(x, y);
                rgba.insert(rgba.end(),
                    { static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
                        static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 24) });
            }
        }
        const std::vector<std::uint8_t> png = MakePng(c.width, c.height, rgba);
        texture_handle texture = gfx()->LoadTexture(reinterpret_cast<const char*>(png.data()),
            static_cast<std::uint32_t>(png.size()), 0, "padded", -1);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), c.tex_width);
        EXPECT_EQ(texture->GetHeight(), c.tex_height);
        // The copy reads the GL storage back.
        texture_handle copy = gfx()->CopyTexture(texture, "copy");
        ASSERT_TRUE(copy);
        const std::uint32_t* pixels = copy->Lock(true, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < texture->GetHeight(); ++y) {
            for (int x = 0; x < texture->GetWidth(); ++x) {
                const std::uint32_t expected = x < c.width && y < c.height ? word(x, y) : 0u;
                ASSERT_EQ(pixels[y * texture->GetWidth() + x], expected) << x << ", " << y;
            }
        }
        copy->Unlock();
    }
}

// Words 0xAARRGGBB as the pixel they show opaque over anything.
Rgba Shown(std::uint32_t word)
{
    return { static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
        static_cast<int>(word & 0xFF), static_cast<int>(word >> 24) };
}

// At own size a texture's coordinates divide by sides that are no power of two:
// drawn one to one, each pixel shows its own texel, and such a quad is still drawn
// as one to one (in one run with a quad of the whole texture).
TEST_F(OglTexture, OwnSizeCoordinatesShowEachTexelOneToOne)
{
    const auto word = [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x * 19) << 16
            | static_cast<std::uint32_t>(y * 50) << 8 | static_cast<std::uint32_t>((x + y) * 7 + 3);
    };
    const struct {
        const char* name;
        int width, height;
        int left, top, right, bottom; // the texels shown
        float x, y; // where
    } cases[] = {
        { "a whole 3 x 5", 3, 5, 0, 0, 3, 5, 100, 100 },
        { "a cell of a 3 x 5", 3, 5, 1, 2, 3, 5, 37, 201 },
        { "one texel of a 3 x 5", 3, 5, 2, 4, 3, 5, 500, 3 },
        { "from 7 of 13, a coordinate that rounds", 13, 2, 7, 0, 13, 2, 200, 50 },
        { "from 3 of 37, another", 37, 1, 3, 0, 12, 1, 10, 700 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texture_handle texture = gfx()->CreateTexture(c.width, c.height);
        ASSERT_EQ(texture->GetWidth(), c.width);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                pixels[y * c.width + x] = word(x, y);
        }
        texture->Unlock();

        BeginBlack();
        const std::uint32_t calls = draw_calls();
        gfx()->Render(
            MakeQuad(0, 0, static_cast<float>(c.width), static_cast<float>(c.height), k_white, texture));
        Quad quad = MakeQuad(c.x, c.y, c.x + static_cast<float>(c.right - c.left),
            c.y + static_cast<float>(c.bottom - c.top), k_white, texture);
        const auto width = static_cast<float>(c.width);
        const auto height = static_cast<float>(c.height);
        quad.v[0].u = quad.v[3].u = static_cast<float>(c.left) / width;
        quad.v[1].u = quad.v[2].u = static_cast<float>(c.right) / width;
        quad.v[0].v = quad.v[1].v = static_cast<float>(c.top) / height;
        quad.v[2].v = quad.v[3].v = static_cast<float>(c.bottom) / height;
        gfx()->Render(quad);
        gfx()->EndScene();
        EXPECT_EQ(draw_calls() - calls, 1u);
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                const Rgba shown
                    = Pixel(static_cast<int>(c.x) + x - c.left, static_cast<int>(c.y) + y - c.top);
                ASSERT_EQ(shown, Shown(word(x, y))) << x << ", " << y;
            }
        }
    }
}

// Scaled with linear sampling, a texture's edges show their own texels: not the far
// edge (repeat wrapping) nor a transparent pad beyond the picture.
TEST_F(OglTexture, ScaledEdgesShowTheirOwnTexels)
{
    const std::uint32_t red = 0xFFFF0000u;
    const std::uint32_t green = 0xFF00FF00u;
    const std::uint32_t blue = 0xFF0000FFu;
    // 3 x 5: columns red, green, blue; or rows red, green, green, green, blue.
    const auto make = [&](bool columns) {
        texture_handle texture = gfx()->CreateTexture(3, 5);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        const int stride = texture->GetWidth();
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                const int at = columns ? x : (y == 0 ? 0 : (y == 4 ? 2 : 1));
                pixels[y * stride + x] = at == 0 ? red : (at == 1 ? green : blue);
            }
        }
        texture->Unlock();
        return texture;
    };
    const struct {
        const char* name;
        bool columns;
        bool own;
        int x, y; // in the texture drawn ten times its size at (100, 100)
        std::uint32_t expected;
    } cases[] = {
        { "left", true, true, 0, 25, red },
        { "right", true, true, 29, 25, blue },
        { "top", false, true, 15, 0, red },
        { "bottom", false, true, 15, 49, blue },
        { "left, padded", true, false, 0, 25, red },
        { "top, padded", false, false, 15, 0, red },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreAtOwnSize(c.own);
        const texture_handle texture = make(c.columns);
        BeginBlack();
        Quad quad = MakeQuad(100, 100, 130, 150, k_white, texture);
        for (Vertex& v : quad.v) {
            v.u *= 3.0f / static_cast<float>(texture->GetWidth());
            v.v *= 5.0f / static_cast<float>(texture->GetHeight());
        }
        gfx()->Render(quad);
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(100 + c.x, 100 + c.y).Near(Shown(c.expected), 1)) << Pixel(100 + c.x, 100 + c.y);
    }
}

TEST_F(OglTexture, GrayUsesWeightsOneThreeSix)
{
    const struct {
        const char* name;
        bool upload_first;
    } cases[] = { { "memory copy", false }, { "uploaded", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texture_handle texture = gfx()->CreateTexture(2, 2);
        Fill(texture, 0xFF0A141Eu); // red 10, green 20, blue 30
        if (c.upload_first)
            texture->Precache();
        texture_handle gray = gfx()->GrayTexture(texture, "gray");
        ASSERT_TRUE(gray);
        EXPECT_NE(gray.get(), texture.get());
        EXPECT_TRUE(gray->IsGrayed());
        EXPECT_FALSE(texture->IsGrayed());
        EXPECT_EQ(gray->GetName(), "gray");
        // (10 + 60 + 180) / 10 = 25.
        EXPECT_TRUE(Show(gray).Near({ 25, 25, 25, 255 })) << Show(gray);
        EXPECT_TRUE(Show(texture).Near({ 10, 20, 30, 255 })) << Show(texture);
        // Asking again under the same name gives the gray texture itself.
        EXPECT_EQ(gfx()->GrayTexture(gray, "gray").get(), gray.get());
    }
}

TEST_F(OglTexture, CopiesKeepThePixelsAndTakeTheName)
{
    texture_handle texture = gfx()->CreateTexture(3, 3);
    Fill(texture, 0xFF336699u);
    texture->Precache();
    texture_handle copy = gfx()->CopyTexture(texture, "copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "copy");
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetImgWidth(), 3);
    EXPECT_TRUE(Show(copy).Near({ 0x33, 0x66, 0x99, 255 })) << Show(copy);

    const auto reader = std::make_shared<CountingReader>(std::vector<std::uint8_t> {}, false);
    texture_handle unloaded = gfx()->UseTexture(reader, { 4, 4 }, "never", {});
    EXPECT_FALSE(gfx()->CopyTexture(unloaded, "x"));
    EXPECT_FALSE(gfx()->GrayTexture(unloaded, "x"));
    EXPECT_TRUE(log.Contains("Error: texture never grayed copy empty.", 2));
}

TEST_F(OglTexture, TheGraphicsSystemsEndUnloadsEveryTexture)
{
    texture_handle texture = gfx()->CreateTexture(2, 2);
    texture->Precache();
    target_handle target = gfx()->CreateTarget(8, 8, true, true);
    texture_handle part = target->GetTexture();
    EXPECT_TRUE(part->IsLoaded());
    DestroyGraphics();
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_FALSE(part->IsLoaded());
}

TEST_F(OglTexture, TargetsShareTheirReferencesWithTheirTexture)
{
    target_handle target = gfx()->CreateTarget(32, 16, false, false);
    ASSERT_TRUE(target);
    texture_handle part = target->GetTexture();
    target.reset();
    // The texture part keeps the target alive.
    EXPECT_TRUE(part->IsLoaded());
    EXPECT_EQ(part->GetWidth(), 32);
    EXPECT_EQ(part->GetImgHeight(), 16);
    EXPECT_EQ(part->Lock(true, 0, 0, 0, 0), nullptr);
    part->Discard(true);
    EXPECT_TRUE(part->IsLoaded());
}

} // namespace
} // namespace quarn::test
