#include "pvrtc_decoder.h"

#include <algorithm>
#include <new>
#include <vector>

namespace quarn::kernel_impl {

namespace {

// Modulation weights in eighths: standard blending, and the punch-through table whose value 2
// also makes the pixel fully transparent.
const int k_standard_weights[4] = { 0, 3, 5, 8 };
const int k_punch_weights[4] = { 0, 4, 4, 8 };

// One decoded word: its modulation bits, its mode flag and its two colours as 5-bit red,
// green, blue and 4-bit alpha.
struct Word {
    std::uint32_t modulation = 0;
    bool mode = false;
    std::uint8_t a[4] = {};
    std::uint8_t b[4] = {};
};

std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Narrow channels are widened to 5 bits by repeating their top bits.
std::uint8_t Widen3(std::uint32_t c)
{
    return static_cast<std::uint8_t>((c << 2) | (c >> 1));
}

std::uint8_t Widen4(std::uint32_t c)
{
    return static_cast<std::uint8_t>((c << 1) | (c >> 3));
}

// Colour A: the upper half of the colour word without its lowest bit (the mode flag).
// Opaque (top bit set): red 5, green 5, blue 4 bits; else alpha 3, red 4, green 4, blue 3.
void UnpackColourA(std::uint32_t bits, std::uint8_t* colour)
{
    if (bits & 0x8000u) {
        colour[0] = static_cast<std::uint8_t>((bits >> 10) & 31u);
        colour[1] = static_cast<std::uint8_t>((bits >> 5) & 31u);
        colour[2] = Widen4((bits >> 1) & 15u);
        colour[3] = 15;
    } else {
        colour[0] = Widen4((bits >> 8) & 15u);
        colour[1] = Widen4((bits >> 4) & 15u);
        colour[2] = Widen3((bits >> 1) & 7u);
        colour[3] = static_cast<std::uint8_t>(((bits >> 12) & 7u) << 1);
    }
}

// Colour B: opaque red, green, blue 5 bits each; else alpha 3, red, green, blue 4 bits each.
void UnpackColourB(std::uint32_t bits, std::uint8_t* colour)
{
    if (bits & 0x8000u) {
        colour[0] = static_cast<std::uint8_t>((bits >> 10) & 31u);
        colour[1] = static_cast<std::uint8_t>((bits >> 5) & 31u);
        colour[2] = static_cast<std::uint8_t>(bits & 31u);
        colour[3] = 15;
    } else {
        colour[0] = Widen4((bits >> 8) & 15u);
        colour[1] = Widen4((bits >> 4) & 15u);
        colour[2] = Widen4(bits & 15u);
        colour[3] = static_cast<std::uint8_t>(((bits >> 12) & 7u) << 1);
    }
}

class WordGrid {
public:
    WordGrid(bool two_bpp, int columns, int rows)
        : _two_bpp(two_bpp)
        , _columns(columns)
        , _rows(rows)
    {
        _block_width = two_bpp ? 8 : 4;
        _full_width = columns * _block_width;
        _full_height = rows * 4;
    }

    bool Load(const std::uint8_t* data)
    {
        try {
            _words.resize(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows));
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int y = 0; y < _rows; ++y) {
            for (int x = 0; x < _columns; ++x) {
                const std::uint32_t index
                    = CPvrtcDecoder::MortonIndex(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                        static_cast<std::uint32_t>(_columns), static_cast<std::uint32_t>(_rows));
                const std::uint8_t* bytes = data + static_cast<std::size_t>(index) * 8u;
                const std::uint32_t colours = ReadLe32(bytes + 4);
                Word& word = _words[static_cast<std::size_t>(y) * _columns + x];
                word.modulation = ReadLe32(bytes);
                word.mode = (colours & 1u) != 0;
                UnpackColourA(colours & 0xFFFFu, word.a);
                UnpackColourB(colours >> 16, word.b);
            }
        }
        return true;
    }

    // Pixel (x, y) of the full grid picture; outputs the colours of images A and B as bytes,
    // the weight of B in eighths and whether the pixel is punched through.
    void Sample(int x, int y, int* colour_a, int* colour_b, int* weight, bool* punch) const
    {
        Upscale(x, y, colour_a, colour_b);
        *punch = false;
        *weight = _two_bpp ? Weight2(x, y, punch) : Weight4(x, y, punch);
    }

private:
    const Word& WordAt(int column, int row) const
    {
        column = (column % _columns + _columns) % _columns;
        row = (row % _rows + _rows) % _rows;
        return _words[static_cast<std::size_t>(row) * _columns + column];
    }

    // Each word's colours sit at the centre of its block; a pixel blends the four nearest,
    // wrapping around the picture's edges.
    void Upscale(int x, int y, int* colour_a, int* colour_b) const
    {
        const int half = _block_width / 2;
        const int sx = x + _full_width - half;
        const int sy = y + _full_height - 2;
        const int column = sx / _block_width;
        const int row = sy / 4;
        const int fx = sx % _block_width;
        const int fy = sy % 4;
        const Word& p = WordAt(column, row);
        const Word& q = WordAt(column + 1, row);
        const Word& r = WordAt(column, row + 1);
        const Word& s = WordAt(column + 1, row + 1);
        const int wp = (_block_width - fx) * (4 - fy);
        const int wq = fx * (4 - fy);
        const int wr = (_block_width - fx) * fy;
        const int ws = fx * fy;
        for (int c = 0; c < 4; ++c) {
            const int sum_a = p.a[c] * wp + q.a[c] * wq + r.a[c] * wr + s.a[c] * ws;
            const int sum_b = p.b[c] * wp + q.b[c] * wq + r.b[c] * wr + s.b[c] * ws;
            colour_a[c] = ToByte(sum_a, c == 3);
            colour_b[c] = ToByte(sum_b, c == 3);
        }
    }

    // The sums carry 4 fraction bits at 4 bpp and 5 at 2 bpp over 5-bit colour and 4-bit alpha.
    int ToByte(int sum, bool alpha) const
    {
        if (!_two_bpp)
            return alpha ? sum + sum / 16 : sum / 2 + sum / 64;
        return alpha ? sum / 2 + sum / 32 : sum / 4 + sum / 128;
    }

    int Weight4(int x, int y, bool* punch) const
    {
        const Word& word = WordAt(x / 4, y / 4);
        const unsigned shift = static_cast<unsigned>(2 * ((y % 4) * 4 + x % 4));
        const std::uint32_t bits = (word.modulation >> shift) & 3u;
        if (!word.mode)
            return k_standard_weights[bits];
        *punch = bits == 2;
        return k_punch_weights[bits];
    }

    // 2 bpp: one bit per pixel, or (mode set) two bits for the pixels of a checkerboard whose
    // others are interpolated from their neighbours.
    int Weight2(int x, int y, bool* punch) const
    {
        const Word& word = WordAt(x / 8, y / 4);
        if (!word.mode || ((x + y) & 1) == 0)
            return StoredWeight2(x, y, punch);
        bool ignored = false;
        if (!(word.modulation & 1u)) {
            return (StoredWeight2(x - 1, y, &ignored) + StoredWeight2(x + 1, y, &ignored)
                       + StoredWeight2(x, y - 1, &ignored) + StoredWeight2(x, y + 1, &ignored) + 2)
                / 4;
        }
        if (word.modulation & (1u << 20))
            return (StoredWeight2(x, y - 1, &ignored) + StoredWeight2(x, y + 1, &ignored) + 1) / 2;
        return (StoredWeight2(x - 1, y, &ignored) + StoredWeight2(x + 1, y, &ignored) + 1) / 2;
    }

    // The weight of a pixel that carries its own bits (any pixel of a one-bit word, the
    // checkerboard pixels of an interpolated one); coordinates wrap.
    int StoredWeight2(int x, int y, bool* punch) const
    {
        x = (x % _full_width + _full_width) % _full_width;
        y = (y % _full_height + _full_height) % _full_height;
        const Word& word = WordAt(x / 8, y / 4);
        const int px = x % 8;
        const int py = y % 4;
        if (!word.mode)
            return ((word.modulation >> (py * 8 + px)) & 1u) ? 8 : 0;
        const int slot = py * 4 + px / 2;
        std::uint32_t bits = (word.modulation >> (2 * slot)) & 3u;
        // Bit 0 (and, in the horizontal or vertical variant, bit 20) are flags: the pixels that
        // lost a bit to them have one bit, which counts as 0 or 3.
        if (slot == 0)
            bits = (word.modulation & 2u) ? 3u : 0u;
        else if (slot == 10 && (word.modulation & 1u))
            bits = (word.modulation & (1u << 21)) ? 3u : 0u;
        *punch = bits == 2;
        return k_punch_weights[bits];
    }

    bool _two_bpp;
    int _columns;
    int _rows;
    int _block_width;
    int _full_width;
    int _full_height;
    std::vector<Word> _words;
};

void GridSize(int width, int height, bool two_bpp, int* columns, int* rows)
{
    *columns = two_bpp ? std::max(width, 16) / 8 : std::max(width, 8) / 4;
    *rows = std::max(height, 8) / 4;
}

} // namespace

std::uint64_t CPvrtcDecoder::DataSize(int width, int height, bool two_bpp)
{
    int columns = 0;
    int rows = 0;
    GridSize(width, height, two_bpp, &columns, &rows);
    return static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) * 8u;
}

std::uint32_t CPvrtcDecoder::MortonIndex(
    std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t smaller = std::min(width, height);
    std::uint32_t index = 0;
    unsigned shift = 0;
    for (std::uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    const std::uint32_t rest = (width >= height ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

bool CPvrtcDecoder::Decode(const std::uint8_t* words, std::uint64_t size, int width, int height, bool two_bpp,
    bool opaque, DecodedImage& out)
{
    out = DecodedImage {};
    if (!words || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > k_max_decoded_image_side
        || height > k_max_decoded_image_side || size < DataSize(width, height, two_bpp))
        return false;

    int columns = 0;
    int rows = 0;
    GridSize(width, height, two_bpp, &columns, &rows);
    WordGrid grid(two_bpp, columns, rows);
    if (!grid.Load(words) || !PrepareDecodedImage(width, height, out))
        return false;

    // A texture smaller than the grid shows the grid's top left corner.
    std::uint8_t* pixel = out.rgba.data();
    int colour_a[4];
    int colour_b[4];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, pixel += 4) {
            int weight = 0;
            bool punch = false;
            grid.Sample(x, y, colour_a, colour_b, &weight, &punch);
            for (int c = 0; c < 4; ++c)
                pixel[c] = static_cast<std::uint8_t>((colour_a[c] * (8 - weight) + colour_b[c] * weight) / 8);
            if (punch)
                pixel[3] = 0;
            if (opaque)
                pixel[3] = 255;
        }
    }
    return true;
}

} // namespace quarn::kernel_impl
