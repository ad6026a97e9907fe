#include "level_builder.h"

#include <algorithm>
#include <cstdlib>

namespace quarn::tools {
namespace {

// The puzzle layers' looks: bronze, silver, gold (field_tiles.xml).
const int k_puzzle_tiles[] = { 10, 11, 12 };
// The two floor tiles, laid as a checkerboard.
const int k_floor_tiles[] = { 0, 1 };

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
        "hourglass", "towers", "pillars", "arch", "octagon", "stairs", "islands" };
    return shapes;
}

const std::vector<std::string>& CLevelBuilder::Goals()
{
    static const std::vector<std::string> goals { "center", "all", "bottom", "top", "border", "rows",
        "columns", "checker", "diagonals", "corners", "scatter", "cross", "sides" };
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
    std::vector<int> cells;
    for (int i = 0; i < w * h; ++i) {
        if (active[static_cast<std::size_t>(i)])
            cells.push_back(i);
    }
    if (cells.size() < 12) {
        error = "shape '" + design.shape + "' leaves " + std::to_string(cells.size()) + " cells, below 12";
        return false;
    }

    for (const int i : cells) {
        const int x = i % w;
        const int y = i / w;
        level_file::LevelData::Cell cell;
        cell.x = x;
        cell.y = y;
        cell.tile.type = k_floor_tiles[(x + y) % 2];
        cell.ball.active = true;
        // New chips enter at the top of every run of cells in a column.
        cell.ball.generator = y == 0 || !active[static_cast<std::size_t>(i - w)];
        if (design.goal != "scatter" && InGoal(design.goal, x, y, w, h))
            cell.tile.puzzle_count = design.layers;
        out.cells.push_back(cell);
    }

    // Scattered pieces land on distinct cells that new chips do not enter through.
    Scatter scatter(level);
    std::vector<std::size_t> free;
    for (std::size_t k = 0; k < out.cells.size(); ++k) {
        if (!out.cells[k].ball.generator)
            free.push_back(k);
    }
    auto take = [&free, &scatter]() {
        const std::size_t at = scatter.Next(static_cast<std::uint32_t>(free.size()));
        const std::size_t k = free[at];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
        return k;
    };
    const std::size_t n_scatter = design.goal == "scatter" ? out.cells.size() / 3 : 0;
    if (n_scatter + static_cast<std::size_t>(design.locks + design.ice) > free.size()) {
        error = "more goals, locks and ice than the " + std::to_string(free.size())
            + " cells below the entries";
        return false;
    }
    for (std::size_t n = 0; n < n_scatter; ++n)
        out.cells[take()].tile.puzzle_count = design.layers;
    for (int n = 0; n < design.ice; ++n)
        out.cells[take()].ball.freeze = design.ice_depth;
    // A locked chip needs its kind in the file; neighbours get different kinds so
    // the locks never start in a line.
    for (int n = 0; n < design.locks; ++n) {
        level_file::LevelData::Cell& cell = out.cells[take()];
        cell.ball.lock = design.lock_depth;
        cell.ball.type = 1 + (cell.x + 2 * cell.y) % 3;
    }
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
