/*
 * Checks the image decoders against pictures made in memory. Small writers built on libpng,
 * libjpeg and OpenJPEG encode known pixels, and the tests decode them through DecodeImage,
 * CPngDecoder::DecodeArgb or DecodeOutsideImagePixels and compare the result. Other helpers cut
 * these samples or rewrite the size in their headers, to show that broken input is refused with an
 * empty result. A recording log placed in the kernel slot shows whether a warning was given, and
 * an allocation watch bounds the largest block taken where the build supports it.
 */
#include "allocation_watch.h"
#include "graphics/impl/image_decoder.h"
#include "graphics/impl/png_decoder.h"
#include "pvr_test_files.h"
#include "quarn/kernel/image_pixels.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <string>
#include <vector>

namespace {

using quarn::kernel_impl::CPngDecoder;
using quarn::kernel_impl::DecodedImage;
using quarn::kernel_impl::DecodeImage;

using Bytes = std::vector<std::uint8_t>;

// An empty vector passes a size of 0 with a pointer that may be null.
bool Decode(const Bytes& bytes, DecodedImage& image)
{
    return DecodeImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()), image);
}

// Writers that make the samples with the same kits the decoder reads them with.

struct PngSample {
    // The defaults describe two RGBA pixels in one row, which need 8 bytes in rows.
    int width = 2;
    int height = 1;
    int color_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
    Bytes rows; // packed rows, each height-th of the bytes
    std::vector<png_color> palette;
    // One alpha for each palette entry from the first on. It may be shorter than the palette; the
    // entries left over are opaque.
    Bytes palette_alpha;
    bool gray_key = false; // a tRNS chunk that makes grey 200 transparent
    bool interlaced = false;
};

// The write callback of libpng. The pointer is the vector that WritePng registered, and libpng
// calls this many times for one picture, so the bytes are appended.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes WritePng(const PngSample& sample)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // By default libpng reports an error by jumping back to this point, so it must be set up
    // before the calls below. The block then frees both structures, fails the test and returns an
    // empty sample.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the sample";
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(sample.width), static_cast<png_uint_32>(sample.height),
        sample.bit_depth, sample.color_type, sample.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // png_write_info emits the palette and transparency chunks, so both have to be set before it,
    // and after the header.
    if (!sample.palette.empty())
        png_set_PLTE(png, info, sample.palette.data(), static_cast<int>(sample.palette.size()));
    if (!sample.palette_alpha.empty())
        png_set_tRNS(
            png, info, sample.palette_alpha.data(), static_cast<int>(sample.palette_alpha.size()), nullptr);
    png_color_16 key {};
    // Matches the second pixel of the grey samples { 7, 200 }, which therefore decodes with alpha
    // 0.
    key.gray = 200;
    if (sample.gray_key)
        png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    // Taken from the data, so that it holds for each depth: two pixels take 1 byte at one-bit grey
    // and 12 at 16-bit RGB. The height must not be 0, and the rows must all be of one length.
    const std::size_t stride = sample.rows.size() / static_cast<std::size_t>(sample.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < sample.height; ++y)
        rows.push_back(const_cast<png_bytep>(sample.rows.data() + stride * static_cast<std::size_t>(y)));
    // Takes whole rows even for an interlaced picture, and makes the seven passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes interleaved 8-bit pixels. The standard error manager of libjpeg ends the process on an
// error, so the arguments have to be valid: width x height x components bytes, and a colour space
// that fits the component count.
Bytes WriteJpeg(int width, int height, int components, J_COLOR_SPACE space, const Bytes& pixels)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates the buffer and replaces it as it grows, so the pointer and length are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // Stores the inks as given, without a conversion to YCCK.
    if (space == JCS_CMYK)
        jpeg_set_colorspace(&info, JCS_CMYK);
    // Comes after jpeg_set_defaults, which would otherwise put its own quality back.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    // libjpeg advances next_scanline with each row written, so it is both the loop's counter and
    // the index of the row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied before the buffer goes. It came from malloc inside libjpeg, hence free.
    Bytes out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

Bytes UniformPixels(int width, int height, std::initializer_list<std::uint8_t> pixel)
{
    Bytes out;
    for (int i = 0; i < width * height; ++i)
        out.insert(out.end(), pixel);
    return out;
}

// A growable memory file that OpenJPEG can seek in (the JP2 writer patches box lengths).
struct MemoryFile {
    Bytes bytes;
    // Each callback leaves this at or before the end of bytes, growing the vector when needed.
    std::size_t pos = 0;
};

// Overwrites what is already there and grows the file only past its end. With 100 bytes written
// and pos at 20, 4 new bytes replace 20 to 23 and the size stays 100, which is how a box length
// gets patched.
OPJ_SIZE_T WriteMemory(void* data, OPJ_SIZE_T count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    if (file->bytes.size() < file->pos + count)
        file->bytes.resize(file->pos + count);
    std::memcpy(file->bytes.data() + file->pos, data, count);
    file->pos += count;
    return count;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    // The count is signed and may move backwards, so the sum is made in the signed type. Skipping
    // past the end fills the gap with zeros.
    file->pos = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(file->pos) + count);
    if (file->bytes.size() < file->pos)
        file->bytes.resize(file->pos);
    return count;
}

OPJ_BOOL SeekMemory(OPJ_OFF_T pos, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    file->pos = static_cast<std::size_t>(pos);
    if (file->bytes.size() < file->pos)
        file->bytes.resize(file->pos);
    return OPJ_TRUE;
}

// Lossless JPEG 2000 of interleaved 8-bit pixels with 1, 3 or 4 components.
Bytes WriteJpeg2000(int width, int height, int components, const Bytes& pixels, OPJ_CODEC_FORMAT format)
{
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // Two resolutions halve the picture once, which suits samples as small as 8 x 6.
    parameters.numresolution = 2;
    parameters.tcp_numlayers = 1;
    // Rate 0 asks for no loss in the single layer, which the exact comparison of pixels depends
    // on.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    // The colour transform works on the first three components, so grey has to do without it.
    parameters.tcp_mct = components >= 3 ? 1 : 0;

    opj_image_cmptparm_t comps[4];
    // The zeros also make the samples unsigned and put the components at the origin.
    std::memset(comps, 0, sizeof(comps));
    for (int i = 0; i < components; ++i) {
        comps[i].dx = comps[i].dy = 1;
        comps[i].w = static_cast<OPJ_UINT32>(width);
        comps[i].h = static_cast<OPJ_UINT32>(height);
        comps[i].prec = 8;
    }
    opj_image_t* image = opj_image_create(
        static_cast<OPJ_UINT32>(components), comps, components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // opj_image_create sizes the components but not the picture itself, whose far corner has to be
    // set by hand.
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    // Marks the fourth component as opacity instead of one more colour.
    if (components == 4)
        image->comps[3].alpha = 1;
    // Splits the interleaved pixels into one plane for each component: with 3 components, pixel 2
    // finds its green at byte 2 * 3 + 1 = 7.
    for (int c = 0; c < components; ++c)
        for (int i = 0; i < width * height; ++i)
            image->comps[c].data[i] = pixels[static_cast<std::size_t>(i * components + c)];

    MemoryFile file;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // No free function is given, because the file is a local that this function owns.
    opj_stream_set_user_data(stream, &file, nullptr);
    opj_stream_set_write_function(stream, WriteMemory);
    opj_stream_set_skip_function(stream, SkipMemory);
    opj_stream_set_seek_function(stream, SeekMemory);
    // The steps depend on one another, so the chain stops at the first that fails. The three
    // objects are freed either way.
    const bool written = opj_setup_encoder(codec, &parameters, image)
        && opj_start_compress(codec, image, stream) && opj_encode(codec, stream)
        && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(written) << "OpenJPEG could not write the sample";
    return written ? file.bytes : Bytes {};
}

// Two-pixel samples of each PNG colour type and the RGBA bytes they decode to.
struct PngCase {
    const char* name;
    PngSample sample;
    Bytes expected;
};
std::vector<PngCase> PngColourCases()
{
    std::vector<PngCase> cases;
    {
        PngSample s;
        s.rows = { 10, 20, 30, 40, 250, 240, 230, 220 };
        cases.push_back({ "RGBA", s, s.rows });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_RGB;
        s.rows = { 10, 20, 30, 1, 2, 3 };
        cases.push_back({ "RGB", s, { 10, 20, 30, 255, 1, 2, 3, 255 } });
    }
    {
        PngSample s;
        // Grey is repeated in red, green and blue, and a picture without alpha comes out with 255.
        s.color_type = PNG_COLOR_TYPE_GRAY;
        s.rows = { 7, 200 };
        cases.push_back({ "grey", s, { 7, 7, 7, 255, 200, 200, 200, 255 } });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_GRAY;
        s.gray_key = true;
        s.rows = { 7, 200 };
        cases.push_back({ "grey with a transparent key", s, { 7, 7, 7, 255, 200, 200, 200, 0 } });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = { 7, 8, 9, 10 };
        cases.push_back({ "grey and alpha", s, { 7, 7, 7, 8, 9, 9, 9, 10 } });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_PALETTE;
        s.palette = { { 1, 2, 3 }, { 4, 5, 6 } };
        // Only entry 0 gets an alpha. The pixels use entry 1 first, so the opaque colour comes
        // before the one with 128.
        s.palette_alpha = { 128 };
        s.rows = { 1, 0 };
        cases.push_back({ "palette with alpha", s, { 4, 5, 6, 255, 1, 2, 3, 128 } });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_GRAY;
        s.bit_depth = 1;
        // One byte holds both pixels from its highest bit down: 1 becomes white, 0 black, and the
        // other six bits are padding.
        s.rows = { 0x80 };
        cases.push_back({ "one-bit grey", s, { 255, 255, 255, 255, 0, 0, 0, 255 } });
    }
    {
        PngSample s;
        s.color_type = PNG_COLOR_TYPE_RGB;
        s.bit_depth = 16;
        // Each sample is two bytes, high byte first: 0x1234 becomes 18, 0xFFFF 255 and 0x8000 128.
        s.rows = { 0x12, 0x34, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00 };
        cases.push_back({ "16-bit RGB", s, { 18, 255, 0, 255, 128, 0, 0, 255 } });
    }
    return cases;
}

TEST(ImageDecoder, PngColourTypesBecomeRgba)
{
    const std::vector<PngCase> cases = PngColourCases();
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        ASSERT_TRUE(Decode(WritePng(c.sample), image));
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.rgba, c.expected);
    }
}

// An interlaced 5 x 7 RGBA sample whose every byte differs from its neighbours.
PngSample InterlacedSample()
{
    PngSample s;
    s.width = 5;
    s.height = 7;
    // As 7 is odd, i * 7 + 3 takes 256 different values before it repeats in a byte, so the 140
    // bytes here all differ and a misplaced one shows.
    for (int i = 0; i < s.width * s.height * 4; ++i)
        s.rows.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    s.interlaced = true;
    return s;
}

TEST(ImageDecoder, InterlacedPngKeepsRowsFromTheTop)
{
    const PngSample s = InterlacedSample();
    DecodedImage image;
    ASSERT_TRUE(Decode(WritePng(s), image));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 7);
    EXPECT_EQ(image.rgba, s.rows);
}

// Textures decode straight into their storage: the same pixels as words
// 0xAARRGGBB, whatever the colour type or interlacing, and zeros around them.
TEST(ImageDecoder, PngInPlaceDecodingKeepsThePixelsAndClearsTheMargins)
{
    std::vector<PngCase> cases = PngColourCases();
    const PngSample interlaced = InterlacedSample();
    cases.push_back({ "interlaced RGBA", interlaced, interlaced.rows });
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = WritePng(c.sample);
        CPngDecoder::ArgbBlock block;
        // The callback turns a side of the picture into a side of the storage. Adding 3 makes the
        // stride and the row count larger than the picture: 2 x 1 pixels get 5 x 4 words, which
        // leaves margins to check.
        ASSERT_TRUE(CPngDecoder::DecodeArgb(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()), [](int side) { return side + 3; },
            block));
        ASSERT_EQ(block.width, c.sample.width);
        ASSERT_EQ(block.height, c.sample.height);
        ASSERT_EQ(block.stride, block.width + 3);
        ASSERT_EQ(block.rows, block.height + 3);
        for (int y = 0; y < block.rows; ++y) {
            for (int x = 0; x < block.stride; ++x) {
                std::uint32_t expected = 0;
                if (x < block.width && y < block.height) {
                    const std::uint8_t* p
                        = c.expected.data() + (static_cast<std::size_t>(y) * block.width + x) * 4;
                    // The expected bytes are in RGBA order and the word has alpha on top: 10, 20,
                    // 30, 40 become 0x280A141E.
                    expected = (static_cast<std::uint32_t>(p[3]) << 24)
                        | (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8)
                        | p[2];
                }
                ASSERT_EQ(block.words[static_cast<std::size_t>(y) * block.stride + x], expected)
                    << "at " << x << "," << y;
            }
        }
    }
    CPngDecoder::ArgbBlock broken;
    Bytes truncated = WritePng(interlaced);
    // The signature and header chunk take 33 bytes, so 40 leaves the size readable but no picture
    // data.
    truncated.resize(40);
    EXPECT_FALSE(CPngDecoder::DecodeArgb(
        truncated.data(), static_cast<std::uint32_t>(truncated.size()), [](int side) { return side; },
        broken));
    // After a refusal the block holds no storage, so a caller can tell by the pointer as well.
    EXPECT_EQ(broken.words, nullptr);
}

void ExpectAllNear(const DecodedImage& image, std::array<int, 4> expected, int tolerance)
{
    // Checked first, since the loop reads four bytes at a time. An ASSERT in this helper leaves
    // the helper alone; the test that called it goes on.
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(image.rgba[i + c], expected[c], tolerance) << "pixel " << i / 4 << " channel " << c;
}

TEST(ImageDecoder, JpegColourSpacesBecomeRgba)
{
    struct Case {
        const char* name;
        int components;
        J_COLOR_SPACE space;
        std::initializer_list<std::uint8_t> pixel;
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        { "RGB", 3, JCS_RGB, { 200, 100, 50 }, { 200, 100, 50, 255 } },
        { "grey", 1, JCS_GRAYSCALE, { 77 }, { 77, 77, 77, 255 } },
        // Written CMYK carries Adobe's marker, so the stored inks count as inverted (255 is no
        // ink): no cyan, full magenta, no yellow, no black is magenta.
        { "CMYK", 4, JCS_CMYK, { 255, 0, 255, 255 }, { 255, 0, 255, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        // 16 x 8 pixels of one colour fill whole 8 x 8 blocks, so there are no edges to blur and
        // the colour conversion is the main source of error.
        ASSERT_TRUE(Decode(WriteJpeg(16, 8, c.components, c.space, UniformPixels(16, 8, c.pixel)), image));
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 8);
        // JPEG is lossy even at quality 100, so each channel may be off by up to 3.
        ExpectAllNear(image, c.expected, 3);
    }
}

TEST(ImageDecoder, Jpeg2000IsLossless)
{
    struct Case {
        const char* name;
        int components;
        OPJ_CODEC_FORMAT format;
    };
    // Covers the JP2 container as well as the bare codestream, since both have to be recognised.
    const Case cases[] = {
        { "JP2 RGBA", 4, OPJ_CODEC_JP2 },
        { "JP2 RGB", 3, OPJ_CODEC_JP2 },
        { "codestream grey", 1, OPJ_CODEC_J2K },
        { "codestream RGB", 3, OPJ_CODEC_J2K },
    };
    const int width = 8;
    const int height = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pixels;
        Bytes expected;
        // The largest i is 47, so none of the four formulas overflows a byte: i * 5 ends at 235.
        for (int i = 0; i < width * height; ++i) {
            std::uint8_t rgba[4] = { static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(255 - i),
                static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(i * 2) };
            if (c.components == 1)
                rgba[1] = rgba[2] = rgba[0];
            if (c.components != 4)
                rgba[3] = 255;
            // The encoder gets as many channels as the case has, the expectation all four. For
            // RGB, pixel 10 goes in as 50, 245, 31 and has to come back as 50, 245, 31, 255.
            pixels.insert(pixels.end(), rgba, rgba + c.components);
            expected.insert(expected.end(), rgba, rgba + 4);
        }
        DecodedImage image;
        ASSERT_TRUE(Decode(WriteJpeg2000(width, height, c.components, pixels, c.format), image));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.rgba, expected);
    }
}

TEST(ImageDecoder, PvrContainersAreRecognised)
{
    // Both containers carry the four bytes of one uncompressed pixel, so the result equals the
    // payload and the test is about recognising the header.
    quarn::test::PvrV3Header header;
    header.format = quarn::test::PvrChannels("rgba", 8, 8, 8, 8);
    DecodedImage image;
    ASSERT_TRUE(Decode(quarn::test::PvrV3(header, { 1, 2, 3, 4 }), image));
    EXPECT_EQ(image.rgba, (Bytes { 1, 2, 3, 4 }));
    ASSERT_TRUE(Decode(quarn::test::PvrLegacy(0x12, 1, 1, { 5, 6, 7, 8 }), image));
    EXPECT_EQ(image.rgba, (Bytes { 5, 6, 7, 8 }));
}

// Valid samples of every kind, for the broken-input tests to cut and spoil.
struct Samples {
    Bytes png = WritePng([] {
        PngSample s;
        s.width = 16;
        s.height = 16;
        for (int i = 0; i < 16 * 16 * 4; ++i)
            s.rows.push_back(static_cast<std::uint8_t>(i * 13));
        return s;
    }());
    Bytes jpeg = WriteJpeg(16, 16, 3, JCS_RGB, UniformPixels(16, 16, { 10, 120, 230 }));
    Bytes jp2 = WriteJpeg2000(8, 8, 3, UniformPixels(8, 8, { 10, 120, 230 }), OPJ_CODEC_JP2);
    Bytes j2k = WriteJpeg2000(8, 8, 1, UniformPixels(8, 8, { 99 }), OPJ_CODEC_J2K);
    Bytes pvrtc
        = quarn::test::PvrLegacy(0x19 | 0x8000, 8, 8, quarn::test::UniformPvrtc(4, 0x1234567u, 0xFEDC1235u));
};

// A length beyond the data gives the whole sample instead of reading past its end.
Bytes Head(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

// The JPEG 2000 sample's size segment rewritten to a grid of width x height in
// square tiles of the given side.
Bytes ClaimTileGrid(Bytes bytes, std::uint32_t width, std::uint32_t height, std::uint32_t tile)
{
    const std::uint8_t soc_siz[] = { 0xFF, 0x4F, 0xFF, 0x51 };
    // Searched for because a JP2 file wraps the codestream in boxes, so it does not start at byte
    // 0.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(soc_siz), std::end(soc_siz));
    EXPECT_NE(at, bytes.end());
    // Skips the two markers (4 bytes), the segment's length (2) and its capabilities (2), to reach
    // the width.
    const std::size_t siz = static_cast<std::size_t>(at - bytes.begin()) + 8;
    // In the order of the segment: the grid's size, its offset, the tile's size and the tiles'
    // offset. The tile data are not touched, so the result is a header that claims more than the
    // file holds.
    const std::uint32_t fields[] = { width, height, 0, 0, tile, tile, 0, 0 };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Big-endian, highest byte first: 4096 becomes 00 00 10 00.
        for (int b = 0; b < 4; ++b)
            bytes[siz + 4 * i + static_cast<std::size_t>(b)]
                = static_cast<std::uint8_t>(fields[i] >> (24 - 8 * b));
    }
    return bytes;
}

TEST(ImageDecoder, BrokenInputsGiveFalse)
{
    const Samples samples;
    Bytes png_bad_crc = samples.png;
    // One flipped bit in the middle is enough, as each PNG chunk carries a checksum.
    png_bad_crc[png_bad_crc.size() / 2] ^= 0x40;
    PngSample wide;
    wide.color_type = PNG_COLOR_TYPE_GRAY;
    wide.width = 9000;
    // The sample is a valid picture of 9000 x 1, so its width is the one reason to refuse it.
    wide.rows.assign(9000, 1);
    Bytes jpeg_no_height = samples.jpeg;
    // The bound keeps i + 6, the second byte of the height, inside the data.
    for (std::size_t i = 0; i + 6 < jpeg_no_height.size(); ++i) {
        if (jpeg_no_height[i] == 0xFF && jpeg_no_height[i + 1] == 0xC0) { // frame header: height at +5
            jpeg_no_height[i + 5] = jpeg_no_height[i + 6] = 0;
            break;
        }
    }

    // most: the largest block decoding may allocate, when the sanitizer can tell (0: any).
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t most = 0;
    };
    // OpenJPEG sets up every tile the header announces before it decodes a byte.
    constexpr std::size_t k_header_only = 64 * 1024;
    // The cuts follow the formats: 8 bytes are the PNG signature, 33 add the header chunk, and 12
    // are the JP2 signature box. The column claims 524304 / 16 = 32769 tiles, the squares 256 x
    // 256 = 65536.
    const Case cases[] = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o' } },
        { "PNG signature only", Head(samples.png, 8) },
        { "PNG header only", Head(samples.png, 33) },
        { "PNG cut in its data", Head(samples.png, samples.png.size() / 2) },
        { "PNG with a spoilt byte", png_bad_crc },
        { "PNG wider than the limit", WritePng(wide) },
        { "JPEG start marker only", Head(samples.jpeg, 3) },
        { "JPEG frame of height 0", jpeg_no_height },
        { "JPEG cut in its data", Head(samples.jpeg, samples.jpeg.size() / 2) },
        { "JPEG wider than the limit", WriteJpeg(9000, 8, 1, JCS_GRAYSCALE, Bytes(9000 * 8, 1)) },
        { "JP2 signature only", Head(samples.jp2, 12) },
        { "JP2 cut in its data", Head(samples.jp2, samples.jp2.size() / 2) },
        { "codestream cut in its data", Head(samples.j2k, samples.j2k.size() / 2) },
        { "PVR cut in its data", Head(samples.pvrtc, samples.pvrtc.size() - 1) },
        { "codestream of a column of tiles", ClaimTileGrid(samples.j2k, 16, 524304, 16), k_header_only },
        { "codestream of a square of tiles", ClaimTileGrid(samples.j2k, 4096, 4096, 16), k_header_only },
        { "JP2 of a square of tiles", ClaimTileGrid(samples.jp2, 4096, 4096, 16), k_header_only },
    };

    quarn::test::RecordingLog log;
    // The decoder reports through the kernel's log slot. The log is declared before the slot that
    // points at it, and so outlives it.
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> slot(quarn::kernel::log, &log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        DecodedImage image;
        // Set up right before the call, after the samples were built, so that their memory does
        // not count.
        quarn::test::AllocationWatch watch;
        EXPECT_FALSE(Decode(c.bytes, image));
        if (c.most && quarn::test::AllocationWatch::supported()) {
            EXPECT_LT(watch.largest(), c.most);
        }
        // A refusal leaves no pixels and no size behind, even where the header had already been
        // read.
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(log.Contains("Image decoder", 3)) << "no warning says why";
    }
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(nullptr, 16, image));
    // As many tiles as a picture of the largest size has in tiles of 256 x 256 are
    // left to OpenJPEG.
    log.Clear();
    // This claims 32 x 32 = 1024 tiles. The result is ignored, because the data do not match the
    // claim; what matters is that the tile count is not the complaint.
    Decode(ClaimTileGrid(samples.j2k, 1024, 1024, 32), image);
    EXPECT_FALSE(log.Contains("too many tiles"));
}

// A picture's size as its header claims it: PNG's header chunk, JPEG's frame.
Bytes Claiming(Bytes bytes, std::uint32_t width, std::uint32_t height)
{
    // Writes the value big-endian in count bytes: 8192 in four is 00 00 20 00, and 65 in two is 00
    // 41.
    const auto put = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + static_cast<std::size_t>(i)]
                = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
    };
    // The width follows the signature (8 bytes) and the chunk's length and type (4 each), hence
    // 16. The chunk's checksum is left as it was, so a refusal that names the size shows that the
    // size is judged before it.
    if (bytes.size() > 24 && bytes[1] == 'P') {
        put(16, width, 4);
        put(20, height, 4);
        return bytes;
    }
    // Starts after the two bytes of the start marker. In the frame header the height comes before
    // the width. Data without such a frame are returned unchanged.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            put(i + 5, height, 2);
            put(i + 7, width, 2);
            break;
        }
    }
    return bytes;
}

// A downloaded picture is bounded in pixels by its header before a byte is
// decoded (a small file of 8192 x 8192 pixels took a minute and a gigabyte),
// and its refusal is told to the caller, never logged: it runs off the main thread.
TEST(ImageDecoder, OutsidePicturesAreBoundedBeforeTheyAreDecoded)
{
    const Samples samples;
    constexpr std::uint64_t k_cap = 64 * 64;
    // The bound is 4096 pixels: the 16 x 16 samples have 256, and 65 x 64 = 4160 is just over.
    // JPEG 2000 and PVR, which DecodeImage accepts, are refused here whatever their size.
    const struct {
        const char* name;
        Bytes bytes;
        bool decoded;
        const char* reason;
    } cases[] = {
        { "a PNG within the bound", samples.png, true, "" },
        { "a JPEG within the bound", samples.jpeg, true, "" },
        { "a PNG of 8192 x 8192", Claiming(samples.png, 8192, 8192), false,
            "8192x8192 pixels, more than the 4096 allowed" },
        { "a JPEG of 65 x 64", Claiming(samples.jpeg, 65, 64), false,
            "65x64 pixels, more than the 4096 allowed" },
        { "a PNG of no pixels", Claiming(samples.png, 0, 16), false, "0x16 pixels" },
        { "JPEG 2000", samples.jp2, false, "not a PNG or JPEG picture" },
        { "PVR", samples.pvrtc, false, "not a PNG or JPEG picture" },
        { "a PNG cut in its data", Head(samples.png, samples.png.size() / 2), false, "PNG data refused" },
        { "a JPEG without a frame", Head(samples.jpeg, 20), false, "not a PNG or JPEG picture" },
        { "text", { 'h', 'i' }, false, "not a PNG or JPEG picture" },
    };
    quarn::test::RecordingLog log;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> slot(quarn::kernel::log, &log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        quarn::ImagePixels pixels;
        std::string reason;
        quarn::test::AllocationWatch watch;
        EXPECT_EQ(quarn::DecodeOutsideImagePixels(
                      c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), k_cap, pixels, reason),
            c.decoded);
        if (quarn::test::AllocationWatch::supported()) {
            // The pixels of 8192 x 8192 at four bytes each would take 256 MiB, so a buffer made
            // from the claimed size would break this limit.
            EXPECT_LT(watch.largest(), 1024u * 1024u);
        }
        EXPECT_EQ(static_cast<bool>(pixels.argb), c.decoded);
        // An empty expected reason is found in any string, so the two decoded cases put no demand
        // on the text.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_FALSE(log.Contains("Image decoder", 3)) << "nothing logged";
    }
}

// Every cut and many spoilt bytes of valid samples: the decoder may accept or refuse them,
// but never reads outside the data (the sanitizer build checks) and never answers a size
// that does not match its pixels.
TEST(ImageDecoder, CutAndSpoiltSamplesAreHandledSafely)
{
    const Samples samples;
    for (const Bytes* sample : { &samples.png, &samples.jpeg, &samples.jp2, &samples.j2k, &samples.pvrtc }) {
        ASSERT_FALSE(sample->empty());
        // Shared by all the attempts on one sample. It starts out filled by the whole picture, so
        // a refused attempt must also clear what an earlier one left.
        DecodedImage image;
        ASSERT_TRUE(Decode(*sample, image));
        // Tries about a hundred places whatever the size: 1000 bytes give a step of 10, and below
        // 194 bytes the step is 1.
        const std::size_t step = std::max<std::size_t>(1, sample->size() / 97);
        for (std::size_t length = 0; length < sample->size(); length += step) {
            const bool ok = Decode(Head(*sample, length), image);
            ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
            // Success and pixels go together: true with no pixels fails here, and so does false
            // with pixels left over.
            ASSERT_EQ(ok, !image.rgba.empty());
        }
        for (std::size_t at = 0; at < sample->size(); at += step) {
            Bytes spoilt = *sample;
            // The mask is not zero, so the byte is sure to change, whatever it was.
            spoilt[at] ^= 0xA5;
            const bool ok = Decode(spoilt, image);
            ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
            ASSERT_EQ(ok, !image.rgba.empty());
        }
    }
}

} // namespace
