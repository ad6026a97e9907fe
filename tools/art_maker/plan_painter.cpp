/*
 * Draws buildings with cairo from a table of proportions and colours, in full colour, as a
 * blueprint or as a dark shape. A building is looked up by id and laid down part by part from back
 * to front, and one helper turns a part's path into paint for the chosen look. Whole pictures and
 * the icon sheet put a background under that same drawing; the tile and slot frames are shapes at
 * fixed places. The canvas's one cairo context carries its path, line width and source from call
 * to call, so a part must start on an empty path and end with a call that clears it.
 */
#include "plan_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979323846;
// The cell side of both the icon sheet and the tile frames. Insets and corner radii are separate
// pixel constants, so changing this moves the cells without scaling their margins.
constexpr int k_icon = 64;
// A construction takes three cells, so a row is 4 x 3 x 64 = 768 pixels wide, and the 31 table
// entries need 8 rows.
constexpr int k_icons_a_row = 4;

enum class Roof { gable, flat, dome, spire, cone, battlement, none };
// An extra may do more than decorate. The field, pond, tree and obelisk replace the whole
// building, the hull changes the outline of the body, and arch means a bridge without a roof but a
// large gateway with one. The sails go behind the body, the others in front of it.
enum class Extra {
    none,
    wheel,
    well,
    field,
    chimney,
    bell,
    stall,
    arch,
    sails,
    lamp,
    crates,
    hull,
    columns,
    flag,
    tree,
    obelisk,
    pond
};

struct Shape {
    const char* id;
    double width; // of the body, in units of the size
    double height;
    Roof roof;
    // The two colours serve whatever the extra needs: for the pond they are the basin and the
    // water jets, for the field the post and the strips.
    std::uint32_t wall;
    std::uint32_t roof_colour;
    Extra extra;
    // The number of evenly spaced places for windows; those too near the door stay empty, so fewer
    // may be drawn.
    int windows;
};

// The order here is the order of Constructions() and so of the cells in the icon sheet: moving an
// entry moves its icons. Entries of zero width and height need an extra that returns from Building
// before the body is drawn.
const Shape k_shapes[] = {
    { "hut", 0.55, 0.35, Roof::gable, 0xB08050, 0xC8A040, Extra::chimney, 0 },
    { "well", 0.3, 0.2, Roof::gable, 0x9A9A9A, 0x8B4A2B, Extra::well, 0 },
    { "field", 0.0, 0.0, Roof::none, 0x7A5230, 0xE0C050, Extra::field, 0 },
    { "woodshed", 0.6, 0.3, Roof::flat, 0x8B5A2B, 0x6B4423, Extra::crates, 0 },
    { "mill", 0.35, 0.55, Roof::cone, 0xD8C8A8, 0x8B4A2B, Extra::sails, 1 },
    { "bakery", 0.55, 0.4, Roof::gable, 0xE0B080, 0xB04030, Extra::chimney, 2 },
    { "smithy", 0.6, 0.35, Roof::flat, 0x707070, 0x404040, Extra::chimney, 1 },
    { "chapel", 0.4, 0.45, Roof::spire, 0xF0EAD8, 0x505A80, Extra::bell, 1 },
    { "market", 0.7, 0.25, Roof::none, 0xC09060, 0xD04040, Extra::stall, 0 },
    { "inn", 0.6, 0.5, Roof::gable, 0xD0A070, 0x7A3020, Extra::flag, 4 },
    { "bridge", 0.9, 0.2, Roof::none, 0x9A9080, 0x9A9080, Extra::arch, 0 },
    { "granary", 0.45, 0.5, Roof::gable, 0xC8A070, 0x6B4423, Extra::none, 1 },
    { "wall", 0.9, 0.3, Roof::battlement, 0x9A9488, 0x9A9488, Extra::none, 0 },
    { "tower", 0.3, 0.7, Roof::cone, 0xA09A90, 0x3A4A8A, Extra::flag, 2 },
    { "barracks", 0.75, 0.35, Roof::flat, 0x9A8070, 0x5A4030, Extra::flag, 3 },
    { "gate", 0.6, 0.5, Roof::battlement, 0x948E84, 0x948E84, Extra::arch, 0 },
    { "guildhall", 0.65, 0.5, Roof::gable, 0xE8D8B0, 0x30507A, Extra::flag, 4 },
    { "library", 0.6, 0.45, Roof::dome, 0xE0D8C8, 0x407060, Extra::columns, 2 },
    { "workshop", 0.6, 0.35, Roof::gable, 0xA07050, 0x505050, Extra::chimney, 2 },
    { "fountain", 0.0, 0.0, Roof::none, 0xC0C0C8, 0x60A0E0, Extra::pond, 0 },
    { "harbour", 0.8, 0.2, Roof::flat, 0x8B6B4B, 0x5A4030, Extra::crates, 0 },
    { "lighthouse", 0.22, 0.8, Roof::cone, 0xF0F0F0, 0xC03030, Extra::lamp, 2 },
    { "warehouse", 0.75, 0.4, Roof::gable, 0x9A6A4A, 0x4A4A4A, Extra::crates, 2 },
    { "shipyard", 0.85, 0.2, Roof::none, 0x7A5A3A, 0x7A5A3A, Extra::hull, 0 },
    { "cathedral", 0.6, 0.6, Roof::spire, 0xE8E0D0, 0x4A5A8A, Extra::bell, 3 },
    { "university", 0.7, 0.45, Roof::dome, 0xE8D8C0, 0x8A3A3A, Extra::columns, 3 },
    { "theatre", 0.7, 0.4, Roof::dome, 0xF0E0D0, 0xC0A040, Extra::columns, 0 },
    { "townhall", 0.65, 0.5, Roof::gable, 0xE0C8A0, 0x3A5A7A, Extra::bell, 4 },
    { "palace", 0.85, 0.55, Roof::dome, 0xF4ECD8, 0xD0A030, Extra::flag, 5 },
    { "monument", 0.0, 0.0, Roof::none, 0xD8D0C0, 0xD8D0C0, Extra::obelisk, 0 },
    { "garden", 0.0, 0.0, Roof::none, 0x60A040, 0x60A040, Extra::tree, 0 },
};

const Shape& ShapeOf(const std::string& id)
{
    for (const Shape& shape : k_shapes) {
        if (id == shape.id)
            return shape;
    }
    // An id that is not in the table is drawn as the first entry, the hut, without any error. This
    // also means the table must keep at least one entry.
    return k_shapes[0];
}

const Rgba k_blueprint_paper = Rgba::Hex(0x1E4D8C);
const Rgba k_blueprint_ink = Rgba::Hex(0xE8F2FF);
const Rgba k_shadow = Rgba::Hex(0x2A2A34);

} // namespace

const std::vector<std::string>& CPlanPainter::Constructions()
{
    // Built on the first call and kept for the whole run, so callers may hold on to the reference.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const Shape& shape : k_shapes)
            out.emplace_back(shape.id);
        return out;
    }();
    return ids;
}

// Only a reference to the canvas is kept, so the canvas must outlive the painter.
CPlanPainter::CPlanPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

// Paints the current path and then its outline. The fill preserves the path for the stroke, and
// the stroke clears it, so the caller has to build a new path before the next call. The colour
// counts only for Look::colour; the other looks use their own fixed colours.
void CPlanPainter::Fill(const Rgba& colour, Look look, double line) const
{
    cairo_t* cr = _canvas.cr();
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (look) {
    case Look::colour: {
        _canvas.SetColor(colour);
        cairo_fill_preserve(cr);
        _canvas.SetColor(colour.Shade(-0.55));
        cairo_stroke(cr);
        break;
    }
    case Look::blueprint:
        // At 0.6 opacity the grid and the parts drawn earlier still show through, as on a real
        // drawing.
        _canvas.SetColor(k_blueprint_paper.Shade(0.12).WithAlpha(0.6));
        cairo_fill_preserve(cr);
        _canvas.SetColor(k_blueprint_ink);
        cairo_stroke(cr);
        break;
    case Look::shadow:
        _canvas.SetColor(k_shadow);
        cairo_fill_preserve(cr);
        // The outline differs a little from the fill, so overlapping parts can be told apart
        // within the dark shape.
        _canvas.SetColor(k_shadow.Shade(0.2));
        cairo_stroke(cr);
        break;
    }
}

// Coordinates grow downwards, so heights are subtracted from base. Lengths are shares of size or
// of the body's w and h, which lets one drawing serve both the 48 pixel icons and the large plans.
// The order of the steps is the order of depth: what is painted later covers what came before.
void CPlanPainter::Building(const std::string& id, double cx, double base, double size, Look look) const
{
    cairo_t* cr = _canvas.cr();
    const Shape& s = ShapeOf(id);
    const Rgba wall = Rgba::Hex(s.wall);
    const Rgba roof = Rgba::Hex(s.roof_colour);
    // Lines grow with the picture but never get thinner than one pixel: size 48 gives 0.53, raised
    // to 1, and size 192 gives about 2.1.
    const double line = std::max(1.0, size / 90.0);
    const double w = s.width * size;
    const double h = s.height * size;
    const double left = cx - w / 2;
    const double top = base - h;

    // Extras behind the body.
    if (s.extra == Extra::sails) {
        // The hub lies 0.05 of size above the body, within the cone roof that rises 0.2, so the
        // roof painted later covers the place where the blades meet.
        const double hub_y = top - size * 0.05;
        for (int k = 0; k < 4; ++k) {
            // The four blades point along the diagonals, at 45, 135, 225 and 315 degrees. Each is
            // a thin triangle from the hub, with its outer edge widened sideways by 0.05 of size
            // at a right angle to the blade.
            const double a = k_pi / 4 + k * k_pi / 2;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, hub_y);
            cairo_line_to(cr, cx + std::cos(a) * size * 0.42 - std::sin(a) * size * 0.05,
                hub_y + std::sin(a) * size * 0.42 + std::cos(a) * size * 0.05);
            cairo_line_to(cr, cx + std::cos(a) * size * 0.42, hub_y + std::sin(a) * size * 0.42);
            cairo_close_path(cr);
            Fill(Rgba::Hex(0xF0E8D8), look, line);
        }
    }
    if (s.extra == Extra::field) {
        for (int row = 0; row < 4; ++row) {
            // Strips 0.05 of size high follow each other every 0.07, which leaves gaps between
            // them. Their half width shrinks from 0.45 to 0.27 of size towards the back, so the
            // field seems to recede.
            const double y = base - size * (0.05 + row * 0.07);
            const double half = size * (0.45 - row * 0.06);
            cairo_new_path(cr);
            cairo_rectangle(cr, cx - half, y - size * 0.05, 2 * half, size * 0.05);
            Fill(row % 2 ? roof : roof.Shade(-0.2), look, line);
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, cx + size * 0.3, base - size * 0.45, size * 0.03, size * 0.2);
        Fill(wall, look, line);
        // The field has no body, and its zero width and height would give the steps below nothing
        // to draw.
        return;
    }
    if (s.extra == Extra::pond || s.extra == Extra::tree || s.extra == Extra::obelisk) {
        if (s.extra == Extra::pond) {
            cairo_new_path(cr);
            // The scale turns a unit circle into the flat ellipse of the basin. It is undone
            // before Fill because the path survives cairo_restore, while a stroke made under the
            // scale would have an outline of uneven thickness.
            cairo_save(cr);
            cairo_translate(cr, cx, base - size * 0.06);
            cairo_scale(cr, size * 0.42, size * 0.1);
            cairo_arc(cr, 0, 0, 1, 0, 2 * k_pi);
            cairo_restore(cr);
            Fill(wall, look, line);
            cairo_new_path(cr);
            cairo_rectangle(cr, cx - size * 0.04, base - size * 0.4, size * 0.08, size * 0.34);
            Fill(wall, look, line);
            for (int k = -1; k <= 1; k += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, base - size * 0.4);
                cairo_curve_to(cr, cx + k * size * 0.15, base - size * 0.55, cx + k * size * 0.25,
                    base - size * 0.3, cx + k * size * 0.28, base - size * 0.1);
                // The jets are open curves, which Fill would close and paint as areas. They are
                // stroked directly instead, so the colour for each look has to be chosen here.
                cairo_set_line_width(cr, line * 3);
                _canvas.SetColor(
                    look == Look::colour ? roof : (look == Look::blueprint ? k_blueprint_ink : k_shadow));
                cairo_stroke(cr);
            }
        } else if (s.extra == Extra::tree) {
            for (int k = -2; k <= 2; ++k) {
                const double tx = cx + k * size * 0.18;
                // The middle tree is the tallest, 0.35 + 0.16 = 0.51 of size, and the outer two
                // are 0.35. The crown's centre at 0.65 of that height lets the crown overlap the
                // top of the trunk, which ends at half.
                const double th = size * (0.35 + 0.08 * (2 - std::abs(k)));
                cairo_new_path(cr);
                cairo_rectangle(cr, tx - size * 0.02, base - th * 0.5, size * 0.04, th * 0.5);
                Fill(Rgba::Hex(0x6B4423), look, line);
                cairo_new_path(cr);
                cairo_arc(cr, tx, base - th * 0.65, size * 0.1, 0, 2 * k_pi);
                Fill(wall.Shade(0.1 * k), look, line);
            }
            cairo_new_path(cr);
            // The ground strip comes last so that it covers the feet of the trunks.
            cairo_rectangle(cr, cx - size * 0.48, base - size * 0.03, size * 0.96, size * 0.03);
            Fill(Rgba::Hex(0xB0A080), look, line);
        } else {
            cairo_new_path(cr);
            cairo_rectangle(cr, cx - size * 0.18, base - size * 0.08, size * 0.36, size * 0.08);
            Fill(wall.Shade(-0.1), look, line);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - size * 0.08, base - size * 0.08);
            cairo_line_to(cr, cx - size * 0.05, base - size * 0.75);
            cairo_line_to(cr, cx, base - size * 0.85);
            cairo_line_to(cr, cx + size * 0.05, base - size * 0.75);
            cairo_line_to(cr, cx + size * 0.08, base - size * 0.08);
            cairo_close_path(cr);
            Fill(wall, look, line);
        }
        return;
    }

    // The body.
    cairo_new_path(cr);
    // Only an arch without a roof is a bridge. The gate also has Extra::arch, but it falls through
    // to the plain rectangle and gets its arch as a door.
    if (s.extra == Extra::arch && s.roof == Roof::none) {
        // A bridge: a deck on arches over water.
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, left + w, top);
        cairo_line_to(cr, left + w, base);
        // The outline runs back along the base from right to left, so the arches are cut from the
        // last to the first. Their centres are w / 3 apart with a radius of w / 8, leaving piers
        // of w / 12. The radius must stay below h or the arches would break through the deck: for
        // the bridge it is 0.1125 of size against a height of 0.2.
        for (int k = 2; k >= 0; --k) {
            const double ax = left + w * (k + 0.5) / 3;
            cairo_line_to(cr, ax + w / 8, base);
            // Going from 0 to pi in the negative direction passes over the top, since y points
            // down, and so hollows the deck out upwards.
            cairo_arc_negative(cr, ax, base, w / 8, 0, k_pi);
        }
        cairo_line_to(cr, left, base);
        cairo_close_path(cr);
    } else if (s.extra == Extra::hull) {
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, left + w, top);
        cairo_line_to(cr, left + w * 0.85, base);
        cairo_line_to(cr, left + w * 0.15, base);
        cairo_close_path(cr);
    } else if (s.roof == Roof::cone) {
        // Round towers narrow a little towards the top.
        cairo_move_to(cr, left, base);
        cairo_line_to(cr, left + w * 0.1, top);
        cairo_line_to(cr, left + w * 0.9, top);
        cairo_line_to(cr, left + w, base);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, left, top, w, h);
    }
    if (s.extra == Extra::well) {
        // The body's path is dropped for a low wall of 0.45 h. The roof still sits at top, and the
        // posts drawn later span the remaining 0.55 h.
        cairo_new_path(cr);
        cairo_rectangle(cr, left, base - h * 0.45, w, h * 0.45);
    }
    Fill(wall, look, line);

    // The roof.
    cairo_new_path(cr);
    // Each case leaves one unpainted path for the shared Fill after the switch, which gives it the
    // roof's colour.
    switch (s.roof) {
    case Roof::gable:
        cairo_move_to(cr, left - w * 0.08, top);
        // The peak rises with the body and by a fixed share of size: for the inn, 0.6 x 0.5 + 0.05
        // = 0.35 of size above the walls.
        cairo_line_to(cr, cx, top - h * 0.6 - size * 0.05);
        cairo_line_to(cr, left + w * 1.08, top);
        cairo_close_path(cr);
        break;
    case Roof::flat:
        cairo_rectangle(cr, left - w * 0.05, top - size * 0.05, w * 1.1, size * 0.05);
        break;
    case Roof::dome:
        cairo_arc(cr, cx, top, w * 0.3, k_pi, 2 * k_pi);
        cairo_close_path(cr);
        break;
    case Roof::spire:
        cairo_rectangle(cr, cx - w * 0.15, top - size * 0.15, w * 0.3, size * 0.15);
        // The turret under the spire takes the wall's colour, so it is painted here, and only the
        // point is left for the Fill below.
        Fill(wall, look, line);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w * 0.2, top - size * 0.15);
        cairo_line_to(cr, cx, top - size * 0.45);
        cairo_line_to(cr, cx + w * 0.2, top - size * 0.15);
        cairo_close_path(cr);
        break;
    case Roof::cone:
        cairo_move_to(cr, left - w * 0.05, top);
        cairo_line_to(cr, cx, top - size * 0.2);
        cairo_line_to(cr, left + w * 1.05, top);
        cairo_close_path(cr);
        break;
    case Roof::battlement: {
        const int teeth = 5;
        // Teeth and gaps are both w / 10 wide. The first tooth starts at 0.05 w and the fifth ends
        // at 0.95 w, so the row is centred on the wall.
        for (int k = 0; k < teeth; ++k)
            cairo_rectangle(
                cr, left + w * (k * 2 + 0.5) / (2 * teeth), top - size * 0.06, w / (2 * teeth), size * 0.06);
        break;
    }
    case Roof::none:
        break;
    }
    if (s.roof != Roof::none)
        Fill(roof, look, line);

    // Door and windows.
    if (s.extra != Extra::hull && s.extra != Extra::well
        && !(s.extra == Extra::arch && s.roof == Roof::none)) {
        // The caps in size keep doors alike on large buildings, while the shares of w and h keep
        // them inside small ones: the inn's door is capped at 0.1 of size, the lighthouse's is
        // 0.22 x 0.22 = 0.048.
        const double door_w = std::min(w * 0.22, size * 0.1);
        const double door_h = std::min(h * 0.5, size * 0.16);
        cairo_new_path(cr);
        if (s.extra == Extra::arch) {
            // Here door_w is half the width. The gate's opening is therefore 0.2 of size wide and
            // 0.192 + 0.1 = 0.292 high, within its body of 0.5.
            cairo_move_to(cr, cx - door_w, base);
            cairo_line_to(cr, cx - door_w, base - door_h * 1.2);
            cairo_arc(cr, cx, base - door_h * 1.2, door_w, k_pi, 2 * k_pi);
            cairo_line_to(cr, cx + door_w, base);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, cx - door_w / 2, base - door_h, door_w, door_h);
        }
        Fill(Rgba::Hex(0x5A3A20), look, line);
        for (int k = 0; k < s.windows; ++k) {
            const double wx = left + w * (k + 0.5) / s.windows;
            const double wy = top + h * 0.25;
            // Windows closer to the centre than door_w are left out to keep the space over the
            // door free. The inn's four lie 0.075 and 0.225 of size from the centre, so with a
            // door_w of 0.1 only the outer two remain. A single window is kept, as it would
            // otherwise always be dropped.
            if (std::abs(wx - cx) < door_w && s.windows > 1)
                continue;
            cairo_new_path(cr);
            cairo_rectangle(cr, wx - size * 0.03, wy, size * 0.06, size * 0.07);
            Fill(Rgba::Hex(0xF8E080), look, line);
        }
    }

    // Extras in front.
    cairo_new_path(cr);
    switch (s.extra) {
    case Extra::chimney:
        // The foot of the chimney is 0.15 h above the walls, because it is painted over the roof
        // and should seem to rise from its slope.
        cairo_rectangle(cr, left + w * 0.7, top - h * 0.55, w * 0.1, h * 0.4);
        Fill(Rgba::Hex(0x8A4A3A), look, line);
        break;
    case Extra::well:
        cairo_rectangle(cr, left + w * 0.05, top, w * 0.06, h * 0.55);
        cairo_rectangle(cr, left + w * 0.89, top, w * 0.06, h * 0.55);
        Fill(Rgba::Hex(0x6B4423), look, line);
        break;
    case Extra::bell:
        cairo_arc(cr, cx, top - size * 0.08, size * 0.03, 0, 2 * k_pi);
        Fill(Rgba::Hex(0xD0A030), look, line);
        break;
    case Extra::stall:
        for (int k = 0; k < 3; ++k) {
            const double sx = left + w * k / 3;
            cairo_new_path(cr);
            cairo_move_to(cr, sx, top);
            cairo_line_to(cr, sx + w / 6, top - size * 0.12);
            cairo_line_to(cr, sx + w / 3, top);
            cairo_close_path(cr);
            Fill(k % 2 ? roof : Rgba::Hex(0xF0E8D8), look, line);
        }
        break;
    case Extra::lamp:
        cairo_arc(cr, cx, top - size * 0.05, size * 0.05, 0, 2 * k_pi);
        Fill(Rgba::Hex(0xFFE060), look, line);
        break;
    case Extra::crates:
        // The crates stand outside the body, so they set the reach to the right. The harbour goes
        // furthest, to 0.4 + 0.21 = 0.61 of size from the centre, or 29.3 pixels in an icon, whose
        // half cell is 32.
        cairo_rectangle(cr, left + w + size * 0.02, base - size * 0.1, size * 0.1, size * 0.1);
        cairo_rectangle(cr, left + w + size * 0.13, base - size * 0.08, size * 0.08, size * 0.08);
        Fill(Rgba::Hex(0xB08040), look, line);
        break;
    case Extra::hull:
        cairo_rectangle(cr, cx - size * 0.01, top - size * 0.35, size * 0.02, size * 0.35);
        Fill(Rgba::Hex(0x6B4423), look, line);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + size * 0.02, top - size * 0.33);
        cairo_line_to(cr, cx + size * 0.25, top - size * 0.05);
        cairo_line_to(cr, cx + size * 0.02, top - size * 0.05);
        cairo_close_path(cr);
        Fill(Rgba::Hex(0xF0E8D8), look, line);
        break;
    case Extra::columns:
        for (int k = 0; k < 4; ++k) {
            cairo_new_path(cr);
            cairo_rectangle(cr, left + w * (0.1 + k * 0.25), top + h * 0.5, w * 0.05, h * 0.5);
            Fill(Rgba::Hex(0xF8F4EC), look, line);
        }
        break;
    case Extra::flag: {
        // The pole ends 0.05 of size above the walls, just where the upper edge of a flat roof
        // lies.
        const double pole_top = top - size * 0.35;
        cairo_rectangle(cr, cx - size * 0.005, pole_top, size * 0.01, size * 0.3);
        Fill(Rgba::Hex(0x505050), look, line);
        cairo_new_path(cr);
        cairo_move_to(cr, cx, pole_top);
        cairo_line_to(cr, cx + size * 0.12, pole_top + size * 0.04);
        cairo_line_to(cr, cx, pole_top + size * 0.08);
        cairo_close_path(cr);
        Fill(Rgba::Hex(0xD03030), look, line);
        break;
    }
    // Nothing is left to do for the sails and the arch, which were drawn in earlier steps.
    default:
        break;
    }
}

// Sizes follow the canvas height, and the width only centres the building and stretches the
// background.
void CPlanPainter::Plan(const std::string& id, Look look) const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();
    if (look == Look::blueprint) {
        _canvas.SetColor(k_blueprint_paper);
        cairo_paint(cr);
        _canvas.SetColor(k_blueprint_ink.WithAlpha(0.18));
        cairo_set_line_width(cr, 1.0);
        // The half pixel offset puts each one pixel line on a single column of pixels instead of
        // blurring it over two. The whole grid is one path with one stroke, so the translucent
        // lines do not get stronger where they cross.
        for (double x = 0.5; x < w; x += 16) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
        for (double y = 0.5; y < h; y += 16) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        cairo_stroke(cr);
        _canvas.SetColor(k_blueprint_ink.WithAlpha(0.8));
        cairo_set_line_width(cr, 2.0);
        cairo_rectangle(cr, 6, 6, w - 12, h - 12);
        cairo_stroke(cr);
    } else {
        // Look::shadow gets this sky and grass too.
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.7, 0.95);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.93, 1.0);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        // The context holds its own reference to the pattern until the next source is set, so ours
        // can be released here.
        cairo_pattern_destroy(sky);
        cairo_rectangle(cr, 0, h * 0.82, w, h * 0.18);
        _canvas.SetColor(Rgba::Hex(0x6AAE4A));
        cairo_fill(cr);
    }
    // The base at 0.85 h lies a little below the grass line at 0.82 h, so the building stands in
    // the grass and not on its edge.
    Building(id, w / 2, h * 0.85, h * 0.8, look);
}

void CPlanPainter::Icons() const
{
    const std::vector<std::string>& ids = Constructions();
    const Look looks[] = { Look::shadow, Look::blueprint, Look::colour };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // For example, i = 5 is in column 1 of row 1, so its three cells start at x = 192, 256
            // and 320, with y = 64.
            const double x
                = static_cast<double>((i % k_icons_a_row) * 3 + static_cast<std::size_t>(k)) * k_icon;
            // The division is done on integers before the cast, which gives whole rows.
            const double y = static_cast<double>(i / k_icons_a_row) * k_icon;
            cairo_t* cr = _canvas.cr();
            _canvas.RoundedRect(x + 2, y + 2, k_icon - 4, k_icon - 4, 8);
            _canvas.SetColor(looks[k] == Look::blueprint ? k_blueprint_paper : Rgba::Hex(0xF4E8C8, 0.9));
            cairo_fill(cr);
            // The base is 8 pixels above the cell's lower edge and size is 48. The tallest shapes
            // reach 1.05 of size, such as the cathedral with 0.6 + 0.45, and so end 5.6 pixels
            // below the upper edge.
            Building(ids[i], x + k_icon / 2.0, y + k_icon - 8, k_icon - 16, looks[k]);
        }
    }
}

void CPlanPainter::Frames() const
{
    cairo_t* cr = _canvas.cr();
    const double c = k_icon;
    // The veil over a misplaced tile: a faint blue wash with hatching.
    cairo_rectangle(cr, 0, 0, c, c);
    _canvas.SetColor(Rgba::Hex(0x10284A, 0.25));
    cairo_fill(cr);
    _canvas.SetColor(Rgba::Hex(0xFFFFFF, 0.12));
    cairo_set_line_width(cr, 2.0);
    for (double d = -c; d < c; d += 12) {
        cairo_move_to(cr, d, c);
        cairo_line_to(cr, d + c, 0);
    }
    cairo_stroke(cr);
    // The grating: a thin light line around the cell.
    cairo_rectangle(cr, c + 0.5, 0.5, c - 1, c - 1);
    // With the half pixel inset, the one pixel line covers exactly the outermost pixels of the
    // cell.
    _canvas.SetColor(Rgba::Hex(0xE8F2FF, 0.85));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Hover and selection frames.
    _canvas.RoundedRect(2 * c + 2, 2, c - 4, c - 4, 6);
    _canvas.SetColor(Rgba::Hex(0xFFFFFF, 0.8));
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    // The inset grows with the line width, as half of the stroke falls outside the path: 3 - 2.5
    // here and 2 - 1.5 for the hover frame both leave half a pixel to the cell's edge.
    _canvas.RoundedRect(3 * c + 3, 3, c - 6, c - 6, 6);
    _canvas.SetColor(Rgba::Hex(0xFFC830));
    cairo_set_line_width(cr, 5.0);
    cairo_stroke(cr);
}

void CPlanPainter::Marks() const
{
    cairo_t* cr = _canvas.cr();
    constexpr double k_mark = 80;
    _canvas.RoundedRect(3, 3, k_mark - 6, k_mark - 6, 10);
    _canvas.SetColor(Rgba::Hex(0xC8D8F0, 0.55));
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    _canvas.RoundedRect(k_mark + 4, 4, k_mark - 8, k_mark - 8, 10);
    // A wide translucent stroke makes the glow, and the same path, kept by the preserving call,
    // then takes the thin bright line. With an inset of 4, the 8 pixel stroke just reaches the
    // cell's edge; a wider one would spill over it.
    _canvas.SetColor(Rgba::Hex(0xFFD060, 0.35));
    cairo_set_line_width(cr, 8.0);
    cairo_stroke_preserve(cr);
    _canvas.SetColor(Rgba::Hex(0xFFE8A0));
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
}

} // namespace quarn::tools
