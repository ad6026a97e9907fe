#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace quarn::test {

// A board written as a picture, one string a row, one token a cell:
//   #        a hole (no cell)
//   .        an empty active cell
//   a .. i   a chip of type 1 .. 9
//   H        a hammer bonus chip (type 21), P a puzzle chip (30),
//   *        a multi chip (31), B a bomb chip (32)
// followed by any of
//   +        a lock on the chip (one per +)
//   ^        an ice layer (one per ^)
//   !        a generator
//   -        a disabled cell (thin ice until ice above it melts)
//   1 .. 9   puzzle layers on the cell's tile
// The level lists chip types 1 to 6 in play (a fresh adventure level draws them, the
// kinds open to a new player: bonus chips come with constructions) and three puzzle layer looks. A
// picture smaller than 3 x 3 is filled up with holes.
class BoardPicture {
public:
    explicit BoardPicture(
        const std::vector<std::string>& rows, const std::string& settings = "allow_ball_types=\"7\"")
    {
        std::ostringstream cells;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            std::istringstream row(rows[y]);
            std::string token;
            int x = 0;
            for (; row >> token; ++x) {
                if (token == "#")
                    continue;
                cells << "<Cell x=\"" << x << "\" y=\"" << y << "\"><Tile type=\"0\"" << Puzzles(token)
                      << "/><Ball active=\"1\"" << Ball(token) << "/></Cell>\n";
            }
            width = x > width ? x : width;
        }
        // A field is at least 3 x 3: what the picture leaves out is holes.
        width = width < 3 ? 3 : width;
        height = rows.size() < 3 ? 3 : static_cast<int>(rows.size());
        std::ostringstream xml;
        xml << "<Level><Settings play_time=\"60\" use_ball_types=\"1 2 3 4 5 6\" " << settings << "/>"
            << "<Puzzles><Puzzle tile=\"10\"/><Puzzle tile=\"11\"/><Puzzle tile=\"12\"/></Puzzles>"
            << "<Field width=\"" << width << "\" height=\"" << height << "\">\n"
            << cells.str() << "</Field></Level>";
        text = xml.str();
    }

    // The chip type of a picture letter; -1 for none.
    static int ChipType(char c)
    {
        if (c >= 'a' && c <= 'i')
            return c - 'a' + 1;
        switch (c) {
        case 'H':
            return 21;
        case 'P':
            return 30;
        case '*':
            return 31;
        case 'B':
            return 32;
        default:
            return -1;
        }
    }
    // The picture letter of a chip type; '?' for others.
    static char Letter(int type)
    {
        if (type >= 1 && type <= 9)
            return static_cast<char>('a' + type - 1);
        switch (type) {
        case 21:
            return 'H';
        case 30:
            return 'P';
        case 31:
            return '*';
        case 32:
            return 'B';
        default:
            return '?';
        }
    }

    std::string text;
    int width = 0;
    int height = 0;

private:
    static int Count(const std::string& token, char c)
    {
        int n = 0;
        for (char t : token)
            n += t == c ? 1 : 0;
        return n;
    }
    static std::string Puzzles(const std::string& token)
    {
        for (char t : token) {
            if (t >= '1' && t <= '9')
                return " puzzle_count=\"" + std::string(1, t) + "\"";
        }
        return "";
    }
    static std::string Ball(const std::string& token)
    {
        std::ostringstream out;
        const int type = ChipType(token[0]);
        if (type != -1)
            out << " type=\"" << type << "\"";
        if (const int locks = Count(token, '+'))
            out << " lock=\"" << locks << "\"";
        if (const int freezes = Count(token, '^'))
            out << " freeze=\"" << freezes << "\"";
        if (Count(token, '!'))
            out << " generator=\"1\"";
        if (Count(token, '-'))
            out << " disable=\"1\"";
        return out.str();
    }
};

} // namespace quarn::test
