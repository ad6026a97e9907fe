/*
 * Finds which parts of the screen differ from the last picture kept, by comparing one running hash
 * per tile. A frame starts with Begin, feeds its draws through Add in drawing order, and then asks
 * for the changed area as one box or several. Keep comes last: it swaps the frame's hashes into
 * the kept set, after which Begin must run before tiles are added or compared again. While nothing
 * is kept, all tiles count as changed.
 */
#include "graphics/impl/ogl_damage.h"

#include <algorithm>
#include <cstdint>

namespace quarn::kernel_impl {

namespace {

// The old value is shifted and added in before the multiply, so it affects the result along with
// the new hash. Unsigned overflow wraps by definition, so equal sequences of draws give equal
// values.
std::uint64_t Mix(std::uint64_t tile, std::uint64_t hash)
{
    // Order matters: the same draws in another order blend to other pixels.
    tile ^= hash + 0x9E3779B97F4A7C15ull + (tile << 6) + (tile >> 2);
    return tile * 0xBF58476D1CE4E5B9ull;
}

} // namespace

void COglDamage::Begin(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        // Rounded up so that a partial tile covers the rest: a width of 810 gives 26 columns, the
        // last one 10 pixels wide.
        _columns = (width + k_tile - 1) / k_tile;
        _rows = (height + k_tile - 1) / k_tile;
        const auto count = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
        _tiles.assign(count, 0);
        _kept.assign(count, 0);
        _kept_valid = false;
    }
    // Needed at an unchanged size too, since the swap in Keep leaves an older picture's hashes
    // here.
    std::fill(_tiles.begin(), _tiles.end(), 0);
}

void COglDamage::Add(int left, int top, int right, int bottom, std::uint64_t hash)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, _width);
    bottom = std::min(bottom, _height);
    // Drops draws that are empty or wholly off screen, which also keeps the tile indices below in
    // range.
    if (right <= left || bottom <= top)
        return;
    const int first_column = left / k_tile;
    // The right edge is exclusive: a draw ending at 32 touches column 0 only, one ending at 33
    // touches column 1 as well.
    const int last_column = (right - 1) / k_tile;
    const int last_row = (bottom - 1) / k_tile;
    for (int row = top / k_tile; row <= last_row; ++row) {
        std::uint64_t* tile = &_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)];
        for (int column = first_column; column <= last_column; ++column)
            tile[column] = Mix(tile[column], hash);
    }
}

COglDamage::Box COglDamage::Damaged() const
{
    if (!_kept_valid)
        return Whole();
    // The bounds start inside out, so the first changed tile sets all four; if none changed, right
    // stays 0 and the box comes back empty.
    int left = _columns;
    int top = _rows;
    int right = 0;
    int bottom = 0;
    for (int row = 0; row < _rows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns);
        for (int column = 0; column < _columns; ++column) {
            if (_tiles[start + static_cast<std::size_t>(column)]
                == _kept[start + static_cast<std::size_t>(column)])
                continue;
            left = std::min(left, column);
            right = std::max(right, column + 1);
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
        }
    }
    if (right <= left)
        return {};
    // Changed columns 1 and 2 give left 32 and right 96; the clamp matters where the last tile is
    // cut by the screen edge.
    return { left * k_tile, top * k_tile, std::min(right * k_tile, _width),
        std::min(bottom * k_tile, _height) };
}

bool COglDamage::Changed(int column, int row) const
{
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)
        + static_cast<std::size_t>(column);
    return !_kept_valid || _tiles[at] != _kept[at];
}

COglDamage::Box COglDamage::Tile(int column, int row) const
{
    return { column * k_tile, row * k_tile, std::min((column + 1) * k_tile, _width),
        std::min((row + 1) * k_tile, _height) };
}

int COglDamage::Regions(Box* boxes, int max) const
{
    int count = 0;
    for (int row = 0; row < _rows; ++row) {
        int column = 0;
        while (column < _columns) {
            if (!Changed(column, row)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < _columns && Changed(column, row))
                ++column;
            // A run under a rectangle of the same columns that ends here extends it.
            const Box run = { Tile(start, row).left, Tile(start, row).top, Tile(column - 1, row).right,
                Tile(start, row).bottom };
            bool extended = false;
            for (int i = 0; i < count && !extended; ++i) {
                Box& box = boxes[i];
                // Equal edges alone are not enough: the box must end exactly where this run
                // starts, so an unchanged row in between begins a new box.
                if (box.left == run.left && box.right == run.right && box.bottom == run.top) {
                    box.bottom = run.bottom;
                    extended = true;
                }
            }
            if (extended)
                continue;
            // One more box would not fit, so the partial result is dropped and Bands fills the
            // array again from its start.
            if (count == max)
                return Bands(boxes, max);
            boxes[count++] = run;
        }
    }
    return count;
}

int COglDamage::Bands(Box* boxes, int max) const
{
    _spans.clear();
    // Rows without changes get no span, so the indices into _spans can skip screen rows; each span
    // keeps its real row number.
    for (int row = 0; row < _rows; ++row) {
        Span span { row, -1, -1 };
        for (int column = 0; column < _columns; ++column) {
            if (!Changed(column, row))
                continue;
            if (span.first < 0)
                span.first = column;
            span.last = column;
        }
        if (span.first >= 0)
            _spans.push_back(span);
    }
    const auto n = static_cast<int>(_spans.size());
    const int bands = std::min(max, n);
    if (bands <= 0)
        return 0;
    // _best[k * n + j]: the fewest tiles that cover rows 0..j of _spans in k + 1
    // bands; _from: the first of those rows in the last band.
    constexpr std::int64_t k_none = INT64_MAX;
    const auto at = [n](int k, int j) { return static_cast<std::size_t>(k * n + j); };
    const auto span = [this](int i) -> const Span& { return _spans[static_cast<std::size_t>(i)]; };
    _best.assign(static_cast<std::size_t>(bands) * static_cast<std::size_t>(n), k_none);
    _from.assign(_best.size(), 0);
    for (int j = 0; j < n; ++j) {
        int first = _columns;
        int last = -1;
        // Takes rows i to j as the last band. Going upwards lets the column bounds widen step by
        // step instead of being searched again for each i.
        for (int i = j; i >= 0; --i) {
            first = std::min(first, span(i).first);
            last = std::max(last, span(i).last);
            // Unchanged rows in between count as well: spans in rows 2 and 5 over columns 1 to 3
            // cost 4 * 3 = 12 tiles as one band, but 6 as two.
            const auto tiles = static_cast<std::int64_t>(span(j).row - span(i).row + 1) * (last - first + 1);
            if (i == 0)
                _best[at(0, j)] = tiles;
            // The k earlier bands need at least one row each, hence k <= i. Their best cost ends
            // at row i - 1, before j, so it is already computed.
            for (int k = 1; k < bands && k <= i; ++k) {
                const std::int64_t before = _best[at(k - 1, i - 1)];
                if (before != k_none && before + tiles < _best[at(k, j)]) {
                    _best[at(k, j)] = before + tiles;
                    _from[at(k, j)] = i;
                }
            }
        }
    }
    int k = 0;
    for (int c = 1; c < bands; ++c) {
        // The strict comparison keeps the smaller number of bands when the costs are equal.
        if (_best[at(c, n - 1)] < _best[at(k, n - 1)])
            k = c;
    }
    int count = 0;
    // Walks back from the last row, so the boxes come out bottom to top. Each step moves j above
    // the band just written; band 0 starts at row 0, which ends the loop.
    for (int j = n - 1; j >= 0; --k) {
        const int i = k == 0 ? 0 : _from[at(k, j)];
        int first = _columns;
        int last = -1;
        for (int r = i; r <= j; ++r) {
            first = std::min(first, span(r).first);
            last = std::max(last, span(r).last);
        }
        const Box top_left = Tile(first, span(i).row);
        const Box bottom_right = Tile(last, span(j).row);
        boxes[count++] = { top_left.left, top_left.top, bottom_right.right, bottom_right.bottom };
        j = i - 1;
    }
    return count;
}

// A tile must fit whole in a single rectangle; one covered only by two together counts as outside.
// With no changed tile the answer is true.
bool COglDamage::Within(const Box* boxes, int count) const
{
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            if (!Changed(column, row))
                continue;
            const Box tile = Tile(column, row);
            bool inside = false;
            for (int i = 0; i < count && !inside; ++i)
                inside = boxes[i].Contains(tile);
            if (!inside)
                return false;
        }
    }
    return true;
}

void COglDamage::Keep()
{
    // Swapping avoids a copy and keeps both vectors at the same size.
    _kept.swap(_tiles);
    _kept_valid = true;
}

} // namespace quarn::kernel_impl
