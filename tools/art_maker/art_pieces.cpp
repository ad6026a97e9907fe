#include "art_pieces.h"

#include "art_canvas.h"
#include "backdrop_painter.h"
#include "ball_painter.h"
#include "city_painter.h"
#include "control_painter.h"
#include "epoch_painter.h"
#include "field_painter.h"
#include "gem_painter.h"
#include "gui_painter.h"
#include "hint_painter.h"
#include "panel_painter.h"
#include "particle_painter.h"
#include "plan_painter.h"
#include "puzzle_painter.h"
#include "ribbon_painter.h"
#include "sparkle_painter.h"
#include "title_card_painter.h"
#include "trophy_painter.h"

#include <cmath>
#include <deque>
#include <functional>
#include <string>

namespace quarn::tools {

namespace {

constexpr int k_cell = 64;
constexpr int k_sparkle_frames = 8;
constexpr std::uint32_t k_backdrop_seed = 0x5EEDu;
constexpr int k_particle_frames = 4;
constexpr int k_particle_cell = 16;
constexpr int k_grid_columns = 8;
constexpr int k_heart_frames = 4;
constexpr double k_chip_radius = k_cell * 0.39;
constexpr int k_plan_width = 320;
constexpr int k_plan_height = 240;

// The centre of cell i of a grid of 64-pixel cells, eight to a row.
double CellX(int i)
{
    return k_cell * (i % k_grid_columns + 0.5);
}

double CellY(int i)
{
    return k_cell * (i / k_grid_columns + 0.5);
}

// The board's chips in the order of the sprite script: the plain gems, the bonus
// chips, the puzzle, multi and bomb chips, then the selection and hover rings.
void PaintBalls(const CArtCanvas& canvas)
{
    const CGemPainter gems(canvas);
    const CBallPainter balls(canvas);
    int cell = 0;
    for (const CGemPainter::Gem& gem : CGemPainter::BoardChips()) {
        gems.Paint(CellX(cell), CellY(cell) - 1, k_chip_radius, gem);
        ++cell;
    }
    for (const CBallPainter::Bonus& bonus : CBallPainter::BonusChips()) {
        balls.BonusChip(CellX(cell), CellY(cell) - 1, k_chip_radius, bonus);
        ++cell;
    }
    balls.PuzzleChip(CellX(cell), CellY(cell), k_chip_radius);
    ++cell;
    balls.MultiChip(CellX(cell), CellY(cell) - 1, k_chip_radius);
    ++cell;
    balls.BombChip(CellX(cell), CellY(cell) - 1, k_chip_radius);
    ++cell;
    balls.SelectRing(CellX(cell), CellY(cell), k_cell * 0.41);
    ++cell;
    balls.HoverRing(CellX(cell), CellY(cell), k_cell * 0.42);
}

// The bonus panel's slots, one a bonus in chip-type order, four to a row: the
// slot's well holding its bonus chip in grey, which the charge fills with the
// chip's colours from the bottom up.
void PaintBonusSlots(const CArtCanvas& canvas)
{
    const CPanelPainter panels(canvas);
    constexpr int k_slot = 72;
    const auto& bonuses = CBallPainter::BonusChips();
    for (std::size_t i = 0; i < bonuses.size(); ++i) {
        const double x = k_slot * static_cast<double>(i % 4);
        const double y = k_slot * static_cast<double>(i / 4);
        panels.SlotBack(x, y, k_slot);
        // The chip as the bonus icons draw it, in the middle of the slot.
        const CArtCanvas chip(k_cell, k_cell);
        CBallPainter(chip).BonusChip(k_cell * 0.5, k_cell * 0.5 - 1, k_chip_radius, bonuses[i]);
        canvas.PaintGrayed(chip, x + (k_slot - k_cell) / 2.0, y + (k_slot - k_cell) / 2.0, 0.55);
    }
}

// The board's tiles, overlays, frame pieces, locks and ice in the order of the sprite script.
void PaintField(const CArtCanvas& canvas)
{
    const CFieldPainter field(canvas, k_cell);
    auto x = [](int i) { return CellX(i) - k_cell / 2; };
    auto y = [](int i) { return CellY(i) - k_cell / 2; };
    field.Floor(x(0), y(0), false);
    field.Floor(x(1), y(1), true);
    for (int layer = 1; layer <= 3; ++layer)
        field.PuzzleLayer(x(1 + layer), y(1 + layer), layer);
    field.Shine(x(5), y(5));
    field.Glow(x(6), y(6));
    field.BorderEdge(x(7), y(7));
    field.BorderCorner(x(8), y(8));
    field.Lock(x(9), y(9), 1);
    field.Lock(x(10), y(10), 2);
    for (int layers = 0; layers <= 3; ++layers)
        field.Ice(x(11 + layers), y(11 + layers), layers);
}

struct Piece {
    const char* name;
    int width;
    int height;
    std::function<void(const CArtCanvas&)> paint;
};

void PaintGamePanels(const CArtCanvas& canvas)
{
    const CPanelPainter panels(canvas);
    panels.SlotBack(0, 0, 72);
    panels.SlotHighlight(72, 0, 72);
    for (int i = 0; i < k_heart_frames; ++i)
        panels.Heart(144 + 48 * i, 0, 48, std::sin(3.14159265358979 * i / k_heart_frames));
    panels.Cup(0, 72, 56, true);
    panels.Cup(56, 72, 56, false);
    panels.Crate(112, 72, 40);
    panels.Sheaf(152, 72, 40);
    panels.Groove(0, 128, 320, 32);
    panels.Fill(0, 160, 304, 20, Rgba::Hex(0xE63946), Rgba::Hex(0xFFD166));
    panels.Fill(0, 184, 304, 20, Rgba::Hex(0x3A86FF), Rgba::Hex(0x8EECF5));
    panels.Band(0, 256, 512, 64, Rgba::Hex(0x2B3A67, 0.92), Rgba::Hex(0x141B33, 0.95));
    panels.Band(0, 320, 512, 64, Rgba::Hex(0x7A5230, 0.92), Rgba::Hex(0x3E2614, 0.95));
}

// The shop's plans: a blueprint and a coloured picture of every construction,
// then the icons and the move puzzle's frames.
std::vector<Piece> WithPlans(std::vector<Piece> pieces)
{
    static std::deque<std::string> names;
    for (const std::string& id : CPlanPainter::Constructions()) {
        for (const bool solved : { false, true }) {
            names.push_back("plan_" + id + (solved ? "_solved" : ""));
            const CPlanPainter::Look look
                = solved ? CPlanPainter::Look::colour : CPlanPainter::Look::blueprint;
            pieces.push_back({ names.back().c_str(), k_plan_width, k_plan_height,
                [id, look](const CArtCanvas& canvas) { CPlanPainter(canvas).Plan(id, look); } });
        }
    }
    // The other puzzle kinds: rings and jigsaw pieces of every plan, the cards
    // and the search puzzle's items.
    using Puzzles = CPuzzlePainter;
    for (const std::string& id : CPlanPainter::Constructions()) {
        names.push_back("plan_" + id + "_rings");
        pieces.push_back({ names.back().c_str(), Puzzles::k_rings * Puzzles::k_ring_cell,
            Puzzles::k_ring_cell, [id](const CArtCanvas& canvas) { CPuzzlePainter(canvas).Rings(id); } });
        names.push_back("plan_" + id + "_jigsaw");
        pieces.push_back({ names.back().c_str(), Puzzles::k_jigsaw_columns * Puzzles::k_jigsaw_cell,
            Puzzles::k_jigsaw_rows * Puzzles::k_jigsaw_cell,
            [id](const CArtCanvas& canvas) { CPuzzlePainter(canvas).Jigsaw(id); } });
    }
    pieces.push_back({ "plan_cards", (Puzzles::k_card_frames + 2) * Puzzles::k_card,
        (Puzzles::k_card_faces + 1) * Puzzles::k_card,
        [](const CArtCanvas& canvas) { CPuzzlePainter(canvas).Cards(); } });
    pieces.push_back({ "plan_jigsaw_board", k_plan_width, k_plan_height,
        [](const CArtCanvas& canvas) { CPuzzlePainter(canvas).JigsawBoard(); } });
    pieces.push_back({ "plan_card_grid", k_plan_width, k_plan_height,
        [](const CArtCanvas& canvas) { CPuzzlePainter(canvas).CardGrid(); } });
    pieces.push_back({ "search_items", Puzzles::k_search_items * Puzzles::k_search_item,
        Puzzles::k_search_item, [](const CArtCanvas& canvas) { CPuzzlePainter(canvas).SearchItems(); } });
    pieces.push_back({ "shop_icons", 12 * k_cell, 8 * k_cell,
        [](const CArtCanvas& canvas) { CPlanPainter(canvas).Icons(); } });
    pieces.push_back({ "plan_frames", 4 * k_cell, k_cell,
        [](const CArtCanvas& canvas) { CPlanPainter(canvas).Frames(); } });
    pieces.push_back(
        { "shop_marks", 160, 80, [](const CArtCanvas& canvas) { CPlanPainter(canvas).Marks(); } });
    return pieces;
}

// The city view's buildings, an epoch to a sheet (the eighth: the finished
// game's), and their highlights on sheets of their own: only the highlights
// are pressed, so only they need the engine's transparency map.
std::vector<Piece> WithCity(std::vector<Piece> pieces)
{
    static std::deque<std::string> names;
    for (int epoch = 0; epoch < CCityPainter::k_sheets; ++epoch) {
        for (const bool highlight : { false, true }) {
            names.push_back((highlight ? "city_glow_" : "city_epoch_") + std::to_string(epoch + 1));
            pieces.push_back({ names.back().c_str(), CCityPainter::k_per_epoch * CCityPainter::k_cell,
                CCityPainter::k_levels * CCityPainter::k_cell_height,
                [epoch, highlight](
                    const CArtCanvas& canvas) { CCityPainter(canvas).EpochSheet(epoch, highlight); } });
        }
    }
    return pieces;
}

// The tourney's medals and the blitz cups: large (96) in a row each, then the small (40) ones.
void PaintAwards(const CArtCanvas& canvas)
{
    const CPanelPainter panels(canvas);
    struct Metal {
        std::uint32_t light;
        std::uint32_t dark;
    };
    const Metal gold { 0xFFE27A, 0xB07818 };
    const Metal silver { 0xF2F4F8, 0x8C95A3 };
    const Metal bronze { 0xF0B27A, 0x8A4B1C };
    const Metal grey { 0xB8BCC4, 0x5E636E };
    const Metal medals[] = { gold, silver, bronze, grey };
    const Metal cups[] = { bronze, silver, gold, { 0xE8F0FF, 0x6F86B0 }, { 0xD8FFFF, 0x3AA6C8 }, grey };
    constexpr double large = 96;
    constexpr double small = 40;
    for (int i = 0; i < 4; ++i) {
        const Rgba light = Rgba::Hex(medals[i].light);
        const Rgba dark = Rgba::Hex(medals[i].dark);
        for (const auto& [at_x, at_y, size] : { std::array<double, 3> { large * i, 0, large },
                 std::array<double, 3> { small * i, 2 * large, small } }) {
            // The ribbon's ends reach a little past the square: kept inside the cell.
            const double inset = size * 0.06;
            if (i < 3)
                panels.Medal(at_x + inset, at_y + inset, size - 2 * inset, light, dark);
            else
                panels.NoMedal(at_x, at_y, size);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const Rgba light = Rgba::Hex(cups[i].light);
        const Rgba dark = Rgba::Hex(cups[i].dark);
        if (i < 5)
            panels.Cup(large * i, large, large, light, dark);
        panels.Cup(small * (4 + i), 2 * large, small, light, dark);
    }
}

// The menus' awards: cups of 64x64 (none, bronze, silver, gold, platinum,
// diamond) and medals of 32x32 (gold, silver, bronze); then the bars marking
// the player's row in a chart, 416 and 272 wide.
void PaintMenuAwards(const CArtCanvas& canvas)
{
    const CPanelPainter panels(canvas);
    const std::uint32_t cups[][2] = { { 0xB8BCC4, 0x5E636E }, { 0xF0B27A, 0x8A4E1C }, { 0xF4F6FA, 0x8C95A6 },
        { 0xFFE27A, 0xB07818 }, { 0xE6F4F1, 0x6FA9A0 }, { 0xD8F4FF, 0x4C8FD6 } };
    for (int i = 0; i < 6; ++i)
        panels.Cup(64.0 * i, 0, 64, Rgba::Hex(cups[i][0]), Rgba::Hex(cups[i][1]));
    panels.Medal(384, 0, 32, Rgba::Hex(0xFFE27A), Rgba::Hex(0xB07818));
    panels.Medal(416, 0, 32, Rgba::Hex(0xF4F6FA), Rgba::Hex(0x8C95A6));
    panels.Medal(384, 32, 32, Rgba::Hex(0xF0B27A), Rgba::Hex(0x8A4E1C));
    panels.Fill(0, 64, 416, 30, Rgba::Hex(0x2A5BB8), Rgba::Hex(0x173A7A));
    panels.Fill(0, 96, 272, 30, Rgba::Hex(0x2A5BB8), Rgba::Hex(0x173A7A));
}

const std::vector<Piece>& Pieces()
{
    static const std::vector<Piece> pieces = WithCity(WithPlans({
        { "chips", 6 * k_cell, k_cell,
            [](const CArtCanvas& canvas) {
                const CGemPainter gems(canvas);
                const auto& chips = CGemPainter::Chips();
                for (std::size_t i = 0; i < chips.size(); ++i)
                    gems.Paint(k_cell * (i + 0.5), k_cell * 0.5 - 1, k_cell * 0.39, chips[i]);
            } },
        { "balls", k_grid_columns * k_cell, 3 * k_cell, PaintBalls },
        { "field", k_grid_columns * k_cell, 2 * k_cell, PaintField },
        { "selection", k_cell, k_cell,
            [](const CArtCanvas& canvas) { CGuiPainter(canvas).SelectionFrame(0, 0, k_cell); } },
        { "sparkle", k_sparkle_frames * k_cell, k_cell,
            [](const CArtCanvas& canvas) {
                const CSparklePainter sparkle(canvas);
                for (int i = 0; i < k_sparkle_frames; ++i)
                    sparkle.Frame(
                        k_cell * (i + 0.5), k_cell * 0.5, k_cell * 0.47, double(i) / k_sparkle_frames);
            } },
        { "button", 192, 3 * 56,
            [](const CArtCanvas& canvas) {
                const CGuiPainter gui(canvas);
                gui.Button(0, 0, 192, 56, CGuiPainter::ButtonState::normal);
                gui.Button(0, 56, 192, 56, CGuiPainter::ButtonState::hover);
                gui.Button(0, 112, 192, 56, CGuiPainter::ButtonState::pressed);
            } },
        { "panel", 256, 256, [](const CArtCanvas& canvas) { CGuiPainter(canvas).Panel(32); } },
        { "controls", 256, 256, [](const CArtCanvas& canvas) { CControlPainter(canvas).Sheet(); } },
        { "hint_icons", 192, 48, [](const CArtCanvas& canvas) { CHintPainter(canvas).Sheet(); } },
        { "epochs", CEpochPainter::k_epochs * CEpochPainter::k_tile, 4 * CEpochPainter::k_tile,
            [](const CArtCanvas& canvas) { CEpochPainter(canvas).Sheet(); } },
        { "background", 1024, 768,
            [](const CArtCanvas& canvas) { CBackdropPainter(canvas).Paint(k_backdrop_seed); } },
        // The city view.
        { "city_valley", 1024, 768, [](const CArtCanvas& canvas) { CCityPainter(canvas).Valley(); } },
        { "city_trees", 1024, 768, [](const CArtCanvas& canvas) { CCityPainter(canvas).Trees(); } },
        { "title_card", 1024, 768, [](const CArtCanvas& canvas) { CTitleCardPainter(canvas).Paint(); } },
        // The mail's banner: the title card's view in a strip.
        { "mail_banner", 600, 240, [](const CArtCanvas& canvas) { CTitleCardPainter(canvas).Paint(); } },
        { "trophies", 1024, 384, [](const CArtCanvas& canvas) { CTrophyPainter(canvas).Sheet(); } },
        { "side_decor", 256, 768, [](const CArtCanvas& canvas) { CTitleCardPainter(canvas).SideStrips(); } },
        { "pointer", 32, 32, [](const CArtCanvas& canvas) { CGuiPainter(canvas).Pointer(2, 2); } },
        { "game_panels", 512, 384, PaintGamePanels },
        { "bonus_slots", 288, 144, PaintBonusSlots },
        { "awards", 512, 256, PaintAwards },
        { "menu_awards", 448, 128, PaintMenuAwards },
        { "ribbons", 96, 96, [](const CArtCanvas& canvas) { CRibbonPainter(canvas).Sheet(); } },
        { "particle_star", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Star(16, 16, 15); } },
        { "particle_spark", k_particle_frames * k_particle_cell, k_particle_cell,
            [](const CArtCanvas& canvas) {
                const CParticlePainter painter(canvas);
                for (int i = 0; i < k_particle_frames; ++i)
                    painter.Spark(k_particle_cell * (i + 0.5), k_particle_cell * 0.5, k_particle_cell * 0.47,
                        double(i) / k_particle_frames);
            } },
        { "particle_glow", 64, 64,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Glow(32, 32, 31); } },
        { "particle_puff", 64, 64,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Puff(32, 32, 31, 7u); } },
        { "particle_shard", k_particle_frames * k_particle_cell, k_particle_cell,
            [](const CArtCanvas& canvas) {
                const CParticlePainter painter(canvas);
                for (int i = 0; i < k_particle_frames; ++i)
                    painter.Shard(k_particle_cell * (i + 0.5), k_particle_cell * 0.5, k_particle_cell * 0.47,
                        double(i) / k_particle_frames);
            } },
        { "particle_word_match", 128, 40,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Word("MATCH"); } },
        { "particle_word_combo", 128, 40,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Word("COMBO"); } },
        { "particle_digit_0", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 0); } },
        { "particle_digit_1", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 1); } },
        { "particle_digit_2", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 2); } },
        { "particle_digit_3", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 3); } },
        { "particle_digit_4", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 4); } },
        { "particle_digit_5", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 5); } },
        { "particle_digit_6", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 6); } },
        { "particle_digit_7", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 7); } },
        { "particle_digit_8", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 8); } },
        { "particle_digit_9", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Digit(16, 16, 22, 9); } },
    }));
    return pieces;
}

} // namespace

std::vector<std::string> CArtPieces::Names()
{
    std::vector<std::string> names;
    for (const Piece& piece : Pieces())
        names.emplace_back(piece.name);
    return names;
}

bool CArtPieces::Paint(const std::string& name, CImage& out, std::string& error)
{
    for (const Piece& piece : Pieces()) {
        if (name != piece.name)
            continue;
        const CArtCanvas canvas(piece.width, piece.height);
        if (!canvas.ok()) {
            error = name + ": cairo cannot make a " + std::to_string(piece.width) + "x"
                + std::to_string(piece.height) + " surface";
            return false;
        }
        piece.paint(canvas);
        if (!canvas.ok()) {
            error = name + ": drawing failed";
            return false;
        }
        out = canvas.ToImage();
        return true;
    }
    error = "no piece named '" + name + "'";
    return false;
}

} // namespace quarn::tools
