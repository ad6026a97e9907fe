#pragma once

// A person's eye on the board: what each cell of the drawn frame shows, read
// from its pixels. The eye knows the game's pictures as a player comes to know
// them (the chips, the floors and goal layers, the locks and the ice, each as
// the game draws it) and the grid the board stands on (where the cells are on
// the screen, as a person sees them); nothing of the board's own state. It
// takes each cell's picture for the pictures laid over one another that come
// closest to it: a floor or goal layer, a chip or none, a lock or none, ice or
// none. A cell that looks like none of them (a hole, a chip caught mid-effect)
// is read as nothing.
#include "board_sight.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"
#include "velmora/board/gamefield/chip_field_object.h"
#include "velmora/board/gamefield/freeze_field_object.h"
#include "velmora/board/gamefield/lock_field_object.h"
#include "velmora/board/gamefield/tile_field_object.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/depots/game_data_views.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quarn::test {

class BoardEye {
public:
    // The board's grid as the screen shows it.
    struct Grid {
        int columns = 0;
        int rows = 0;
        float left = 0.0f; // the first cell's top left corner
        float top = 0.0f;
        float cell_width = 0.0f;
        float cell_height = 0.0f;
        bool operator==(const Grid& other) const
        {
            return columns == other.columns && rows == other.rows && left == other.left && top == other.top
                && cell_width == other.cell_width && cell_height == other.cell_height;
        }
    };
    // A cell whose picture differs from the closest pictures by more than this,
    // on average a colour channel, shows nothing the eye knows.
    static constexpr float k_most_mismatch = 24.0f;

    // The grid of the level in play.
    static Grid BoardGrid()
    {
        const CLevelDepot& level = *data::game::level;
        return { level._field_width, level._field_height, level._pos_x, level._pos_y, level._cell_width,
            level._cell_height };
    }

    // The pictures learnt for cells of the grid's size.
    bool Knows(const Grid& grid) const
    {
        return _learnt && grid.cell_width == _known.cell_width && grid.cell_height == _known.cell_height
            && Fraction(grid.left) == Fraction(_known.left) && Fraction(grid.top) == Fraction(_known.top);
    }

    // Draws every picture alone, once on black and once on white, and keeps
    // what each leaves in a cell: its colour and how much of what lies under
    // it shows through. The screen then holds these pictures: the frame read
    // next must be drawn whole.
    void Learn(const Grid& grid)
    {
        _known = grid;
        _patch_width = static_cast<int>(std::lround(grid.cell_width));
        _patch_height = static_cast<int>(std::lround(grid.cell_height));
        _floors.clear();
        _chips.clear();
        _locks.clear();
        _ice.clear();
        // The goal layers as the level lays them, the first layer first.
        std::vector<std::uint32_t> layers;
        for (const PuzzleTileInfo& layer : data::game::level->_puzzles)
            layers.push_back(static_cast<std::uint32_t>(layer.tile));
        std::vector<Slot> slots;
        for (const auto& [type, states] : data::game::tiles_view->_objects) {
            const auto layer = std::find(layers.begin(), layers.end(), type);
            const std::uint32_t goals
                = layer == layers.end() ? 0 : static_cast<std::uint32_t>(layer - layers.begin()) + 1;
            // The last goal cells glow.
            for (const FieldObjectState state : { FOS_DEFAULT, FOS_GLOW }) {
                if (states[state].valid && !states[state].sprites.empty())
                    slots.push_back({ Slot::floor, type, state, goals });
            }
        }
        for (const auto& [type, states] : data::game::chips_view->_objects) {
            if (states[FOS_DEFAULT].valid)
                slots.push_back({ Slot::chip, type, FOS_DEFAULT, type });
        }
        for (const auto& [type, states] : data::game::locks_view->_objects) {
            if (states[FOS_DEFAULT].valid)
                slots.push_back({ Slot::lock, type, FOS_DEFAULT, type });
        }
        for (const auto& [type, states] : data::game::freezes_view->_objects) {
            if (states[FOS_DEFAULT].valid)
                slots.push_back({ Slot::ice, type, FOS_DEFAULT, type });
        }

        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int step_x = static_cast<int>(std::ceil(grid.cell_width * 2.0f));
        const int step_y = static_cast<int>(std::ceil(grid.cell_height * 2.0f));
        const int per_row = std::max(1, viewport[2] / step_x - 1);
        std::vector<std::vector<float>> on_black;
        IFrameDamage* damage = kernel::graphics_internal.available()
            ? dynamic_cast<IFrameDamage*>(kernel::graphics_internal.get())
            : nullptr;
        if (damage)
            damage->SetFullRedraw(true);
        for (const std::uint32_t clear : { 0xFF000000u, 0xFFFFFFFFu }) {
            kernel::graphics->BeginScene({});
            kernel::graphics->Clear(clear, 3);
            for (std::size_t k = 0; k < slots.size(); ++k) {
                const float x
                    = Centre(grid.left, grid.cell_width) + static_cast<float>(step_x * (1 + k % per_row));
                const float y
                    = Centre(grid.top, grid.cell_height) + static_cast<float>(step_y * (1 + k / per_row));
                Draw(slots[k], x, y);
            }
            kernel::graphics->EndScene();
            Grab(0, 0, viewport[2], viewport[3], viewport[3]);
            for (std::size_t k = 0; k < slots.size(); ++k) {
                const float x
                    = Centre(grid.left, grid.cell_width) + static_cast<float>(step_x * (1 + k % per_row));
                const float y
                    = Centre(grid.top, grid.cell_height) + static_cast<float>(step_y * (1 + k / per_row));
                Patch(x, y);
                if (clear == 0xFF000000u) {
                    on_black.push_back(_patch);
                    continue;
                }
                Picture picture;
                picture.value = slots[k].value;
                picture.colour = on_black[k];
                picture.through.resize(_patch.size());
                for (std::size_t p = 0; p < _patch.size(); ++p)
                    picture.through[p] = std::clamp((_patch[p] - on_black[k][p]) / 255.0f, 0.0f, 1.0f);
                Kept(slots[k].kind).push_back(std::move(picture));
            }
        }
        if (damage)
            damage->SetFullRedraw(false);
        _learnt = !_floors.empty() && !_chips.empty();
    }

    // Reads every cell of the grid from the frame on the screen.
    void Read(const Grid& grid, BoardSight& out)
    {
        out.Reset(grid.columns, grid.rows);
        if (!_learnt)
            return;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The board's rectangle, within the screen.
        const int left = std::max(0, static_cast<int>(std::floor(grid.left)) - 1);
        const int top = std::max(0, static_cast<int>(std::floor(grid.top)) - 1);
        const int right = std::min(viewport[2],
            static_cast<int>(std::ceil(grid.left + grid.cell_width * static_cast<float>(grid.columns))) + 1);
        const int bottom = std::min(viewport[3],
            static_cast<int>(std::ceil(grid.top + grid.cell_height * static_cast<float>(grid.rows))) + 1);
        if (right <= left || bottom <= top)
            return;
        Grab(left, top, right - left, bottom - top, viewport[3]);
        for (std::uint32_t cell = 0; cell < out.Cells(); ++cell) {
            const int column = static_cast<int>(cell) % grid.columns;
            const int row = static_cast<int>(cell) / grid.columns;
            Patch(grid.left + grid.cell_width * (static_cast<float>(column) + 0.5f),
                grid.top + grid.cell_height * (static_cast<float>(row) + 0.5f));
            ReadCell(cell, out);
        }
    }

    // A look at the level's board: the moment drawn whole by draw_whole and
    // read, the pictures learnt first where the cells are of a new size
    // (learning leaves them on the screen, so the moment is drawn again).
    template <typename DrawWhole> Grid Look(DrawWhole&& draw_whole, BoardSight& out)
    {
        draw_whole();
        const Grid grid = BoardGrid();
        if (!Knows(grid)) {
            Learn(grid);
            draw_whole();
        }
        Read(grid, out);
        return grid;
    }

    // Keeps the board as last read, to tell later where it has changed.
    void KeepStill()
    {
        _still = _rgba;
        _last_look.clear();
    }

    // Looks at the board again and finds the game's move hint: the glow that
    // has come up over two neighbouring cells since KeepStill. Gives the two
    // cells that both changed most at this look and the one before, where
    // they plainly changed more than any other pair did. The glow stands over
    // its cells and flickers there: what held still from one look to the
    // next is the board as it now stands (a light that was passing when the
    // board was kept has gone), and a light running across the board lights
    // other cells at each look.
    bool SeeHint(const Grid& grid, std::uint32_t& first, std::uint32_t& second)
    {
        const Rect still = _grab;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        Grab(still.left, still.top, still.width, still.height, viewport[3]);
        if (_still.size() != _rgba.size() || grid.columns < 1 || grid.rows < 1)
            return false;
        const auto cells = static_cast<std::size_t>(grid.columns * grid.rows);
        const bool looked_before = _last_look.size() == _rgba.size() && _changes_before.size() == cells;
        if (looked_before) {
            for (std::size_t p = 0; p + 3 < _rgba.size(); p += 4) {
                if (_rgba[p] == _last_look[p] && _rgba[p + 1] == _last_look[p + 1]
                    && _rgba[p + 2] == _last_look[p + 2])
                    std::copy_n(&_rgba[p], 3, &_still[p]);
            }
        }
        _changes.assign(cells, 0.0f);
        _lit.assign(cells, 0.0f);
        for (int y = 0; y < grid.rows; ++y) {
            for (int x = 0; x < grid.columns; ++x) {
                const auto cell = static_cast<std::size_t>(x + y * grid.columns);
                const float left = grid.left + grid.cell_width * static_cast<float>(x);
                const float top = grid.top + grid.cell_height * static_cast<float>(y);
                _changes[cell] = Change(left, top, left + grid.cell_width, top + grid.cell_height);
                if (looked_before)
                    _lit[cell] = std::min(_changes[cell], _changes_before[cell]);
            }
        }
        _last_look = _rgba;
        _changes_before = _changes;
        float best = 0.0f;
        float second_best = 0.0f;
        for (int y = 0; y < grid.rows; ++y) {
            for (int x = 0; x < grid.columns; ++x) {
                for (const auto& [dx, dy] : { std::pair { 1, 0 }, { 0, 1 } }) {
                    if (x + dx >= grid.columns || y + dy >= grid.rows)
                        continue;
                    const auto a = static_cast<std::uint32_t>(x + y * grid.columns);
                    const auto b = static_cast<std::uint32_t>(x + dx + (y + dy) * grid.columns);
                    // The glow lies over both cells: the pair is as lit as the less lit of them.
                    const float change = std::min(_lit[a], _lit[b]);
                    if (change > best) {
                        second_best = best;
                        best = change;
                        first = a;
                        second = b;
                    } else if (change > second_best) {
                        second_best = change;
                    }
                }
            }
        }
        return best >= k_least_hint && best >= k_hint_over_next * second_best;
    }

private:
    // A hint's glow changes each of its two cells by at least this, on
    // average a colour channel...
    static constexpr float k_least_hint = 6.0f;
    // ... and by this many times the next pair, which the glow's edge reaches.
    static constexpr float k_hint_over_next = 1.3f;

    // How much the grabbed pixels in the screen rectangle differ from the kept
    // ones, on average a colour channel of every second pixel.
    float Change(float left, float top, float right, float bottom) const
    {
        const int x0 = std::max(0, static_cast<int>(left) - _grab.left);
        const int x1 = std::min(_grab.width, static_cast<int>(right) - _grab.left);
        const int y0 = std::max(0, static_cast<int>(top) - _grab.top);
        const int y1 = std::min(_grab.height, static_cast<int>(bottom) - _grab.top);
        float sum = 0.0f;
        int samples = 0;
        for (int row = y0; row < y1; row += k_sample_step) {
            const auto line
                = static_cast<std::size_t>(_grab.height - 1 - row) * static_cast<std::size_t>(_grab.width);
            for (int column = x0; column < x1; column += k_sample_step) {
                const std::size_t at = (line + static_cast<std::size_t>(column)) * 4;
                for (std::size_t p = at; p < at + 3; ++p)
                    sum += static_cast<float>(std::abs(int { _rgba[p] } - int { _still[p] }));
                samples += 3;
            }
        }
        return samples == 0 ? 0.0f : sum / static_cast<float>(samples);
    }

    // One picture in the legend's layout.
    struct Slot {
        enum Kind { floor, chip, lock, ice } kind;
        std::uint32_t type;
        FieldObjectState state;
        std::uint32_t value; // what reading it tells: goal layers, chip type, locks, ice layers
    };
    // What a picture leaves in a cell, a colour channel at a time: its colour
    // over black and the share of what lies under it that shows through.
    struct Picture {
        std::uint32_t value = 0;
        std::vector<float> colour;
        std::vector<float> through;
    };
    // Nothing of a layer: the index past the last.
    static constexpr std::size_t k_nothing = ~std::size_t { 0 };
    // Every second pixel a way, inside a margin where the next cell's
    // pictures and the pointer's rings reach least.
    static constexpr int k_sample_step = 2;
    static constexpr int k_margin = 2;

    static float Fraction(float value) { return value - std::floor(value); }
    static float Centre(float left, float size) { return Fraction(left + size * 0.5f); }

    std::vector<Picture>& Kept(Slot::Kind kind)
    {
        return kind == Slot::floor ? _floors
            : kind == Slot::chip   ? _chips
            : kind == Slot::lock   ? _locks
                                   : _ice;
    }

    static void Draw(const Slot& slot, float x, float y)
    {
        switch (slot.kind) {
        case Slot::floor: {
            CTileFieldObject tile(slot.type, x, y);
            if (tile.SetState(slot.state))
                tile.Render();
            break;
        }
        case Slot::chip: {
            CChipFieldObject chip(slot.type, x, y);
            if (chip.SetState(slot.state))
                chip.Render();
            break;
        }
        case Slot::lock: {
            CLockFieldObject lock(slot.type, x, y);
            if (lock.SetState(slot.state))
                lock.Render();
            break;
        }
        case Slot::ice: {
            CFreezeFieldObject ice(slot.type, x, y);
            if (ice.SetState(slot.state))
                ice.Render();
            break;
        }
        }
    }

    // The screen's pixels in the rectangle (from the top left), kept as GL
    // reads them: rows of RGBA from the bottom.
    void Grab(int left, int top, int width, int height, int screen_height)
    {
        _grab = Rect { left, top, width, height };
        _rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glReadPixels(
            left, screen_height - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, _rgba.data());
    }

    // The cell around the screen point from the grabbed pixels, as rows of
    // RGB from the top, each channel 0..255; black outside the grab.
    void Patch(float x, float y)
    {
        const int left = static_cast<int>(std::floor(x - static_cast<float>(_patch_width) * 0.5f));
        const int top = static_cast<int>(std::floor(y - static_cast<float>(_patch_height) * 0.5f));
        _patch.assign(static_cast<std::size_t>(_patch_width * _patch_height * 3), 0.0f);
        for (int row = 0; row < _patch_height; ++row) {
            const int grab_row = top + row - _grab.top;
            if (grab_row < 0 || grab_row >= _grab.height)
                continue;
            for (int column = 0; column < _patch_width; ++column) {
                const int grab_column = left + column - _grab.left;
                if (grab_column < 0 || grab_column >= _grab.width)
                    continue;
                const std::uint8_t* from = &_rgba[(static_cast<std::size_t>(_grab.height - 1 - grab_row)
                                                          * static_cast<std::size_t>(_grab.width)
                                                      + static_cast<std::size_t>(grab_column))
                    * 4];
                float* to = &_patch[static_cast<std::size_t>((row * _patch_width + column) * 3)];
                for (int channel = 0; channel < 3; ++channel)
                    to[channel] = from[channel];
            }
        }
    }

    // How far the cell's picture lies from the pictures laid over one another
    // (a floor, then a chip, a lock and ice, each maybe nothing), a colour
    // channel of a sampled pixel on average; past `bound` it stops counting.
    float Mismatch(std::size_t floor, std::size_t chip, std::size_t lock, std::size_t ice, float bound) const
    {
        const Picture* layers[] = { chip == k_nothing ? nullptr : &_chips[chip],
            lock == k_nothing ? nullptr : &_locks[lock], ice == k_nothing ? nullptr : &_ice[ice] };
        const Picture& under = _floors[floor];
        float sum = 0.0f;
        const float most = bound * static_cast<float>(_samples);
        for (int row = k_margin; row < _patch_height - k_margin; row += k_sample_step) {
            for (int column = k_margin; column < _patch_width - k_margin; column += k_sample_step) {
                const std::size_t at = static_cast<std::size_t>((row * _patch_width + column) * 3);
                for (std::size_t p = at; p < at + 3; ++p) {
                    float seen = under.colour[p];
                    for (const Picture* layer : layers) {
                        if (layer)
                            seen = layer->colour[p] + layer->through[p] * seen;
                    }
                    sum += std::abs(_patch[p] - seen);
                }
            }
            if (sum > most)
                return bound;
        }
        return sum / static_cast<float>(_samples);
    }

    // The closest pictures for the cell now in _patch: the floor and chip
    // together first, then the lock and ice over them, then the chip under
    // what lies over it, then the floor and the ice again.
    void ReadCell(std::uint32_t cell, BoardSight& out)
    {
        _samples = 0;
        for (int row = k_margin; row < _patch_height - k_margin; row += k_sample_step) {
            for (int column = k_margin; column < _patch_width - k_margin; column += k_sample_step)
                _samples += 3;
        }
        std::size_t floor = 0;
        std::size_t chip = k_nothing;
        std::size_t lock = k_nothing;
        std::size_t ice = k_nothing;
        float best = 1e9f;
        const auto consider = [&](std::size_t f, std::size_t c, std::size_t l, std::size_t i) {
            const float mismatch = Mismatch(f, c, l, i, best);
            if (mismatch < best) {
                best = mismatch;
                floor = f;
                chip = c;
                lock = l;
                ice = i;
            }
        };
        for (std::size_t f = 0; f < _floors.size(); ++f) {
            consider(f, k_nothing, k_nothing, k_nothing);
            for (std::size_t c = 0; c < _chips.size(); ++c)
                consider(f, c, k_nothing, k_nothing);
        }
        const std::size_t f0 = floor;
        const std::size_t c0 = chip;
        for (std::size_t l = 0; l <= _locks.size(); ++l) {
            for (std::size_t i = 0; i <= _ice.size(); ++i) {
                const std::size_t with_lock = l == _locks.size() || c0 == k_nothing ? k_nothing : l;
                consider(f0, c0, with_lock, i == _ice.size() ? k_nothing : i);
            }
        }
        // Ice hides whether the chip under it is locked.
        if (ice != k_nothing)
            lock = k_nothing;
        const std::size_t l0 = lock;
        const std::size_t i0 = ice;
        for (std::size_t c = 0; c <= _chips.size(); ++c)
            consider(f0, c == _chips.size() ? k_nothing : c, c == _chips.size() ? k_nothing : l0, i0);
        // What lies under ice shows faintly: the floor and the ice together.
        const std::size_t c1 = chip;
        const std::size_t l1 = lock;
        for (std::size_t f = 0; f < _floors.size(); ++f) {
            for (std::size_t i = 0; i <= _ice.size(); ++i)
                consider(f, c1, l1, i == _ice.size() ? k_nothing : i);
        }
        if (best > k_most_mismatch)
            return;
        out.chips[cell] = chip == k_nothing ? k_none : _chips[chip].value;
        out.goals[cell] = _floors[floor].value;
        out.locks[cell] = lock == k_nothing ? 0 : _locks[lock].value;
        out.ice[cell] = ice == k_nothing ? 0 : _ice[ice].value;
    }

    bool _learnt = false;
    Grid _known;
    int _patch_width = 0;
    int _patch_height = 0;
    int _samples = 0;
    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    Rect _grab; // the pixels in _rgba
    std::vector<Picture> _floors; // the floors and goal layers; value: the goal layers
    std::vector<Picture> _chips; // value: the chip type
    std::vector<Picture> _locks; // value: the locks
    std::vector<Picture> _ice; // value: the ice layers (0: the thin ice of a place not yet in play)
    std::vector<float> _patch;
    std::vector<std::uint8_t> _rgba;
    std::vector<std::uint8_t> _still; // the board since the player last saw no move, as it stands
    std::vector<std::uint8_t> _last_look; // the board at the last look for the hint
    std::vector<float> _changes_before; // each cell's change at the last look
    std::vector<float> _lit; // how much each cell has been lit at this look and the one before
    std::vector<float> _changes; // how much each cell has changed since
};

} // namespace quarn::test
