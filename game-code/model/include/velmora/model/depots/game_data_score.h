#pragma once

#include "quarn/xml/xml_node.h"

#include <cstdint>
#include <map>
#include <utility>

// What matches and combos are worth in one game mode: the base of the mode tables.
class CGameScoreDepot {
public:
    // Reads Score/Match/Line and Score/Combo/Line under the mode's element.
    explicit CGameScoreDepot(const quarn::CXmlNode& node);

    // The multiplier of a line of n equal chips (default 1).
    int GetMatchMultiplier(std::uint32_t n) const;
    // The bomb chips a line of n makes (default 0).
    int GetMatchBombchipCount(std::uint32_t n) const;
    // The multiplier of the n-th combo (default 1).
    int GetComboMultiplier(std::uint32_t n) const;

    // The value of the key; past the greatest key, the greatest key's value;
    // otherwise (between or below the keys, or an empty table) the default.
    template <class V, class Pick>
    static int GetMapValue(const std::map<std::uint32_t, V>& table, std::uint32_t key, Pick which, int def)
    {
        const auto found = table.find(key);
        if (found != table.end())
            return which(found->second);
        if (!table.empty() && key > table.rbegin()->first)
            return which(table.rbegin()->second);
        return def;
    }

    // Line size -> {multiplier, bomb chip count}.
    std::map<std::uint32_t, std::pair<int, int>> _match;
    // Combo count -> multiplier.
    std::map<std::uint32_t, int> _combo;
};
