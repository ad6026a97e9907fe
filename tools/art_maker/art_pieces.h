#pragma once

#include "image.h"

#include <string>
#include <vector>

namespace quarn::tools {

// The game's art, one picture per piece, each of a fixed size and layout that the
// sprite script relies on:
//   chips       384x64   six 64x64 chips in a row
//   balls       512x192  the board's chips in 64x64 cells, eight to a row: nine
//                        gems, eight bonus chips, the puzzle, multi and bomb
//                        chips, the selection and hover rings
//   field       512x128  64x64 cells: two floor tiles, three puzzle layers, the
//                        shine and glow overlays, the border edge and corner,
//                        one and two locks, thin ice and three ice layers
//   selection   64x64    the frame around a selected chip
//   sparkle     512x64   eight 64x64 frames of a looping sparkle in a row
//   button      192x168  a 192x56 button: normal, hover and pressed from the top
//   panel       256x256  a panel background, corners within 32 pixels
//   hint_icons  192x48   the hint arrows, 48x48 each: down (tip at 24,47), up
//                        (tip at 72,0); then 32x32 icons: stuff, food, a life,
//                        and under them at (96, 34) a 96x14 long arrow's shaft
//   epochs      672x384  the epoch selector: the seven epochs' 96x96 tiles in
//                        rows passed, active and locked, then the 40x40 glyph of
//                        the playable epoch at (0, 288), an epoch button's 96x96
//                        hover frame at (96, 288) and an empty cell at (192, 288)
//   background  1024x768 the full-screen background, opaque
//   title_card  1024x768 the splash's title card, opaque
//   trophies    1024x256 the trophy room: seven 96x96 trophies lit along the
//                        top and grey from (0, 96), a 64x192 beam at (704, 0),
//                        a 192x192 sun at (768, 0), five 64x64 status badges
//                        from (0, 192)
//   side_decor  256x768  the strips beside the game on wide screens: left
//                        (0..127) and right (128..255)
//   city_valley 1024x768 the city's valley: sky, hills, meadow, river and road, opaque
//   city_trees  1024x768 the trees in front of the city, transparent elsewhere
//   city_epoch_1 .. city_epoch_8  512x576  an epoch's four buildings (8: the
//                        game-complete ones) in 128x192 cells: row = upgrade
//                        level, column = building; each stands on (64, 176)
//   city_glow_1 .. city_glow_8     512x576  their highlights, laid out the same
//   pointer     32x32    the mouse pointer, tip at (2, 2)
//   game_panels 512x384  the panels beside the board: a 72x72 bonus slot and its
//                        highlight at (0, 0) and (72, 0), four 48x48 frames of a
//                        beating heart from (144, 0), 56x56 cups lit and grey at
//                        (0, 72) and (56, 72), 40x40 stuff and food icons at
//                        (112, 72) and (152, 72), the time bar's 320x32 groove at
//                        (0, 128), its 304x20 fills at (0, 160) and (0, 184),
//                        and the top strip's 512x64 game and shop looks at
//                        (0, 256) and (0, 320)
//   awards      512x256  96x96 medals gold, silver, bronze and none from (0, 0);
//                        96x96 cups bronze, silver, gold, platinum and diamond
//                        from (0, 96); then 40x40 the same four medals, the
//                        five cups and a grey cup from (0, 192)
//   menu_awards 448x128  the menus' cups, 64x64 from (0, 0): none (grey),
//                        bronze, silver, gold, platinum, diamond; then 32x32
//                        medals: gold at (384, 0), silver at (416, 0), bronze
//                        at (384, 32); the player's row marks, 416x30 at
//                        (0, 64) and 272x30 at (0, 96)
//   particle_star   32x32  a soft four-pointed star
//   particle_spark  64x16  four 16x16 frames of a spark that turns and shortens
//   particle_glow   64x64  a round glow
//   particle_puff   64x64  a smoke puff
//   particle_shard  64x16  four 16x16 frames of a turning chip splinter
//   particle_digit_0 .. particle_digit_9  32x32  a digit, white with a dark rim
//   plan_<id>, plan_<id>_solved  320x240  a construction's plan as a blueprint
//                        and in colour, for every construction of the epochs file
//   shop_icons  768x512  64x64 icons, four constructions a row in the epochs
//                        file's order, each as shadow, blueprint and colour
//   plan_frames 256x64   the move puzzle's 64x64 veil, border, hover and
//                        selection frames
//   shop_marks  160x80   the frame around a slot of the shop's panel, at rest
//                        and highlighted
//   plan_<id>_rings  720x240  the blueprint's outer ring, middle ring and inner
//                        disc, each centred in a 240x240 cell
//   plan_<id>_jigsaw 448x336  twelve 112x112 cells, four a row: the blueprint's
//                        4 x 3 jigsaw pieces, each square of 80 at (16, 16)
//   plan_cards  384x576  64x64 cells: the card back's four turn frames, the shadow
//                        under a card and the hover frame; then eight faces of
//                        four turn frames a row
//   plan_card_grid 320x240  the lines of a 4 x 3 card grid
//   search_items 576x48  twelve 48x48 search items: nine gems, three bonus chips
class CArtPieces {
public:
    static std::vector<std::string> Names();
    // Paints the named piece. False, with the reason in error, for an unknown name
    // or a drawing failure.
    static bool Paint(const std::string& name, CImage& out, std::string& error);
};

} // namespace quarn::tools
