#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"

#include <string>
#include <vector>

// One construction's plan puzzle: the kind, its picture and grid, and the items
// of its kind. Read from the Puzzle element under the construction's PlanAccess.
struct PuzzleDesc {
    struct JigsawItemDesc {
        std::string sprite;
        quarn::core::point2<float> initial_pos;
        quarn::core::point2<float> dest_pos;
        std::string emitter;
        quarn::core::vector2f emitter_offset;
    };
    struct CirclesItemDesc {
        std::string sprite;
        std::string emitter;
        quarn::core::vector2f emitter_offset;
        bool fixed = false;
    };
    struct CardsItemDesc {
        std::string sprite;
        int pairs_count = 0;
    };
    struct SearchItemDesc {
        std::string sprite;
        quarn::core::vector2f offset;
    };
    struct SearchItemDisappearDesc {
        std::string emitter;
        quarn::core::vector2f offset;
    };

    // The kinds' type texts; the empty type is the move puzzle too.
    static const char* const k_move;
    static const char* const k_cards;
    static const char* const k_jigsaw;
    static const char* const k_circles;
    static const char* const k_search;
    static bool IsKnownType(const std::string& type);
    bool IsMove() const { return type.empty() || type == k_move; }
    // Why the kind could not deal or finish this description (a lone card, a
    // ring step that never comes back to 0, a stage without its pair); empty
    // when it can be played.
    std::string Unplayable() const;

    // Fills the record from the Puzzle element; def_parts is the grid text used
    // when the element gives no "parts".
    void Load(const quarn::CXmlNode& node, const std::string& def_parts);

    std::string type;
    std::string sprite;
    std::string solved_sprite;
    quarn::core::vector2f offset;
    quarn::core::vector2f active_area_offset;
    quarn::core::size2<int> parts; // columns, rows
    int score = 0;
    std::string over_picture;
    quarn::core::vector2f over_picture_offset;
    std::vector<JigsawItemDesc> jigsaw_items;
    bool jigsaw_rotation = false;
    std::vector<CirclesItemDesc> circles_items;
    float min_angle = 30.0f;
    std::vector<CardsItemDesc> cards_items;
    std::string match_emitter;
    quarn::core::vector2f match_emitter_offset;
    float match_emitter_scale = 0.0f;
    std::string grid_sprite;
    quarn::core::vector2f grid_offset;
    quarn::core::vector2f card_offset;
    quarn::core::vector2f card_size_mod;
    quarn::core::vector2f card_step_mod;
    int search_stages = 0;
    std::vector<SearchItemDisappearDesc> search_disappears;
    std::vector<SearchItemDesc> search_items;
};
