#pragma once

#include <cstdint>
#include <vector>

namespace quarn::kernel_impl {

// The screen in square tiles, each with a hash of the draws that touch it, in
// their order. A tile whose hash equals the one of the picture kept shows the same
// pixels, so only the tiles that differ need drawing again. Pixel rows count from
// the top.
class COglDamage {
public:
    static constexpr int k_tile = 32;

    // A pixel rectangle [left, right) x [top, bottom); empty when it has no area.
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool Empty() const { return right <= left || bottom <= top; }
        bool Contains(const Box& box) const
        {
            return box.Empty()
                || (box.left >= left && box.top >= top && box.right <= right && box.bottom <= bottom);
        }
    };

    // Starts a frame of the pixel size; another size than the kept picture's forgets it.
    void Begin(int width, int height);
    // A draw whose pixels all lie in the rectangle; clipped to the screen.
    void Add(int left, int top, int right, int bottom, std::uint64_t hash);
    // Every tile, as a clear does.
    void AddAll(std::uint64_t hash) { Add(0, 0, _width, _height, hash); }
    // The tiles that differ from the kept picture, as one rectangle; the whole
    // screen while nothing is kept.
    Box Damaged() const;
    // The changed tiles as at most `max` disjoint rectangles, answered in `boxes`
    // with their count. Where more would be needed, bands of whole rows, each as
    // wide as its changed tiles, chosen to cover the fewest tiles.
    int Regions(Box* boxes, int max) const;
    // Every changed tile lies in one of the rectangles.
    bool Within(const Box* boxes, int count) const;
    // The frame's tiles become the kept picture's.
    void Keep();
    // The kept picture is gone (lost, or drawn only in part).
    void Forget() { _kept_valid = false; }
    bool Kept() const { return _kept_valid; }
    Box Whole() const { return { 0, 0, _width, _height }; }

private:
    bool Changed(int column, int row) const;
    Box Tile(int column, int row) const;
    int Bands(Box* boxes, int max) const;

    // A row with changed tiles: its first and last changed columns.
    struct Span {
        int row = 0;
        int first = 0;
        int last = 0;
    };

    int _width = 0;
    int _height = 0;
    int _columns = 0;
    int _rows = 0;
    std::vector<std::uint64_t> _tiles;
    std::vector<std::uint64_t> _kept;
    bool _kept_valid = false;
    // Bands' working space, kept between frames.
    mutable std::vector<Span> _spans;
    mutable std::vector<std::int64_t> _best;
    mutable std::vector<int> _from;
};

} // namespace quarn::kernel_impl
