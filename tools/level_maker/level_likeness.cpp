#include "level_likeness.h"

#include <map>
#include <tuple>
#include <utility>

namespace quarn::tools {
namespace {

using Place = std::pair<int, int>;
using Content = std::tuple<int, int, int, bool, int>;

std::map<Place, Content> Board(const level_file::LevelData& level)
{
    std::map<Place, Content> board;
    for (const level_file::LevelData::Cell& cell : level.cells) {
        if (!cell.ball.active)
            continue;
        board[{ cell.x, cell.y }]
            = { cell.tile.puzzle_count, cell.ball.lock, cell.ball.freeze, cell.ball.disable, cell.ball.type };
    }
    return board;
}

} // namespace

double CLevelLikeness::Share(const level_file::LevelData& a, const level_file::LevelData& b)
{
    const std::map<Place, Content> first = Board(a);
    const std::map<Place, Content> second = Board(b);
    std::size_t alike = 0;
    std::size_t either = second.size();
    for (const auto& [place, content] : first) {
        const auto other = second.find(place);
        if (other == second.end())
            ++either;
        else if (other->second == content)
            ++alike;
    }
    return either == 0 ? 0.0 : static_cast<double>(alike) / static_cast<double>(either);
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
