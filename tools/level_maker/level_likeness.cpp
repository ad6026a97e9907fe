#include "level_likeness.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quarn::tools {
namespace {

using Place = std::pair<int, int>;
// Off until woken, the puzzle layers.
using Look = std::pair<bool, int>;

std::map<Place, Look> Board(const level_file::LevelData& level, int dx, int dy)
{
    std::map<Place, Look> board;
    for (const level_file::LevelData::Cell& cell : level.cells) {
        if (cell.ball.active)
            board[{ cell.x + dx, cell.y + dy }] = { cell.ball.disable, cell.tile.puzzle_count };
    }
    return board;
}

double ShareAt(const level_file::LevelData& a, const level_file::LevelData& b, int dx, int dy)
{
    const std::map<Place, Look> first = Board(a, 0, 0);
    const std::map<Place, Look> second = Board(b, dx, dy);
    std::size_t alike = 0;
    std::size_t either = second.size();
    for (const auto& [place, look] : first) {
        const auto other = second.find(place);
        if (other == second.end())
            ++either;
        else if (other->second == look)
            ++alike;
    }
    return either == 0 ? 0.0 : static_cast<double>(alike) / static_cast<double>(either);
}

} // namespace

double CLevelLikeness::Share(const level_file::LevelData& a, const level_file::LevelData& b)
{
    // b's cell x stands over a's cell x + (a.width - b.width) / 2, rounded either way.
    const int dw = a.width - b.width;
    const int dh = a.height - b.height;
    double share = 0.0;
    for (const int dx : { dw / 2, dw - dw / 2 }) {
        for (const int dy : { dh / 2, dh - dh / 2 })
            share = std::max(share, ShareAt(a, b, dx, dy));
    }
    return share;
}

std::size_t CLevelLikeness::MostAlike(
    const std::vector<level_file::LevelData>& earlier, const level_file::LevelData& level, double& share)
{
    std::size_t most = earlier.size();
    share = 0.0;
    for (std::size_t k = 0; k < earlier.size(); ++k) {
        const double s = Share(earlier[k], level);
        if (most == earlier.size() || s > share) {
            most = k;
            share = s;
        }
    }
    return most;
}

} // namespace quarn::tools
