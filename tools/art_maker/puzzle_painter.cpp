#include "puzzle_painter.h"

#include "ball_painter.h"
#include "gem_painter.h"
#include "plan_painter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979;
constexpr int k_plan_width = 320;
constexpr int k_plan_height = 240;
constexpr double k_knob = 12.0;
const Rgba k_rim = Rgba::Hex(0xE8F2FF, 0.85);
const Rgba k_cut = Rgba::Hex(0x1A2236, 0.95);
const Rgba k_card_back = Rgba::Hex(0x7A2E3B);
const Rgba k_card_face = Rgba::Hex(0xFBF4E2);
const Rgba k_card_gold = Rgba::Hex(0xE9C46A);
const Rgba k_mark = Rgba::Hex(0xFFD24A);
const Rgba k_board = Rgba::Hex(0x0E1430, 0.55);

// Whether the knob on the edge right of (column, row) (vertical) or below it
// (horizontal) stands out of that piece; fixed per edge so neighbours fit. The
// edges are chosen so that no two pieces have one outline at any quarter turn
// and no piece has its outline at two: the board's outlines tell a person each
// piece's place and, in a rotation puzzle, its way up.
constexpr bool k_knob_right[3][3] = { { true, true, true }, { true, true, true }, { true, true, false } };
constexpr bool k_knob_below[2][4] = { { true, false, true, false }, { true, true, false, true } };
static_assert(CPuzzlePainter::k_jigsaw_columns == 4 && CPuzzlePainter::k_jigsaw_rows == 3);

bool KnobOut(int column, int row, bool vertical)
{
    return vertical ? k_knob_right[row][column] : k_knob_below[row][column];
}

// The outline of piece (column, row) in plan pixels: a square with a knob out
// or in on every inner edge.
void PieceOutline(cairo_t* cr, int column, int row)
{
    const double s = CPuzzlePainter::k_jigsaw_side;
    const double x0 = column * s;
    const double y0 = row * s;
    const double x1 = x0 + s;
    const double y1 = y0 + s;
    const double mx = x0 + s / 2;
    const double my = y0 + s / 2;
    const int last_column = CPuzzlePainter::k_jigsaw_columns - 1;
    const int last_row = CPuzzlePainter::k_jigsaw_rows - 1;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    if (row > 0) {
        cairo_line_to(cr, mx - k_knob, y0);
        if (!KnobOut(column, row - 1, false))
            cairo_arc(cr, mx, y0, k_knob, k_pi, 2 * k_pi);
        else
            cairo_arc_negative(cr, mx, y0, k_knob, k_pi, 0);
    }
    cairo_line_to(cr, x1, y0);
    if (column < last_column) {
        cairo_line_to(cr, x1, my - k_knob);
        if (KnobOut(column, row, true))
            cairo_arc(cr, x1, my, k_knob, -k_pi / 2, k_pi / 2);
        else
            cairo_arc_negative(cr, x1, my, k_knob, -k_pi / 2, -3 * k_pi / 2);
    }
    cairo_line_to(cr, x1, y1);
    if (row < last_row) {
        cairo_line_to(cr, mx + k_knob, y1);
        if (KnobOut(column, row, false))
            cairo_arc(cr, mx, y1, k_knob, 0, k_pi);
        else
            cairo_arc_negative(cr, mx, y1, k_knob, 0, -k_pi);
    }
    cairo_line_to(cr, x0, y1);
    if (column > 0) {
        cairo_line_to(cr, x0, my + k_knob);
        if (!KnobOut(column - 1, row, true))
            cairo_arc(cr, x0, my, k_knob, k_pi / 2, 3 * k_pi / 2);
        else
            cairo_arc_negative(cr, x0, my, k_knob, k_pi / 2, -k_pi / 2);
    }
    cairo_close_path(cr);
}

// Draws a card side into the 64x64 cell at (x, y), squeezed to width share w.
template <class Paint> void Squeezed(cairo_t* cr, double x, double y, double w, Paint paint)
{
    const double c = CPuzzlePainter::k_card / 2.0;
    cairo_save(cr);
    cairo_translate(cr, x + c, y + c);
    cairo_scale(cr, std::max(w, 0.06), 1.0);
    cairo_translate(cr, -c, -c);
    paint();
    cairo_restore(cr);
}

} // namespace

CPuzzlePainter::CPuzzlePainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CPuzzlePainter::Rings(const std::string& id) const
{
    const CArtCanvas plan(k_plan_width, k_plan_height);
    CPlanPainter(plan).Plan(id, CPlanPainter::Look::blueprint);
    cairo_surface_flush(cairo_get_target(plan.cr()));
    cairo_t* cr = _canvas.cr();
    const double step = k_ring_cell / 2.0 / k_rings;
    for (int ring = 0; ring < k_rings; ++ring) {
        const double cx = k_ring_cell * (ring + 0.5);
        const double cy = k_ring_cell / 2.0;
        const double outer = k_ring_cell / 2.0 - step * ring - 1;
        const double inner = outer - step + 1;
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, outer, 0, 2 * k_pi);
        if (ring < k_rings - 1) {
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx, cy, inner, 2 * k_pi, 0);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_set_source_surface(
            cr, cairo_get_target(plan.cr()), cx - k_plan_width / 2.0, cy - k_plan_height / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        // A pale rim shows where one ring ends and the next begins.
        _canvas.SetColor(k_rim);
        cairo_set_line_width(cr, 2.0);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, outer - 1, 0, 2 * k_pi);
        cairo_stroke(cr);
        // The ring's home mark: a gold stroke up its width, so that the marks
        // of all rings at home make one line from the centre straight up (a
        // blueprint cut into rings looks much the same at many angles).
        const double from = ring < k_rings - 1 ? inner : 0.0;
        const double to = outer - 3;
        for (const auto& [colour, width] : { std::pair { k_cut, 8.0 }, std::pair { k_mark, 4.0 } }) {
            _canvas.SetColor(colour);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, cx, cy - from);
            cairo_line_to(cr, cx, cy - to);
            cairo_stroke(cr);
        }
    }
}

void CPuzzlePainter::Jigsaw(const std::string& id) const
{
    const CArtCanvas plan(k_plan_width, k_plan_height);
    CPlanPainter(plan).Plan(id, CPlanPainter::Look::blueprint);
    cairo_surface_flush(cairo_get_target(plan.cr()));
    cairo_t* cr = _canvas.cr();
    for (int row = 0; row < k_jigsaw_rows; ++row) {
        for (int column = 0; column < k_jigsaw_columns; ++column) {
            cairo_save(cr);
            cairo_translate(cr, column * k_jigsaw_cell + k_jigsaw_margin - column * k_jigsaw_side,
                row * k_jigsaw_cell + k_jigsaw_margin - row * k_jigsaw_side);
            PieceOutline(cr, column, row);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            cairo_set_source_surface(cr, cairo_get_target(plan.cr()), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            // A dark cut with a pale line inside it: each piece reads on its
            // own wherever it lies, over the dialog or another piece.
            _canvas.SetColor(k_cut);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke_preserve(cr);
            _canvas.SetColor(k_rim);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
}

void CPuzzlePainter::JigsawBoard() const
{
    cairo_t* cr = _canvas.cr();
    _canvas.SetColor(k_board);
    cairo_rectangle(cr, 0, 0, _canvas.width(), _canvas.height());
    cairo_fill(cr);
    // Every piece's outline where it belongs, knobs and all.
    for (int row = 0; row < k_jigsaw_rows; ++row) {
        for (int column = 0; column < k_jigsaw_columns; ++column) {
            PieceOutline(cr, column, row);
            _canvas.SetColor(k_rim.WithAlpha(0.45));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
}

void CPuzzlePainter::Cards() const
{
    cairo_t* cr = _canvas.cr();
    const double k = k_card;
    auto back = [this, cr, k]() {
        _canvas.RoundedRect(3, 3, k - 6, k - 6, 7);
        _canvas.SetColor(k_card_back);
        cairo_fill_preserve(cr);
        _canvas.SetColor(k_card_gold);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // A diamond in the middle, so the back reads as a card.
        cairo_move_to(cr, k / 2, 14);
        cairo_line_to(cr, k - 16, k / 2);
        cairo_line_to(cr, k / 2, k - 14);
        cairo_line_to(cr, 16, k / 2);
        cairo_close_path(cr);
        _canvas.SetColor(k_card_gold.WithAlpha(0.8));
        cairo_fill(cr);
    };
    for (int frame = 0; frame < k_card_frames; ++frame)
        Squeezed(cr, frame * k, 0, 1.0 - double(frame) / k_card_frames, back);
    // The shadow under a card and the hover frame.
    _canvas.RoundedRect(k_card_frames * k + 2, 2, k - 4, k - 4, 8);
    _canvas.SetColor(Rgba::Hex(0x000000, 0.35));
    cairo_fill(cr);
    _canvas.RoundedRect((k_card_frames + 1) * k + 2, 2, k - 4, k - 4, 8);
    _canvas.SetColor(Rgba::Hex(0xFFF3B0));
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);

    const CGemPainter gems(_canvas);
    const std::vector<CGemPainter::Gem>& kinds = CGemPainter::BoardChips();
    for (int face = 0; face < k_card_faces; ++face) {
        const CGemPainter::Gem& gem = kinds[static_cast<std::size_t>(face) % kinds.size()];
        for (int frame = 0; frame < k_card_frames; ++frame) {
            const double y = (face + 1) * k;
            Squeezed(cr, frame * k, y, double(frame + 1) / k_card_frames, [&]() {
                _canvas.RoundedRect(3, 3, k - 6, k - 6, 7);
                _canvas.SetColor(k_card_face);
                cairo_fill_preserve(cr);
                _canvas.SetColor(k_card_gold);
                cairo_set_line_width(cr, 2.0);
                cairo_stroke(cr);
                gems.Paint(k / 2, k / 2, k * 0.3, gem);
            });
        }
    }
}

void CPuzzlePainter::CardGrid() const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();
    _canvas.SetColor(k_card_gold.WithAlpha(0.9));
    cairo_set_line_width(cr, 3.0);
    for (int c = 0; c <= 4; ++c) {
        const double x = std::clamp(c * w / 4, 1.5, w - 1.5);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    for (int r = 0; r <= 3; ++r) {
        const double y = std::clamp(r * h / 3, 1.5, h - 1.5);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
}

void CPuzzlePainter::SearchItems() const
{
    const CGemPainter gems(_canvas);
    const CBallPainter balls(_canvas);
    const double k = k_search_item;
    int cell = 0;
    for (const CGemPainter::Gem& gem : CGemPainter::BoardChips()) {
        if (cell == k_search_items)
            return;
        gems.Paint(k * (cell + 0.5), k / 2, k * 0.4, gem);
        ++cell;
    }
    for (const CBallPainter::Bonus& bonus : CBallPainter::BonusChips()) {
        if (cell == k_search_items)
            return;
        balls.BonusChip(k * (cell + 0.5), k / 2, k * 0.4, bonus);
        ++cell;
    }
}

} // namespace quarn::tools
