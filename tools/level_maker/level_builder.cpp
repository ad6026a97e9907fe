#include "level_builder.h"

#include "level_check.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace quarn::tools {
namespace {

// The puzzle layers' looks: bronze, silver, gold (field_tiles.xml).
const int k_puzzle_tiles[] = { 10, 11, 12 };
// The two floor tiles, laid as a checkerboard.
const int k_floor_tiles[] = { 0, 1 };
// The special chips a design places (game_balls.xml).
const int k_multi_chip = 31;
const int k_bomb_chip = 32;

// A small generator of our own, so the files do not depend on the library's
// distributions.
class Scatter {
public:
    explicit Scatter(int level)
        : _state(0x9e3779b9u ^ (static_cast<std::uint32_t>(level) * 2654435761u))
    {
    }
    std::uint32_t Next(std::uint32_t bound)
    {
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) % bound;
    }

private:
    std::uint32_t _state;
};

// Twice the distance from the centre, so that even sizes stay whole.
int Dx2(int x, int w)
{
    return std::abs(2 * x - (w - 1));
}

} // namespace

const std::vector<std::string>& CLevelBuilder::Shapes()
{
    static const std::vector<std::string> shapes { "square", "corners", "diamond", "cross", "ring",
        "hourglass", "towers", "pillars", "arch", "octagon", "stairs", "islands", "pyramid", "shield" };
    return shapes;
}

const std::vector<std::string>& CLevelBuilder::Goals()
{
    static const std::vector<std::string> goals { "center", "all", "bottom", "top", "border", "rows",
        "columns", "checker", "diagonals", "corners", "scatter", "cross", "sides", "frame", "plus", "bars" };
    return goals;
}

bool CLevelBuilder::InShape(const std::string& shape, int x, int y, int w, int h)
{
    const int ax = Dx2(x, w); // 0 or 1 in the middle, w - 1 at the edges
    const int ay = Dx2(y, h);
    if (shape == "square")
        return true;
    if (shape == "corners")
        return !((x == 0 || x == w - 1) && (y == 0 || y == h - 1));
    if (shape == "octagon") {
        const int cut = std::min(w, h) >= 8 ? 2 : 1;
        const int ex = std::min(x, w - 1 - x);
        const int ey = std::min(y, h - 1 - y);
        return ex + ey >= cut;
    }
    if (shape == "diamond")
        return ax * (h - 1) + ay * (w - 1) <= (w - 1) * (h - 1) + 2 * std::max(w, h);
    if (shape == "cross") {
        const int c = std::min(w, h) / 3;
        return !(std::min(x, w - 1 - x) < c && std::min(y, h - 1 - y) < c);
    }
    if (shape == "ring")
        return ax > 2 || ay > 2;
    if (shape == "hourglass") {
        const int margin = std::min(std::max(0, (h - 1 - ay) / 2 - 1), w / 3);
        return std::min(x, w - 1 - x) >= margin;
    }
    if (shape == "towers")
        return ax > 1 || y >= h - 2;
    if (shape == "pillars")
        return !(x % 3 == 1 && y >= 2 && y <= h - 3 && x > 0 && x < w - 1);
    if (shape == "arch")
        return !(ax <= 2 && y >= h - 2);
    if (shape == "stairs")
        return x + (h - 1 - y) <= w + h / 2;
    if (shape == "islands")
        return !(ay <= 1 && ax > 1) || x == 0 || x == w - 1;
    // The top rows (pyramid) or the bottom rows (shield) narrow by a cell a side each.
    if (shape == "pyramid")
        return std::min(x, w - 1 - x) >= h / 2 - 1 - y;
    if (shape == "shield")
        return std::min(x, w - 1 - x) >= h / 2 - 1 - (h - 1 - y);
    return false;
}

bool CLevelBuilder::InGoal(const std::string& goal, int x, int y, int w, int h)
{
    const int ax = Dx2(x, w);
    const int ay = Dx2(y, h);
    if (goal == "all")
        return true;
    if (goal == "center")
        return ax <= w / 2 && ay <= h / 2;
    if (goal == "bottom")
        return y >= h / 2;
    if (goal == "top")
        return y < (h + 1) / 2;
    if (goal == "border")
        return x == 0 || y == 0 || x == w - 1 || y == h - 1;
    if (goal == "rows")
        return y % 2 == 1;
    if (goal == "columns")
        return x % 2 == 1;
    if (goal == "checker")
        return (x + y) % 2 == 0;
    if (goal == "diagonals")
        return std::abs(x * (h - 1) - y * (w - 1)) < std::max(w, h)
            || std::abs((w - 1 - x) * (h - 1) - y * (w - 1)) < std::max(w, h);
    if (goal == "corners")
        return ax >= w - 3 && ay >= h - 3;
    if (goal == "cross")
        return ax <= 1 || ay <= 1;
    if (goal == "sides")
        return ax >= w - 3;
    // The centre's block: its edge cells (frame), or its middle row and column (plus).
    if (goal == "frame")
        return ax <= w / 2 && ay <= h / 2 && !(ax <= w / 2 - 2 && ay <= h / 2 - 2);
    if (goal == "plus")
        return ax <= w / 2 && ay <= h / 2 && (ax <= 1 || ay <= 1);
    // Two upright bars either side of the middle, clear of the top and bottom rows.
    if (goal == "bars")
        return ax >= w / 2 - 2 && ax <= w / 2 && ay <= h - 3;
    return false; // "scatter" is placed apart
}

bool CLevelBuilder::Build(
    const LevelDesign& design, int level, level_file::LevelData& out, std::string& error)
{
    const std::vector<std::string>& shapes = Shapes();
    const std::vector<std::string>& goals = Goals();
    if (std::find(shapes.begin(), shapes.end(), design.shape) == shapes.end()) {
        error = "unknown shape '" + design.shape + "'";
        return false;
    }
    if (std::find(goals.begin(), goals.end(), design.goal) == goals.end()) {
        error = "unknown goal '" + design.goal + "'";
        return false;
    }
    const int w = design.width;
    const int h = design.height;
    out = {};
    out.settings.play_time = static_cast<float>(design.time);
    out.settings.allow_ball_types = design.kinds;
    out.settings.puzzle_ball_power = design.puzzle_chance > 0 ? 1 : 0;
    out.settings.puzzle_ball_probability = static_cast<float>(design.puzzle_chance);
    for (const int tile : k_puzzle_tiles)
        out.puzzles.push_back({ tile, 0.0f });
    out.width = w;
    out.height = h;
    out.pos_x = k_center_x - k_cell * static_cast<float>(w) / 2.0f;
    out.pos_y = k_center_y - k_cell * static_cast<float>(h) / 2.0f;

    std::vector<bool> active(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            active[static_cast<std::size_t>(y * w + x)] = InShape(design.shape, x, y, w, h);
    }
    const auto n_cells = static_cast<int>(std::count(active.begin(), active.end(), true));
    if (n_cells < 12) {
        error = "shape '" + design.shape + "' leaves " + std::to_string(n_cells) + " cells, below 12";
        return false;
    }
    const int most = CLevelCheck::MostKinds(w * h, w * h - n_cells);
    if (design.kinds > most) {
        error = std::to_string(design.kinds) + " chip kinds on shape '" + design.shape + "' with "
            + std::to_string(w * h - n_cells) + " holes, at most " + std::to_string(most);
        return false;
    }

    for (int i = 0; i < w * h; ++i) {
        if (!active[static_cast<std::size_t>(i)])
            continue;
        level_file::LevelData::Cell cell;
        cell.x = i % w;
        cell.y = i / w;
        cell.tile.type = k_floor_tiles[(cell.x + cell.y) % 2];
        cell.ball.active = true;
        // New chips enter at the top of every run of cells in a column.
        cell.ball.generator = cell.y == 0 || !active[static_cast<std::size_t>(i - w)];
        out.cells.push_back(cell);
    }
    // Goals only where a line can form and chips keep coming.
    const CLevelCheck bare(out);
    for (level_file::LevelData::Cell& cell : out.cells) {
        if (design.goal != "scatter" && InGoal(design.goal, cell.x, cell.y, w, h)
            && bare.CanReach(cell.x, cell.y))
            cell.tile.puzzle_count = design.layers;
    }

    // Scattered pieces land on distinct cells that new chips do not enter through,
    // each where the board's rules still let the level be played to its end.
    Scatter scatter(level);
    std::vector<std::size_t> free;
    auto free_all = [&free, &out]() {
        free.clear();
        for (std::size_t k = 0; k < out.cells.size(); ++k) {
            if (!out.cells[k].ball.generator)
                free.push_back(k);
        }
    };
    free_all();
    std::string fault;
    // Tries the free cells in scattered order; the first one the piece fits on is taken.
    auto place = [&](const char* what, const std::function<bool(std::size_t)>& put,
                     const std::function<void(std::size_t)>& undo) {
        std::vector<std::size_t> order = free;
        for (std::size_t n = order.size(); n > 1; --n)
            std::swap(order[n - 1], order[scatter.Next(static_cast<std::uint32_t>(n))]);
        for (const std::size_t k : order) {
            if (!put(k))
                continue;
            if (CLevelCheck(out).Check(design.kinds, fault)) {
                free.erase(std::find(free.begin(), free.end(), k));
                return true;
            }
            undo(k);
        }
        error = std::string("no room for ") + what + " the board can play with";
        return false;
    };
    // A chip of the file: neighbours, and cells two apart, differ, so those never start in a line.
    auto chip_of = [](const level_file::LevelData::Cell& cell) { return 1 + (cell.x + 2 * cell.y) % 3; };
    auto cell_at = [&out](int x, int y) -> level_file::LevelData::Cell* {
        for (level_file::LevelData::Cell& cell : out.cells) {
            if (cell.x == x && cell.y == y)
                return &cell;
        }
        return nullptr;
    };

    // A chip of the file that is neither locked nor frozen falls with the start's
    // fill, and its picture stays behind: it goes where nothing lies below. A multi
    // chip matches any kind, beside chips the fill draws at random; no line through
    // it stands ready at the start only at the end of its row, as the fill never
    // draws two neighbours alike.
    auto resting = [&cell_at](const level_file::LevelData::Cell& cell) {
        return !cell_at(cell.x - 1, cell.y + 1) && !cell_at(cell.x, cell.y + 1)
            && !cell_at(cell.x + 1, cell.y + 1);
    };
    auto row_end = [&cell_at](const level_file::LevelData::Cell& cell) {
        return !cell_at(cell.x - 1, cell.y) || !cell_at(cell.x + 1, cell.y);
    };
    // Two multi chips in one line of three would make it with any chip beside them.
    auto apart = [&out](const level_file::LevelData::Cell& cell) {
        for (const level_file::LevelData::Cell& other : out.cells) {
            if (other.ball.type == k_multi_chip
                && ((other.y == cell.y && std::abs(other.x - cell.x) <= 2)
                    || (other.x == cell.x && std::abs(other.y - cell.y) <= 2)))
                return false;
        }
        return true;
    };

    const int n_scatter = design.goal == "scatter" ? static_cast<int>(out.cells.size()) / 3 : 0;
    for (int n = 0; n < n_scatter; ++n) {
        const bool ok = place(
            "a scattered goal",
            [&](std::size_t k) {
                level_file::LevelData::Cell& cell = out.cells[k];
                if (!bare.CanReach(cell.x, cell.y))
                    return false;
                cell.tile.puzzle_count = design.layers;
                return true;
            },
            [&](std::size_t k) { out.cells[k].tile.puzzle_count = 0; });
        if (!ok)
            return false;
    }
    // Goals lie on the floor: the pieces may land on them.
    free_all();
    struct Chips {
        const char* what;
        int count;
        int type; // -1: the file's chip of the cell
        int locks;
    };
    auto place_chips = [&](const Chips& kind) {
        for (int n = 0; n < kind.count; ++n) {
            const bool ok = place(
                kind.what,
                [&](std::size_t k) {
                    level_file::LevelData::Cell& cell = out.cells[k];
                    // A free chip of the file rests where the file puts it; a multi
                    // chip also stands at a row's end, apart from the others.
                    if (cell.ball.disable || (kind.type >= 0 && !resting(cell))
                        || (kind.type == k_multi_chip && !(row_end(cell) && apart(cell))))
                        return false;
                    cell.ball.type = kind.type >= 0 ? kind.type : chip_of(cell);
                    cell.ball.lock = kind.locks;
                    return true;
                },
                [&](std::size_t k) {
                    out.cells[k].ball.type = -1;
                    out.cells[k].ball.lock = 0;
                });
            if (!ok)
                return false;
        }
        return true;
    };
    // Multi chips first: few cells take them.
    if (!place_chips({ "a multi chip", design.multi, k_multi_chip, 0 }))
        return false;
    // Ice holds a chip; the first ones of the design put a disabled cell under theirs.
    auto is_free = [&free](std::size_t k) { return std::find(free.begin(), free.end(), k) != free.end(); };
    for (int n = 0; n < design.ice; ++n) {
        const bool below = n < design.disabled;
        std::size_t under = out.cells.size();
        const bool ok = place(
            below ? "ice over a disabled cell" : "ice",
            [&](std::size_t k) {
                level_file::LevelData::Cell& cell = out.cells[k];
                if (below) {
                    const level_file::LevelData::Cell* next = cell_at(cell.x, cell.y + 1);
                    under = next ? static_cast<std::size_t>(next - out.cells.data()) : out.cells.size();
                    if (!next || !is_free(under) || next->ball.type >= 0)
                        return false;
                    out.cells[under].ball.disable = true;
                }
                cell.ball.freeze = design.ice_depth;
                cell.ball.type = chip_of(cell);
                return true;
            },
            [&](std::size_t k) {
                out.cells[k].ball.freeze = 0;
                out.cells[k].ball.type = -1;
                if (below)
                    out.cells[under].ball.disable = false;
            });
        if (!ok)
            return false;
        if (below)
            free.erase(std::find(free.begin(), free.end(), under));
    }
    if (!place_chips({ "a lock", design.locks, -1, design.lock_depth })
        || !place_chips({ "a bomb chip", design.bombs, k_bomb_chip, 0 }))
        return false;
    bool any_goal = false;
    for (const level_file::LevelData::Cell& cell : out.cells)
        any_goal |= cell.tile.puzzle_count > 0;
    if (!any_goal) {
        error = "goal '" + design.goal + "' puts no puzzle layer on shape '" + design.shape + "'";
        return false;
    }
    return true;
}

level_file::LevelData CLevelBuilder::Empty()
{
    level_file::LevelData empty;
    empty.width = 3;
    empty.height = 3;
    for (const int tile : k_puzzle_tiles)
        empty.puzzles.push_back({ tile, 0.0f });
    return empty;
}

} // namespace quarn::tools
