/*
 * Reads a puzzle's description from an XML node and judges whether the puzzle can be played. Load
 * takes the common attributes first, then the section belonging to the type just read; LoadItems
 * fills the item lists, with a small reader for each kind of item. Unplayable works on the loaded
 * fields, so it comes after Load, and answers an empty string when it has no objection. The type
 * strings steer both methods.
 */
#include "velmora/model/depots/puzzle_desc.h"

#include "quarn/core/strings.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node_list.h"

#include <cmath>

namespace {

const quarn::core::vector2f k_zero {};
const quarn::core::point2<float> k_origin {};

template <class Item, class Reader>
void LoadItems(const quarn::CXmlNode& parent, const char* name, std::vector<Item>& items, Reader read)
{
    const quarn::CXmlNodeList nodes = parent.SelectNodes(name);
    // Clearing first makes resize build the items anew, so a second load carries nothing over from
    // the old ones; without matching nodes the list ends up empty.
    items.clear();
    items.resize(nodes.GetLength());
    for (std::size_t i = 0; i < nodes.GetLength(); ++i)
        read(nodes[i], items[i]);
}

} // namespace

const char* const PuzzleDesc::k_move = "move";
const char* const PuzzleDesc::k_cards = "cards";
const char* const PuzzleDesc::k_jigsaw = "jigsaw";
const char* const PuzzleDesc::k_circles = "circles";
const char* const PuzzleDesc::k_search = "search";

bool PuzzleDesc::IsKnownType(const std::string& type)
{
    // An empty type is accepted too: Load yields it when the attribute is missing, and it then
    // takes no type-specific branch. The comparisons are by text, since type is a std::string.
    return type.empty() || type == k_move || type == k_cards || type == k_jigsaw || type == k_circles
        || type == k_search;
}

void PuzzleDesc::Load(const quarn::CXmlNode& node, const std::string& def_parts)
{
    type = node.GetAttrAsString("type", "");
    sprite = node.GetAttrAsString("sprite", "");
    solved_sprite = node.GetAttrAsString("solved_sprite", "");
    offset = node.GetAttrAsVectorFloat("offset", k_zero);
    active_area_offset = node.GetAttrAsVectorFloat("active_area_offset", k_zero);
    // The node's own parts win, then the caller's def_parts, then a value-initialised size.
    parts
        = node.GetAttrAsSizeInt("parts", quarn::parsers::ParseSizeInt(def_parts, quarn::core::size2<int> {}));
    score = node.GetAttrAsInt("score", 0);
    // Neither step is checked: the code relies on an absent node answering with the defaults
    // passed in. The sections below do the same.
    const quarn::CXmlNode emitter = node.SelectFirstNode("SolvedEffect").SelectFirstNode("Emitter");
    over_picture = emitter.GetAttrAsString("over_picture", "");
    over_picture_offset = emitter.GetAttrAsVectorFloat("over_picture_offset", k_zero);

    // Just the branch of the current type writes its fields; those of the other types keep what
    // they held. A move puzzle has no branch and gets the common attributes alone.
    if (type == k_jigsaw) {
        const quarn::CXmlNode items = node.SelectFirstNode("Items");
        jigsaw_rotation = items.GetAttrAsBool("rotation", false);
        LoadItems(items, "Item", jigsaw_items, [](const quarn::CXmlNode& item, JigsawItemDesc& out) {
            out.sprite = item.GetAttrAsString("sprite", "");
            out.initial_pos = item.GetAttrAsPointFloat("initial_pos", k_origin);
            out.dest_pos = item.GetAttrAsPointFloat("dest_pos", k_origin);
            out.emitter = item.GetAttrAsString("emitter", "");
            out.emitter_offset = item.GetAttrAsVectorFloat("emitter_offset", k_zero);
        });
    } else if (type == k_circles) {
        const quarn::CXmlNode circles = node.SelectFirstNode("Circles");
        min_angle = circles.GetAttrAsFloat("min_angle", 30.0f);
        LoadItems(circles, "Item", circles_items, [](const quarn::CXmlNode& item, CirclesItemDesc& out) {
            out.sprite = item.GetAttrAsString("sprite", "");
            out.emitter = item.GetAttrAsString("emitter", "");
            out.emitter_offset = item.GetAttrAsVectorFloat("emitter_offset", k_zero);
            out.fixed = item.GetAttrAsBool("fixed", false);
        });
    } else if (type == k_cards) {
        const quarn::CXmlNode cards = node.SelectFirstNode("Cards");
        LoadItems(cards, "Card", cards_items, [](const quarn::CXmlNode& item, CardsItemDesc& out) {
            out.sprite = item.GetAttrAsString("sprite", "");
            out.pairs_count = item.GetAttrAsInt("pairs_count", 0);
        });
        const quarn::CXmlNode match = cards.SelectFirstNode("CardsMatchEmitter");
        match_emitter = match.GetAttrAsString("alias", "");
        match_emitter_offset = match.GetAttrAsVectorFloat("offset", k_zero);
        match_emitter_scale = match.GetAttrAsFloat("scale", 0.0f);
        grid_sprite = cards.GetAttrAsString("grid_sprite", "");
        grid_offset = cards.GetAttrAsVectorFloat("grid_offset", k_zero);
        card_offset = cards.GetAttrAsVectorFloat("card_offset", k_zero);
        card_size_mod = cards.GetAttrAsVectorFloat("card_size_mod", k_zero);
        card_step_mod = cards.GetAttrAsVectorFloat("card_step_mod", k_zero);
    } else if (type == k_search) {
        search_stages = node.GetAttrAsInt("stages", 0);
        const quarn::CXmlNode items = node.SelectFirstNode("Items");
        LoadItems(items.SelectFirstNode("Disappears"), "Disappear", search_disappears,
            [](const quarn::CXmlNode& item, SearchItemDisappearDesc& out) {
                out.emitter = item.GetAttrAsString("emitter", "");
                out.offset = item.GetAttrAsVectorFloat("offset", k_zero);
            });
        LoadItems(items, "Item", search_items, [](const quarn::CXmlNode& item, SearchItemDesc& out) {
            out.sprite = item.GetAttrAsString("sprite", "");
            out.offset = item.GetAttrAsVectorFloat("offset", k_zero);
        });
    }
}

// The answer is worded as the tail of a sentence, to be joined to a subject such as the puzzle's
// name.
std::string PuzzleDesc::Unplayable() const
{
    if (type == k_cards) {
        // The cards must pair up: 4 x 3 = 12 passes, 3 x 3 = 9 does not. Widening before the
        // multiplication keeps a product such as 65536 x 65536 from overflowing int.
        const long long cards = static_cast<long long>(parts.width) * parts.height;
        if (cards % 2 != 0)
            return quarn::core::make_str("of %d x %d cards, an odd count", parts.width, parts.height);
        if (cards_items.empty())
            return "without a Card";
    } else if (type == k_circles) {
        // The rings must come back to exactly 0 and need a start angle other than it.
        const float steps = 360.0f / min_angle;
        // The default of 30 gives 12 steps and passes; 50 gives 7.2 and fails, and 360 is over the
        // limit because it leaves a single step. Writing the first test as a negation also refuses
        // NaN, and the product catches a quotient that only rounding made whole.
        if (!(min_angle > 0.0f) || min_angle > 180.0f || steps != std::floor(steps)
            || steps * min_angle != 360.0f)
            return quarn::core::make_str("with the ring step %g, which does not divide 360 into two or more",
                static_cast<double>(min_angle));
    } else if (type == k_search) {
        // Three stages with two items are refused; two stages with two items pass.
        if (search_stages > static_cast<int>(search_items.size()))
            return quarn::core::make_str(
                "of %d stages and %d items", search_stages, static_cast<int>(search_items.size()));
        if (search_disappears.empty())
            return "without a Disappear entry";
    }
    return {};
}
