#pragma once

#include "velmora/model/user/game_types.h"

#include <cstdint>

// How one cell took part in one match search: up to four chip types (a multi
// chip can join two types in each direction), each with the directions of its
// lines, its match and its weight.
struct MatchedCellDesc {
    static constexpr std::uint32_t k_max_entries = 4;
    static constexpr std::uint32_t k_horizontal = 1;
    static constexpr std::uint32_t k_vertical = 2;

    struct Entry {
        std::uint32_t type = k_none; // chip type; -1 free
        std::uint32_t directions = 0; // k_horizontal | k_vertical
        std::uint32_t match = k_none; // index in the match list; -1 none
        std::uint32_t weight = 0;
    };

    // The entry of the type; null when the cell has none.
    Entry* Find(std::uint32_t type)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (entries[i].type == type)
                return &entries[i];
        }
        return nullptr;
    }
    const Entry* Find(std::uint32_t type) const { return const_cast<MatchedCellDesc*>(this)->Find(type); }

    // Joins the cell to a line of the type: finds the type's entry or takes the next
    // free one, adds the directions and one line to the weight. Answers the entry's
    // match index (-1 for a new entry); a fifth type is refused with -1 and nothing written.
    std::uint32_t Add(std::uint32_t type, std::uint32_t line_directions)
    {
        Entry* entry = Find(type);
        if (!entry) {
            if (count == k_max_entries)
                return k_none;
            entry = &entries[count++];
            entry->type = type;
        }
        entry->directions |= line_directions;
        ++entry->weight;
        return entry->match;
    }

    std::uint32_t count = 0;
    Entry entries[k_max_entries];
};
