#include "level_check.h"

#include <algorithm>

namespace quarn::tools {

CLevelCheck::CLevelCheck(const level_file::LevelData& level)
    : _width(level.width)
    , _height(level.height)
    , _cells(static_cast<std::size_t>(std::max(0, level.width * level.height)), 0)
    , _goal(_cells.size(), false)
{
    for (const level_file::LevelData::Cell& cell : level.cells) {
        if (cell.x < 0 || cell.y < 0 || cell.x >= _width || cell.y >= _height || !cell.ball.active)
            continue;
        const auto at = static_cast<std::size_t>(cell.y * _width + cell.x);
        unsigned char flags = k_active;
        if (cell.ball.generator)
            flags |= k_generator;
        if (cell.ball.disable)
            flags |= k_disabled;
        if (cell.ball.freeze > 0 || cell.ball.lock > 0)
            flags |= k_blocked;
        if (cell.ball.freeze > 0)
            flags |= k_ice;
        if (cell.ball.type >= 0)
            flags |= k_chip;
        _cells[at] = flags;
        _goal[at] = cell.tile.puzzle_count > 0;
    }
    _fed_at_start = Fed(true);
    _fed_at_last = Fed(false);
}

bool CLevelCheck::Has(int x, int y, unsigned char flag) const
{
    return x >= 0 && y >= 0 && x < _width && y < _height
        && (_cells[static_cast<std::size_t>(y * _width + x)] & flag) != 0;
}

std::vector<bool> CLevelCheck::Fed(bool at_start) const
{
    std::vector<bool> fed(_cells.size(), false);
    // A cell a chip can leave downwards: fed, and not held by its pieces.
    auto gives = [this, &fed, at_start](int x, int y) {
        return Has(x, y, k_active) && fed[static_cast<std::size_t>(y * _width + x)]
            && !(at_start && Has(x, y, k_blocked | k_disabled));
    };
    // Feeding only comes from the row above, so one pass from the top settles it.
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (!Has(x, y, k_active) || (at_start && Has(x, y, k_blocked | k_disabled)))
                continue;
            fed[static_cast<std::size_t>(y * _width + x)]
                = Has(x, y, k_generator) || gives(x, y - 1) || gives(x - 1, y - 1) || gives(x + 1, y - 1);
        }
    }
    return fed;
}

bool CLevelCheck::CanLine(int x, int y) const
{
    auto run = [this, x, y](int dx, int dy) {
        int n = 0;
        while (Has(x + (n + 1) * dx, y + (n + 1) * dy, k_active))
            ++n;
        return n;
    };
    return Has(x, y, k_active) && (run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2);
}

bool CLevelCheck::CanReach(int x, int y) const
{
    return CanLine(x, y) && _fed_at_last[static_cast<std::size_t>(y * _width + x)];
}

bool CLevelCheck::CanBreakIce(int x, int y) const
{
    for (int up = 1; up <= 4; ++up) {
        if (!Has(x, y - up, k_active) || Has(x, y - up, k_blocked | k_disabled)
            || !_fed_at_start[static_cast<std::size_t>((y - up) * _width + x)])
            return false;
    }
    return true;
}

int CLevelCheck::MostKinds(int cells, int holes)
{
    // Holes cut the lines a kind needs; with many of them fewer kinds keep moves on the board.
    if (holes * 100 >= cells * 30)
        return 5;
    if (holes * 100 >= cells * 15)
        return 6;
    return 9;
}

std::string CLevelCheck::At(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

bool CLevelCheck::Check(int kinds, std::string& error) const
{
    int holes = 0;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const auto at = static_cast<std::size_t>(y * _width + x);
            if (!Has(x, y, k_active)) {
                ++holes;
                continue;
            }
            if (Has(x, y, k_blocked) && !Has(x, y, k_chip)) {
                error = "ice or a lock at " + At(x, y) + " holds no chip";
                return false;
            }
            if (!Has(x, y, k_disabled | k_chip) && !_fed_at_start[at]) {
                error = "cell " + At(x, y) + " starts empty: no chip can fall into it";
                return false;
            }
            if (Has(x, y, k_ice) && !CanBreakIce(x, y)) {
                error = "ice at " + At(x, y)
                    + " can never break: no four cells above it that chips fall through";
                return false;
            }
            if (Has(x, y, k_disabled) && !Has(x, y - 1, k_ice | k_disabled)) {
                error = "disabled cell " + At(x, y) + " has no ice above it to wake it";
                return false;
            }
            if (_goal[at] && !CanReach(x, y)) {
                error = "goal at " + At(x, y) + " can never be matched";
                return false;
            }
        }
    }
    const int most = MostKinds(_width * _height, holes);
    if (kinds > most) {
        error = std::to_string(kinds) + " chip kinds on a board with " + std::to_string(holes) + " holes in "
            + std::to_string(_width * _height) + " cells, at most " + std::to_string(most);
        return false;
    }
    return true;
}

} // namespace quarn::tools
