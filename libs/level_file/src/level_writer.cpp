#include "level_file/level_writer.h"

#include <sstream>

namespace level_file {
namespace {

template <class T> void Attribute(std::ostringstream& out, const char* name, const T& value)
{
    out << name << "=\"" << value << "\" ";
}

void WriteSettings(std::ostringstream& out, const LevelData::Settings& settings)
{
    out << "<Settings ";
    Attribute(out, "play_time", settings.play_time);
    Attribute(out, "allow_ball_types", settings.allow_ball_types);
    out << "start_level_emitter_offset = \"" << settings.start_level_emitter_offset_x << ' '
        << settings.start_level_emitter_offset_y << "\" ";
    out << "use_ball_types=\"";
    for (const std::uint32_t type : settings.use_ball_types)
        out << type << ' ';
    out << "\" ";
    Attribute(out, "puzzle_ball_power", settings.puzzle_ball_power);
    Attribute(out, "puzzle_ball_probability", settings.puzzle_ball_probability);
    Attribute(out, "puzzle_ball_probability_at_start", settings.puzzle_ball_probability_at_start);
    out << "/>\n";
}

void WriteCell(std::ostringstream& out, const LevelData::Cell& cell)
{
    out << "<Cell ";
    Attribute(out, "x", cell.x);
    Attribute(out, "y", cell.y);
    out << ">\n<Tile ";
    Attribute(out, "type", cell.tile.type);
    if (cell.tile.angle != 0.0f)
        Attribute(out, "angle", cell.tile.angle);
    if (cell.tile.puzzle_count != 0)
        Attribute(out, "puzzle_count", cell.tile.puzzle_count);
    out << "/>\n<Ball ";
    const LevelData::Ball& ball = cell.ball;
    if (ball.type != -1)
        Attribute(out, "type", ball.type);
    if (ball.generator)
        Attribute(out, "generator", 1);
    if (ball.active)
        Attribute(out, "active", 1);
    if (ball.disable)
        Attribute(out, "disable", 1);
    if (ball.freeze != 0)
        Attribute(out, "freeze", ball.freeze);
    if (ball.lock != 0)
        Attribute(out, "lock", ball.lock);
    out << " /> </Cell>\n";
}

} // namespace

std::string WriteLevel(const LevelData& level)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" ?>\n<Level>\n";
    WriteSettings(out, level.settings);
    out << "<Puzzles>\n";
    for (const LevelData::Puzzle& puzzle : level.puzzles) {
        out << "<Puzzle ";
        Attribute(out, "tile", puzzle.tile);
        Attribute(out, "angle", puzzle.angle);
        out << "/>\n";
    }
    out << "</Puzzles>\n<Field ";
    Attribute(out, "width", level.width);
    Attribute(out, "height", level.height);
    Attribute(out, "pos_x", level.pos_x);
    Attribute(out, "pos_y", level.pos_y);
    out << ">\n";
    for (const LevelData::Cell& cell : level.cells)
        WriteCell(out, cell);
    out << "</Field>\n</Level>";
    return out.str();
}

} // namespace level_file
