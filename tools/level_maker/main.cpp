// level_maker: writes the game's level files from the table of level designs.
//
//   level_maker DESIGNS OUT_FOLDER LEVELS   levels 1 to LEVELS as
//                                           OUT_FOLDER/settings/scenes/game/levels/level_N.xml,
//                                           and OUT_FOLDER/level_empty.xml
//   level_maker --preview DESIGNS [LEVEL]   each level (or one) drawn in letters
//   level_maker --alike DESIGNS [COUNT]     the COUNT (10) pairs of levels whose
//                                           boards look most alike, with their shares
//
// The same table always gives the same files. A level the board's rules could not
// play to its end, or a board too like another level's, whatever its mode, time
// and pieces, fails the run.
#include "level_builder.h"
#include "level_check.h"
#include "level_design.h"
#include "level_file/level_writer.h"
#include "level_likeness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

bool ReadFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// '#' a hole, '.' a floor, a digit the puzzle layers, 'L' a lock, 'I' ice, 'D' a
// disabled cell, 'M' a multi chip, 'B' a bomb chip.
void Preview(int number, const level_file::LevelData& level)
{
    std::vector<std::string> rows(
        static_cast<std::size_t>(level.height), std::string(static_cast<std::size_t>(level.width), '#'));
    for (const level_file::LevelData::Cell& cell : level.cells) {
        char c = cell.tile.puzzle_count > 0 ? static_cast<char>('0' + cell.tile.puzzle_count) : '.';
        if (cell.ball.lock > 0)
            c = 'L';
        else if (cell.ball.freeze > 0)
            c = 'I';
        else if (cell.ball.disable)
            c = 'D';
        else if (cell.ball.type == 31)
            c = 'M';
        else if (cell.ball.type == 32)
            c = 'B';
        rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)] = c;
    }
    std::printf("level %d: %dx%d, %d kinds, %g s\n", number, level.width, level.height,
        level.settings.allow_ball_types, static_cast<double>(level.settings.play_time));
    for (const std::string& row : rows)
        std::printf("  %s\n", row.c_str());
}

// The count pairs of levels first to first + levels.size() - 1 most alike, most first.
void PrintAlike(int first, const std::vector<level_file::LevelData>& levels, std::size_t count)
{
    std::vector<std::tuple<double, int, int>> pairs;
    for (std::size_t a = 0; a < levels.size(); ++a) {
        for (std::size_t b = a + 1; b < levels.size(); ++b) {
            pairs.emplace_back(quarn::tools::CLevelLikeness::Share(levels[a], levels[b]),
                first + static_cast<int>(a), first + static_cast<int>(b));
        }
    }
    count = std::min(count, pairs.size());
    std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(count), pairs.end(),
        [](const auto& x, const auto& y) { return std::get<0>(x) > std::get<0>(y); });
    for (std::size_t k = 0; k < count; ++k) {
        const auto& [share, a, b] = pairs[k];
        std::printf("%5.1f%%  levels %d and %d\n", share * 100.0, a, b);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool preview = argc >= 3 && argc <= 4 && std::strcmp(argv[1], "--preview") == 0;
    const bool alike = argc >= 3 && argc <= 4 && std::strcmp(argv[1], "--alike") == 0;
    if (!preview && !alike && argc != 4) {
        std::fprintf(stderr,
            "usage: level_maker DESIGNS OUT_FOLDER LEVELS | level_maker --preview DESIGNS [LEVEL]"
            " | level_maker --alike DESIGNS [COUNT]\n");
        return 2;
    }
    const char* const table = preview || alike ? argv[2] : argv[1];
    std::string text;
    std::string error;
    std::vector<quarn::tools::LevelDesign> designs;
    if (!ReadFile(table, text)) {
        std::fprintf(stderr, "level_maker: cannot read %s\n", table);
        return 1;
    }
    if (!quarn::tools::CLevelDesigns::Parse(text, designs, error)) {
        std::fprintf(stderr, "level_maker: %s: %s\n", table, error.c_str());
        return 1;
    }
    int first = 1;
    int last = 0;
    for (const quarn::tools::LevelDesign& design : designs)
        last = design.last > last ? design.last : last;
    if (preview && argc == 4)
        first = last = std::atoi(argv[3]);
    if (!preview && !alike) {
        last = std::atoi(argv[3]);
        if (last < 1) {
            std::fprintf(stderr, "level_maker: LEVELS '%s' is no level count\n", argv[3]);
            return 2;
        }
    }

    std::vector<level_file::LevelData> built;
    const std::string folder = preview || alike ? "" : std::string(argv[2]) + "/settings/scenes/game/levels/";
    for (int number = first; number <= last; ++number) {
        const quarn::tools::LevelDesign* design = quarn::tools::CLevelDesigns::Find(designs, number);
        level_file::LevelData level;
        if (!design) {
            std::fprintf(stderr, "level_maker: %s: no design for level %d\n", table, number);
            return 1;
        }
        if (!quarn::tools::CLevelBuilder::Build(*design, number, level, error)) {
            std::fprintf(stderr, "level_maker: %s: level %d: %s\n", table, number, error.c_str());
            return 1;
        }
        if (!quarn::tools::CLevelCheck(level).Check(design->kinds, error)) {
            std::fprintf(stderr, "level_maker: %s: level %d: %s\n", table, number, error.c_str());
            return 1;
        }
        double share = 0.0;
        const std::size_t most
            = alike ? built.size() : quarn::tools::CLevelLikeness::MostAlike(built, level, share);
        if (most < built.size() && share >= quarn::tools::CLevelLikeness::k_alike_share) {
            const int earlier = first + static_cast<int>(most);
            if (share >= 1.0)
                std::fprintf(stderr, "level_maker: %s: level %d repeats the board of level %d\n", table,
                    number, earlier);
            else
                std::fprintf(stderr,
                    "level_maker: %s: level %d has %.1f%% of its board alike with level %d, %.0f%% or more\n",
                    table, number, share * 100.0, earlier,
                    quarn::tools::CLevelLikeness::k_alike_share * 100.0);
            return 1;
        }
        built.push_back(level);
        if (alike)
            continue;
        if (preview) {
            Preview(number, level);
            continue;
        }
        const std::string path = folder + "level_" + std::to_string(number) + ".xml";
        if (!WriteFile(path, level_file::WriteLevel(level))) {
            std::fprintf(stderr, "level_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (alike) {
        const int count = argc == 4 ? std::atoi(argv[3]) : 10;
        PrintAlike(first, built, count > 0 ? static_cast<std::size_t>(count) : 10u);
        return 0;
    }
    if (!preview) {
        const std::string path = std::string(argv[2]) + "/level_empty.xml";
        if (!WriteFile(path, level_file::WriteLevel(quarn::tools::CLevelBuilder::Empty()))) {
            std::fprintf(stderr, "level_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
