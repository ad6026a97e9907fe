#include "jpeg2000_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <openjpeg.h>

namespace quarn::kernel_impl {

namespace {

struct MemoryStream {
    const std::uint8_t* data;
    OPJ_UINT64 size;
    OPJ_UINT64 pos;
};

OPJ_SIZE_T ReadStream(void* target, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    const OPJ_UINT64 left = stream->size - stream->pos;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const OPJ_SIZE_T n = static_cast<OPJ_SIZE_T>(std::min<OPJ_UINT64>(count, left));
    std::memcpy(target, stream->data + stream->pos, n);
    stream->pos += n;
    return n;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    const OPJ_OFF_T target = static_cast<OPJ_OFF_T>(stream->pos) + count;
    if (target < 0 || static_cast<OPJ_UINT64>(target) > stream->size)
        return -1;
    stream->pos = static_cast<OPJ_UINT64>(target);
    return count;
}

OPJ_BOOL SeekStream(OPJ_OFF_T pos, void* user)
{
    auto* stream = static_cast<MemoryStream*>(user);
    if (pos < 0 || static_cast<OPJ_UINT64>(pos) > stream->size)
        return OPJ_FALSE;
    stream->pos = static_cast<OPJ_UINT64>(pos);
    return OPJ_TRUE;
}

struct ErrorText {
    char text[160];
};

void OnOpjError(const char* message, void* user)
{
    auto* error = static_cast<ErrorText*>(user);
    if (error->text[0] || !message)
        return; // the first error is the cause
    std::snprintf(error->text, sizeof(error->text), "%s", message);
    const std::size_t length = std::strlen(error->text);
    if (length && error->text[length - 1] == '\n')
        error->text[length - 1] = '\0';
}

void OnOpjMessage(const char*, void*)
{
}

// Releases what OpenJPEG handed out, whichever stage failed.
struct OpjSession {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;

    ~OpjSession()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

// One component's sample at picture pixel (x, y), scaled to 0..255.
class ComponentReader {
public:
    ComponentReader() = default;
    explicit ComponentReader(const opj_image_comp_t& comp)
        : _comp(&comp)
    {
        _offset = comp.sgnd ? (std::int64_t { 1 } << (comp.prec - 1)) : 0;
        _max = (std::int64_t { 1 } << comp.prec) - 1;
    }

    std::uint8_t At(int x, int y) const
    {
        const OPJ_UINT32 cx = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(x) / _comp->dx, _comp->w - 1);
        const OPJ_UINT32 cy = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(y) / _comp->dy, _comp->h - 1);
        std::int64_t value = _comp->data[static_cast<std::size_t>(cy) * _comp->w + cx] + _offset;
        value = std::clamp<std::int64_t>(value, 0, _max);
        if (_comp->prec > 8)
            return static_cast<std::uint8_t>(value >> (_comp->prec - 8));
        return static_cast<std::uint8_t>((value * 255 + _max / 2) / _max);
    }

private:
    const opj_image_comp_t* _comp = nullptr;
    std::int64_t _offset = 0;
    std::int64_t _max = 1;
};

std::uint8_t ClampByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

bool ComponentsUsable(const opj_image_t& image)
{
    if (image.numcomps < 1 || !image.comps)
        return false;
    const OPJ_UINT32 used = std::min<OPJ_UINT32>(image.numcomps, 4);
    for (OPJ_UINT32 i = 0; i < used; ++i) {
        const opj_image_comp_t& comp = image.comps[i];
        if (comp.prec < 1 || comp.prec > 16 || comp.dx < 1 || comp.dy < 1)
            return false;
    }
    return true;
}

bool Convert(const opj_image_t& image, DecodedImage& out)
{
    const OPJ_UINT32 used = std::min<OPJ_UINT32>(image.numcomps, 4);
    for (OPJ_UINT32 i = 0; i < used; ++i) {
        const opj_image_comp_t& comp = image.comps[i];
        if (!comp.data || comp.w == 0 || comp.h == 0)
            return false;
    }
    const bool sycc = image.color_space == OPJ_CLRSPC_SYCC && used >= 3;
    ComponentReader readers[4];
    for (OPJ_UINT32 i = 0; i < used; ++i)
        readers[i] = ComponentReader(image.comps[i]);

    std::uint8_t* pixel = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, pixel += 4) {
            const std::uint8_t c0 = readers[0].At(x, y);
            if (used < 3) {
                pixel[0] = pixel[1] = pixel[2] = c0;
                pixel[3] = used == 2 ? readers[1].At(x, y) : 255;
                continue;
            }
            const std::uint8_t c1 = readers[1].At(x, y);
            const std::uint8_t c2 = readers[2].At(x, y);
            if (sycc) {
                const float luma = c0;
                const float cb = c1 - 128.0f;
                const float cr = c2 - 128.0f;
                pixel[0] = ClampByte(luma + 1.402f * cr);
                pixel[1] = ClampByte(luma - 0.344136f * cb - 0.714136f * cr);
                pixel[2] = ClampByte(luma + 1.772f * cb);
            } else {
                pixel[0] = c0;
                pixel[1] = c1;
                pixel[2] = c2;
            }
            pixel[3] = used == 4 ? readers[3].At(x, y) : 255;
        }
    }
    return true;
}

std::uint32_t ReadBe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Where the codestream begins: at 0 for a bare one, inside the first contiguous-
// codestream box ("jp2c") of a JP2 file; size when there is none.
std::size_t CodestreamStart(const std::uint8_t* data, std::size_t size, CJpeg2000Decoder::Container container)
{
    if (container == CJpeg2000Decoder::Container::codestream)
        return 0;
    std::size_t at = 0;
    while (size - at >= 8) {
        std::uint64_t length = ReadBe32(data + at);
        std::size_t header = 8;
        if (length == 1) {
            if (size - at < 16)
                break;
            length = std::uint64_t(ReadBe32(data + at + 8)) << 32 | ReadBe32(data + at + 12);
            header = 16;
        } else if (length == 0) {
            length = size - at; // the last box runs to the end
        }
        if (std::memcmp(data + at + 4, "jp2c", 4) == 0)
            return at + header;
        if (length < header || length > size - at)
            break;
        at += static_cast<std::size_t>(length);
    }
    return size;
}

// OpenJPEG sets up every tile and tile-component the main header announces before
// it decodes a byte, a few kilobytes each, so a file of a hundred bytes could make
// it spend hundreds of megabytes and seconds. Our pictures need far fewer: one of
// the largest size in tiles of 256 x 256 has 1024 tiles, of four components.
constexpr std::uint64_t k_max_tiles = 1024;
constexpr std::uint64_t k_max_tile_components = k_max_tiles * 4;

// False when the codestream's size segment announces more tiles or
// tile-components than that; true when there is none to read (OpenJPEG then
// finds the fault).
bool TileGridAcceptable(const std::uint8_t* data, std::size_t size, CJpeg2000Decoder::Container container)
{
    // SOC, SIZ marker and length, capabilities, then the grid: image end and
    // offset, tile size and offset (4 bytes each), and the component count.
    const std::size_t start = CodestreamStart(data, size, container);
    if (size - start < 42 || ReadBe32(data + start) >> 16 != 0xFF4Fu
        || (ReadBe32(data + start) & 0xFFFFu) != 0xFF51u)
        return true;
    const std::uint8_t* siz = data + start + 8;
    const std::uint64_t width = ReadBe32(siz);
    const std::uint64_t height = ReadBe32(siz + 4);
    const std::uint64_t tile_width = ReadBe32(siz + 16);
    const std::uint64_t tile_height = ReadBe32(siz + 20);
    const std::uint64_t tile_x = ReadBe32(siz + 24);
    const std::uint64_t tile_y = ReadBe32(siz + 28);
    const std::uint64_t components = std::uint64_t(siz[32]) << 8 | siz[33];
    if (tile_width == 0 || tile_height == 0 || width <= tile_x || height <= tile_y)
        return true;
    const std::uint64_t columns = (width - tile_x + tile_width - 1) / tile_width;
    const std::uint64_t rows = (height - tile_y + tile_height - 1) / tile_height;
    // Columns and rows are below 2^32; the tile count is checked before it is multiplied again.
    const std::uint64_t tiles = columns * rows;
    return tiles <= k_max_tiles && tiles * std::max<std::uint64_t>(components, 1) <= k_max_tile_components;
}

} // namespace

bool CJpeg2000Decoder::Decode(
    const std::uint8_t* data, std::uint32_t size, Container container, DecodedImage& out)
{
    if (!TileGridAcceptable(data, size, container)) {
        ReportImageDecodeFailure("JPEG 2000", "too many tiles");
        return false;
    }
    MemoryStream memory { data, size, 0 };
    ErrorText error {};
    OpjSession session;

    session.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    session.codec = opj_create_decompress(container == Container::jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!session.stream || !session.codec) {
        ReportImageDecodeFailure("JPEG 2000", "decoder unavailable");
        return false;
    }
    opj_stream_set_user_data(session.stream, &memory, nullptr);
    opj_stream_set_user_data_length(session.stream, size);
    opj_stream_set_read_function(session.stream, ReadStream);
    opj_stream_set_skip_function(session.stream, SkipStream);
    opj_stream_set_seek_function(session.stream, SeekStream);
    opj_set_error_handler(session.codec, OnOpjError, &error);
    opj_set_warning_handler(session.codec, OnOpjMessage, nullptr);
    opj_set_info_handler(session.codec, OnOpjMessage, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(session.codec, &parameters)
        || !opj_read_header(session.stream, session.codec, &session.image) || !session.image) {
        ReportImageDecodeFailure("JPEG 2000", error.text[0] ? error.text : "no picture header");
        return false;
    }

    const opj_image_t& header = *session.image;
    if (header.x1 <= header.x0 || header.y1 <= header.y0
        || header.x1 - header.x0 > static_cast<OPJ_UINT32>(k_max_decoded_image_side)
        || header.y1 - header.y0 > static_cast<OPJ_UINT32>(k_max_decoded_image_side)) {
        ReportImageDecodeFailure("JPEG 2000", "picture size out of range");
        return false;
    }
    if (!ComponentsUsable(header)) {
        ReportImageDecodeFailure("JPEG 2000", "unsupported components");
        return false;
    }
    if (header.color_space == OPJ_CLRSPC_CMYK || header.color_space == OPJ_CLRSPC_EYCC) {
        ReportImageDecodeFailure("JPEG 2000", "unsupported colour space");
        return false;
    }

    if (!opj_decode(session.codec, session.stream, session.image)
        || !opj_end_decompress(session.codec, session.stream)) {
        ReportImageDecodeFailure("JPEG 2000", error.text[0] ? error.text : "broken codestream");
        return false;
    }

    // Decoding may apply a palette or channel definitions and so change the components.
    const opj_image_t& image = *session.image;
    if (!ComponentsUsable(image)
        || !PrepareDecodedImage(
            static_cast<int>(image.x1 - image.x0), static_cast<int>(image.y1 - image.y0), out)
        || !Convert(image, out)) {
        out = DecodedImage {};
        ReportImageDecodeFailure("JPEG 2000", "decoded components unusable");
        return false;
    }
    return true;
}

} // namespace quarn::kernel_impl
