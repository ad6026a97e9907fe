#include "level_design.h"

#include <sstream>

namespace quarn::tools {
namespace {

// A whole number of the text, nothing else.
bool ReadInt(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 6)
        return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// "AxB" into two numbers; "-" is zero of both.
bool ReadPair(const std::string& text, char separator, int& a, int& b)
{
    if (text == "-") {
        a = b = 0;
        return true;
    }
    const std::size_t at = text.find(separator);
    return at != std::string::npos && ReadInt(text.substr(0, at), a) && ReadInt(text.substr(at + 1), b);
}

bool ReadLevels(const std::string& text, int& first, int& last)
{
    if (text.find('-') == std::string::npos) {
        if (!ReadInt(text, first))
            return false;
        last = first;
        return true;
    }
    return ReadPair(text, '-', first, last);
}

} // namespace

bool CLevelDesigns::Parse(const std::string& text, std::vector<LevelDesign>& out, std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        if (columns.empty() || columns[0][0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (columns.size() != 13) {
            error = where + "13 columns expected, " + std::to_string(columns.size()) + " found";
            return false;
        }
        LevelDesign design;
        design.shape = columns[2];
        design.goal = columns[5];
        const std::string& puzzle = columns[9];
        if (!ReadLevels(columns[0], design.first, design.last) || design.first < 1
            || design.last < design.first) {
            error = where + "levels '" + columns[0] + "' are no level number or range";
            return false;
        }
        if (!ReadPair(columns[1], 'x', design.width, design.height) || design.width < 3 || design.width > 10
            || design.height < 3 || design.height > 9) {
            error = where + "size '" + columns[1] + "' is not WxH with 3 to 10 columns and 3 to 9 rows";
            return false;
        }
        if (!ReadInt(columns[3], design.kinds) || design.kinds < 3 || design.kinds > 9) {
            error = where + "kinds '" + columns[3] + "' is not 3 to 9";
            return false;
        }
        if (!ReadInt(columns[4], design.time) || design.time < 10) {
            error = where + "time '" + columns[4] + "' is not at least 10 seconds";
            return false;
        }
        if (!ReadInt(columns[6], design.layers) || design.layers < 1 || design.layers > 3) {
            error = where + "layers '" + columns[6] + "' is not 1 to 3";
            return false;
        }
        if (!ReadPair(columns[7], 'x', design.locks, design.lock_depth) || design.lock_depth > 2
            || (design.locks > 0) != (design.lock_depth > 0)) {
            error = where + "locks '" + columns[7] + "' is not COUNTxDEPTH with a depth of 1 or 2, or '-'";
            return false;
        }
        if (!ReadPair(columns[8], 'x', design.ice, design.ice_depth) || design.ice_depth > 3
            || (design.ice > 0) != (design.ice_depth > 0)) {
            error = where + "ice '" + columns[8] + "' is not COUNTxDEPTH with a depth of 1 to 3, or '-'";
            return false;
        }
        if (puzzle != "-" && (!ReadInt(puzzle, design.puzzle_chance) || design.puzzle_chance > 50)) {
            error = where + "puzzle '" + puzzle + "' is not a percent up to 50, or '-'";
            return false;
        }
        const struct {
            const char* name;
            const std::string& text;
            int& count;
        } counts[] = { { "multi", columns[10], design.multi }, { "bombs", columns[11], design.bombs },
            { "off", columns[12], design.disabled } };
        for (const auto& count : counts) {
            if (count.text != "-" && (!ReadInt(count.text, count.count) || count.count > 20)) {
                error = where + count.name + " '" + count.text + "' is not a count up to 20, or '-'";
                return false;
            }
        }
        if (design.disabled > design.ice) {
            error = where + "off '" + columns[12] + "' asks more disabled cells than there is ice above them";
            return false;
        }
        for (const LevelDesign& earlier : out) {
            if (design.first <= earlier.last && earlier.first <= design.last) {
                error = where + "levels " + columns[0] + " are designed twice";
                return false;
            }
        }
        out.push_back(design);
    }
    return true;
}

const LevelDesign* CLevelDesigns::Find(const std::vector<LevelDesign>& designs, int level)
{
    for (const LevelDesign& design : designs) {
        if (design.first <= level && level <= design.last)
            return &design;
    }
    return nullptr;
}

} // namespace quarn::tools
