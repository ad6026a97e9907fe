// The shipped plan puzzles: every construction's puzzle opens in the plan
// dialog as the widget of its kind, and every sprite, emitter and sound the
// description and the kind's widget name is in the content.
#include "frame_shot.h"
#include "panel_engine.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/sprite.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/cards_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/jigsaw_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/search_puzzle_widget.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the shipped shop settings against the live plan dialog, so a missing asset or an
// unplayable puzzle layout fails here. The tests read the dialog's node from shop.xml and build
// one CPlanBuildDialog from it. All but the help-page test also load the epochs, then set the
// user's epoch, pick a construction by index, open the plan instantly, inspect the puzzle the
// dialog made and close it again. The epoch lives in the global user data, so it must be set
// before constructions are asked for. The static helpers turn an alias into a yes or no, or
// collect the aliases a description names.
class PuzzleContent : public quarn::test::PanelEngine {
protected:
    // Sums the log's counts for levels 1 and 2. A single reading says little, as other work may
    // have logged before; compare two readings taken around the work in question.
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    static bool HasSprite(const std::string& alias) { return quarn::engine::rm::sprite_cache->Has(alias); }
    static bool HasSound(const std::string& alias)
    {
        // Fetches the sound itself and takes an empty result as missing, where the sprite and
        // emitter checks ask a Has function.
        return static_cast<bool>(quarn::engine::rm::sound_cache->Get(alias.c_str(), nullptr));
    }
    static bool HasEmitter(const std::string& alias)
    {
        return quarn::engine::particles::magic->HasEmitter(alias);
    }

    // Every alias the description names, by what it must be.
    static void Named(
        const PuzzleDesc& desc, std::vector<std::string>& sprites, std::vector<std::string>& emitters)
    {
        // Appends without clearing, so the caller passes empty vectors and can add the widget's
        // own aliases afterwards.
        sprites.push_back(desc.solved_sprite);
        // Circles and jigsaw puzzles are drawn from the sprites in their item lists below, so the
        // description's single sprite is not asked of them.
        if (desc.type != PuzzleDesc::k_circles && desc.type != PuzzleDesc::k_jigsaw)
            sprites.push_back(desc.sprite);
        // The item loops need no test of the type: a list the kind does not use is empty and adds
        // nothing, and one filled by mistake gets its aliases checked too.
        for (const auto& item : desc.jigsaw_items) {
            sprites.push_back(item.sprite);
            emitters.push_back(item.emitter);
        }
        for (const auto& item : desc.circles_items)
            sprites.push_back(item.sprite);
        for (const auto& item : desc.cards_items)
            sprites.push_back(item.sprite);
        // These two are single fields, not lists, so without the test of the type every other kind
        // would be asked for a grid and a match emitter as well.
        if (desc.type == PuzzleDesc::k_cards) {
            sprites.push_back(desc.grid_sprite);
            emitters.push_back(desc.match_emitter);
        }
        for (const auto& item : desc.search_items)
            sprites.push_back(item.sprite);
        for (const auto& item : desc.search_disappears)
            emitters.push_back(item.emitter);
    }
};

TEST_F(PuzzleContent, EveryPlanOpensItsKindWithEverythingItNames)
{
    // Read before the epochs and the dialog are loaded, so that errors logged during loading also
    // show up in the comparison at the end.
    const unsigned errors = Errors();
    data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    const quarn::CXmlFile file("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode plan_node
        = file.SelectFirstNode("Shop").SelectFirstNode("Dialogs").SelectFirstNode("PlanBuildDialog");
    CPlanBuildDialog plan(plan_node, nullptr);

    // The kinds' own sprites, sounds and emitters, from the dialog's XML.
    const quarn::CXmlNode cards = plan_node.SelectFirstNode("CardsPuzzle");
    const quarn::CXmlNode search = plan_node.SelectFirstNode("SearchPuzzle");
    std::vector<std::string> widget_sprites;
    for (const char* side : { "UnderCard", "BackCard", "HoverCard" })
        widget_sprites.push_back(
            cards.SelectFirstNode("Sprites").SelectFirstNode(side).GetAttrAsString("sprite", ""));
    for (const char* kind :
        { "MovePuzzle", "CardsPuzzle", "CirclesPuzzle", "JigsawPuzzle", "SearchPuzzle" }) {
        SCOPED_TRACE(kind);
        const quarn::CXmlNode sounds = plan_node.SelectFirstNode(kind).SelectFirstNode("Sounds");
        for (const char* sound : { "item_select", "item_move", "item_solved", "puzzle_solved",
                 "layout_disappearing", "item_mismatch" }) {
            // A kind may leave out any of the six sounds: a missing attribute reads as empty and
            // passes, while an alias that is given must load.
            const std::string alias = sounds.GetAttrAsString(sound, "");
            EXPECT_TRUE(alias.empty() || HasSound(alias)) << alias;
        }
        // Only that a help page is named is checked here; that the dialog has that page is checked
        // below, once a puzzle is open.
        EXPECT_FALSE(plan_node.SelectFirstNode(kind).GetAttrAsString("info_page", "").empty());
    }

    std::map<std::string, int> kinds_used;
    // The upper bound is inclusive: with a count of 5 the body runs for epochs 0 to 5, six times.
    for (std::uint32_t epoch = 0; epoch <= data::shop::epochs->GetEpochsCount(); ++epoch) {
        // The count and the ids below are asked for without naming an epoch, so the user's epoch
        // has to be in place before those calls and before the dialog opens.
        data::user->_i_epoch = epoch;
        for (std::uint32_t i = 0; i < data::shop::epochs->GetConstructionsCount(); ++i) {
            const std::string id = data::shop::epochs->GetConstructionId(i);
            SCOPED_TRACE(id);
            const PuzzleDesc& desc = data::shop::epochs->GetConstructionDesc(id).plan_puzzle;
            // IsMove is asked before the type, so every move puzzle is counted under "move"
            // whatever its type string; for the other kinds the type string itself is the key.
            ++kinds_used[desc.IsMove() ? "move" : desc.type];
            plan.SetConstructionIdx(i);
            plan.InstantOpen();
            const std::shared_ptr<APuzzleWidget> puzzle = plan.GetPuzzle();
            // An assertion and not an expectation, since the puzzle is dereferenced below. It ends
            // the whole test, so later constructions go unchecked after it fails.
            ASSERT_NE(puzzle, nullptr);
            const std::map<std::string, bool> is_kind {
                { "move", std::dynamic_pointer_cast<CMovePuzzleWidget>(puzzle) != nullptr },
                { "cards", std::dynamic_pointer_cast<CCardsPuzzleWidget>(puzzle) != nullptr },
                { "circles", std::dynamic_pointer_cast<CCirclesPuzzleWidget>(puzzle) != nullptr },
                { "jigsaw", std::dynamic_pointer_cast<CJigsawPuzzleWidget>(puzzle) != nullptr },
                { "search", std::dynamic_pointer_cast<CSearchPuzzleWidget>(puzzle) != nullptr },
            };
            // Only the entry of the expected kind is read. A type string outside the five keys
            // makes at() throw, which fails the test instead of passing unnoticed.
            EXPECT_TRUE(is_kind.at(desc.IsMove() ? "move" : desc.type));
            const auto pages = plan.GetWidget<quarn::CGuiPageControl>("ID_INFO_PAGES");
            ASSERT_NE(pages, nullptr);
            // A page counts as found when its index lies below the page count.
            EXPECT_LT(pages->GetPageIndex(puzzle->GetInfoPageId()), pages->GetPageCount()) << "its help page";

            std::vector<std::string> sprites;
            std::vector<std::string> emitters;
            Named(desc, sprites, emitters);
            if (desc.type == PuzzleDesc::k_cards)
                sprites.insert(sprites.end(), widget_sprites.begin(), widget_sprites.end());
            if (desc.type == PuzzleDesc::k_search) {
                for (const char* emitter : { "item_select", "item_appear" })
                    emitters.push_back(search.SelectFirstNode("Emitters").GetAttrAsString(emitter, ""));
            }
            for (const std::string& sprite : sprites)
                EXPECT_TRUE(HasSprite(sprite)) << sprite;
            for (const std::string& emitter : emitters)
                EXPECT_TRUE(HasEmitter(emitter)) << emitter;

            if (const auto jigsaw = std::dynamic_pointer_cast<CJigsawPuzzleWidget>(puzzle)) {
                // Every place can be reached by a dragged piece, and presses reach the piles.
                const quarn::core::rect2<float>& area = jigsaw->GetActiveArea();
                for (const CJigsawPuzzleWidget::Item& item : jigsaw->GetItems()) {
                    EXPECT_TRUE(item.dest.x >= area.left && item.dest.x <= area.right
                        && item.dest.y >= area.top && item.dest.y <= area.bottom);
                    // Two different rectangles matter here: the place above must lie in the active
                    // area, while the piece's present position must lie in the widget's own
                    // rectangle. With a left of 100 and a width of 400, an x from 100 to 500
                    // passes.
                    EXPECT_TRUE(item.sprite->GetX() >= jigsaw->GetLeft()
                        && item.sprite->GetX() <= jigsaw->GetLeft() + jigsaw->GetWidth()
                        && item.sprite->GetY() >= jigsaw->GetTop()
                        && item.sprite->GetY() <= jigsaw->GetTop() + jigsaw->GetHeight());
                }
            }
            if (const auto search_puzzle = std::dynamic_pointer_cast<CSearchPuzzleWidget>(puzzle)) {
                EXPECT_GE(search_puzzle->GetScatter().size(), 2u);
            }
            // The one dialog serves all constructions, so it is closed before the next index is
            // set.
            plan.InstantClose();
        }
    }
    // Guards against a hollow pass: a kind that no construction uses would never have been opened
    // above. The index operator gives 0 for a key that was never counted, so that kind fails here
    // by name.
    for (const char* kind : { "move", "cards", "circles", "jigsaw", "search" })
        EXPECT_GT(kinds_used[kind], 0) << kind << " is used by some plan";
    EXPECT_EQ(Errors(), errors) << "nothing was missing";
}

// Each kind's help is one line under the title, clear of the puzzle and of
// the pieces dealt beside it.
TEST_F(PuzzleContent, EveryHelpPageIsOneLineAboveThePuzzle)
{
    const quarn::CXmlFile file("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode plan_node
        = file.SelectFirstNode("Shop").SelectFirstNode("Dialogs").SelectFirstNode("PlanBuildDialog");
    CPlanBuildDialog plan(plan_node, nullptr);
    const auto pages = plan.GetWidget<quarn::CGuiPageControl>("ID_INFO_PAGES");
    ASSERT_NE(pages, nullptr);
    // With no pages the loop would check nothing and the test would pass.
    ASSERT_GT(pages->GetPageCount(), 0u);
    for (unsigned long i = 0; i < pages->GetPageCount(); ++i) {
        const auto text
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(pages->GetPage(i)->FindWidget("ID_TEXT"));
        ASSERT_NE(text, nullptr);
        SCOPED_TRACE(text->GetLabel().GetAlias());
        text->GetLabel().UpdateBound(); // lays the text out
        const auto& letters = text->GetLabel().GetLetterData();
        ASSERT_FALSE(letters.empty());
        // Seeding from the first letter is why the list must not be empty. Letters spanning 10 to
        // 30 and 12 to 34 give a text height of 24.
        float top = letters.front().box.top;
        float bottom = letters.front().box.bottom;
        for (const auto& letter : letters) {
            top = std::min(top, letter.box.top);
            bottom = std::max(bottom, letter.box.bottom);
        }
        // The span is held against the label's own height, so this means one line only as long as
        // the label is laid out one line high; a taller label would let wrapped text through.
        EXPECT_LE(bottom - top, text->GetHeight()) << "one line, clear of the puzzle below";
    }
}

// The jigsaws are dealt beside the picture with the pieces apart: no piece
// starts under another or over the picture, so each can be seen and picked
// up, and each lies where a drag may take it.
TEST_F(PuzzleContent, EveryJigsawIsDealtWithItsPiecesApart)
{
    constexpr float knobs = 16.0f; // the margin around each square piece that its knobs may fill
    const auto body = [](const quarn::core::rect2<float>& box) {
        // Shrinks a box by the margin on each side, so a 96 by 96 box at the origin becomes 16 to
        // 80, a 64 by 64 body. Knobs of neighbouring pieces may therefore overlap without failing
        // the test.
        return quarn::core::rect2<float> { box.left + knobs, box.top + knobs, box.right - knobs,
            box.bottom - knobs };
    };
    data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    const quarn::CXmlFile file("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    CPlanBuildDialog plan(
        file.SelectFirstNode("Shop").SelectFirstNode("Dialogs").SelectFirstNode("PlanBuildDialog"), nullptr);
    int jigsaws = 0;
    for (std::uint32_t epoch = 0; epoch <= data::shop::epochs->GetEpochsCount(); ++epoch) {
        data::user->_i_epoch = epoch;
        for (std::uint32_t i = 0; i < data::shop::epochs->GetConstructionsCount(); ++i) {
            plan.SetConstructionIdx(i);
            plan.InstantOpen();
            const auto jigsaw = std::dynamic_pointer_cast<CJigsawPuzzleWidget>(plan.GetPuzzle());
            if (!jigsaw) {
                // The continue skips the close at the end of the loop body, so the dialog is
                // closed here first.
                plan.InstantClose();
                continue;
            }
            SCOPED_TRACE(plan.GetCurConstructionId());
            ++jigsaws;
            const auto& items = jigsaw->GetItems();
            // Both lists are filled in the order of the items, so one index names the same piece
            // in all three; the messages below rely on that.
            std::vector<quarn::core::rect2<float>> starts;
            std::vector<quarn::core::rect2<float>> places;
            for (const CJigsawPuzzleWidget::Item& item : items) {
                EXPECT_FALSE(item.placed);
                starts.push_back(body(item.sprite->GetBounds()));
                // The place is a box of the same size as the piece's body, centred on its
                // destination: a body 64 wide with a destination x of 300 covers 268 to 332.
                const float half_w = (starts.back().right - starts.back().left) / 2.0f;
                const float half_h = (starts.back().bottom - starts.back().top) / 2.0f;
                places.push_back({ item.dest.x - half_w, item.dest.y - half_h, item.dest.x + half_w,
                    item.dest.y + half_h });
                const quarn::core::rect2<float>& area = jigsaw->GetActiveArea();
                // Tests the piece's position, not its box, so its edges may reach past the area.
                EXPECT_TRUE(item.sprite->GetX() >= area.left && item.sprite->GetX() <= area.right
                    && item.sprite->GetY() >= area.top && item.sprite->GetY() <= area.bottom)
                    << "piece " << item.index << " starts where a drag may take it";
            }
            for (std::size_t a = 0; a < starts.size(); ++a) {
                for (std::size_t b = 0; b < starts.size(); ++b) {
                    // Each box overlaps itself, hence the a != b. The check against the places has
                    // no such exception, because a piece must not start on its own place either.
                    EXPECT_FALSE(a != b && starts[a].overlaps(starts[b]))
                        << "pieces " << items[a].index << " and " << items[b].index << " start stacked";
                    EXPECT_FALSE(starts[a].overlaps(places[b]))
                        << "piece " << items[a].index << " starts over the picture";
                }
            }
            plan.InstantClose();
        }
    }
    // Without a single jigsaw the checks above would never have run.
    EXPECT_GT(jigsaws, 0);
}

// What makes a shipped puzzle hard for a person, bounded: a move puzzle's
// tiles, a circles puzzle's clicks and whether each ring shows where its home
// is, a jigsaw's snap tolerance against its piece size and its board.
TEST_F(PuzzleContent, EveryPlanIsWithinAPersonsReach)
{
    constexpr int most_tiles = 16; // 4 x 4: a blueprint cut finer has tiles alike
    constexpr int most_ring_clicks = 21; // three rings of eight steps
    data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    const quarn::CXmlFile file("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode plan_node
        = file.SelectFirstNode("Shop").SelectFirstNode("Dialogs").SelectFirstNode("PlanBuildDialog");
    // Falls back to 0 when the attribute is absent, which then fails the lower bound on the
    // tolerance below for any jigsaw with two places apart.
    const float tolerance = plan_node.SelectFirstNode("JigsawPuzzle").GetAttrAsFloat("match_offset", 0.0f);
    CPlanBuildDialog plan(plan_node, nullptr);
    // The ring drawn upright at the world's centre, and whether a gold mark lies
    // on the drawing along the radius at the angle (degrees from straight up).
    const auto draw_upright = [](const quarn::CSprite& ring) {
        // The turn and the move go to a copy, as the puzzle's own ring is passed as const. The
        // centre used here must stay the one that gold_at measures from.
        quarn::CSprite upright(ring);
        upright.DetachEffects(true);
        upright.Rotate(0.0f);
        upright.MoveTo(512.0f, 384.0f);
        quarn::kernel::graphics->BeginScene({});
        // Cleared to black, so pixels the ring leaves untouched cannot pass for gold.
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        upright.Render();
        quarn::kernel::graphics->EndScene();
        return quarn::test::GrabFrame("ring");
    };
    const auto gold_at = [](const quarn::test::FrameShot& shot, float degrees) {
        // World units become frame pixels by the width alone, and the same factor serves both
        // axes, so the frame must keep the world's proportions. A shot 2048 wide gives a scale of
        // 2.
        const float scale = static_cast<float>(shot.width) / 1024.0f;
        const float radians = degrees * 3.14159265f / 180.0f;
        bool gold = false;
        // From clear of the mark's round end at the centre to the outer rim.
        for (float r = 8.0f; r < 118.0f; r += 1.0f) {
            // Sine goes to x and a negated cosine to y because angles run clockwise from straight
            // up and y grows downwards. At radius 100, 0 degrees samples (512, 284) and 90 degrees
            // samples (612, 384).
            const int x = static_cast<int>((512.0f + r * std::sin(radians)) * scale);
            const int y = static_cast<int>((384.0f - r * std::cos(radians)) * scale);
            const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
            // One matching sample along the radius is enough. A colour of (230, 180, 60) passes,
            // while white fails on its blue.
            gold = gold || (shot.rgb[at] > 200 && shot.rgb[at + 1] > 150 && shot.rgb[at + 2] < 140);
        }
        return gold;
    };

    for (std::uint32_t epoch = 0; epoch <= data::shop::epochs->GetEpochsCount(); ++epoch) {
        data::user->_i_epoch = epoch;
        for (std::uint32_t i = 0; i < data::shop::epochs->GetConstructionsCount(); ++i) {
            const PuzzleDesc& desc = data::shop::epochs->GetConstructionDesc(i).plan_puzzle;
            plan.SetConstructionIdx(i);
            plan.InstantOpen();
            SCOPED_TRACE(plan.GetCurConstructionId());
            if (desc.IsMove()) {
                // 4 by 4 just passes; 5 by 4 makes 20 tiles and fails.
                EXPECT_LE(desc.parts.width * desc.parts.height, most_tiles);
            }
            if (const auto circles = std::dynamic_pointer_cast<CCirclesPuzzleWidget>(plan.GetPuzzle())) {
                const float steps = 360.0f / desc.min_angle;
                // A step of 45 degrees gives 8 and passes, one of 50 gives 7.2 and fails. The test
                // stops here because the code below casts the number to int and would drop the
                // fraction.
                ASSERT_EQ(steps, std::round(steps)) << "the step divides a turn";
                int clicks = 0;
                // A free ring can be at most one step short of a full turn from home, and a fixed
                // one needs no clicks. With 45 degree steps that is 7 a ring, so three free rings
                // reach the limit of 21 exactly and a fourth would pass it.
                for (const PuzzleDesc::CirclesItemDesc& ring : desc.circles_items)
                    clicks += ring.fixed ? 0 : static_cast<int>(steps) - 1;
                EXPECT_LE(clicks, most_ring_clicks) << "the most a scramble can ask";
                for (const CCirclesPuzzleWidget::Item& ring : circles->GetItems()) {
                    const quarn::test::FrameShot shot = draw_upright(*ring.sprite);
                    EXPECT_TRUE(gold_at(shot, 0.0f)) << "its home mark";
                    // Tries each other angle the ring can stop at, 45 to 315 for 45 degree steps.
                    // Gold at one of them would make the home position ambiguous.
                    for (int k = 1; k < static_cast<int>(steps); ++k) {
                        EXPECT_FALSE(gold_at(shot, static_cast<float>(k) * desc.min_angle))
                            << "no home mark at " << k * desc.min_angle << " degrees";
                    }
                }
            }
            if (const auto jigsaw = std::dynamic_pointer_cast<CJigsawPuzzleWidget>(plan.GetPuzzle())) {
                // A piece's side: the nearest two places apart along an axis.
                float side = 0.0f;
                for (const CJigsawPuzzleWidget::Item& a : jigsaw->GetItems()) {
                    for (const CJigsawPuzzleWidget::Item& b : jigsaw->GetItems()) {
                        const float apart
                            = std::max(std::fabs(a.dest.x - b.dest.x), std::fabs(a.dest.y - b.dest.y));
                        // The larger of the two axis gaps is 64 for both a side and a diagonal
                        // neighbour on a 64 grid, and 128 two places along, so the smallest gap is
                        // the side. A piece against itself gives 0 and is skipped; a side of 0
                        // means none has been found yet.
                        if (apart > 0.0f && (side == 0.0f || apart < side))
                            side = apart;
                    }
                }
                EXPECT_GE(tolerance, side / 4.0f) << "a drop near the place snaps";
                // For a side of 64 the tolerance must be at least 16 and below 32. A drop 31 from
                // its own place is then at least 33 from the next one, so snap ranges never meet.
                EXPECT_LT(tolerance, side / 2.0f) << "only a drop nearer its own place than another's";
                ASSERT_NE(jigsaw->GetBoard(), nullptr) << "the picture's place shows";
                EXPECT_TRUE(
                    HasSprite(plan_node.SelectFirstNode("JigsawPuzzle").GetAttrAsString("board", "")));
                // Works back to the picture's left edge from the first piece: its destination less
                // the hot spot gives the piece's left edge, less its offset in the description
                // gives the picture's. With 400, 48 and 20 the board must stand at 332. Both lists
                // must begin with the same piece for this to hold.
                EXPECT_EQ(jigsaw->GetBoard()->GetX(),
                    jigsaw->GetItems().front().dest.x - jigsaw->GetItems().front().sprite->GetHotSpot().x
                        - data::shop::epochs->GetConstructionDesc(i)
                              .plan_puzzle.jigsaw_items.front()
                              .dest_pos.x)
                    << "under the picture";
            }
            plan.InstantClose();
        }
    }
}

} // namespace
