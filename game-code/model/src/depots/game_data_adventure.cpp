/*
 * Reads the adventure settings on top of what the score depot base takes from the same node, and
 * prices extra time by level. The constructor stores the values once, with defaults for absent
 * attributes, and GetExtraTimePrice works from the stored table alone.
 */
#include "velmora/model/depots/game_data_adventure.h"

#include "quarn/xml/xml_node_list.h"

#include <algorithm>
#include <climits>

CGameAdventureDepot::CGameAdventureDepot(const quarn::CXmlNode& node)
    : CGameScoreDepot(node)
{
    const quarn::CXmlNode extra_time = node.SelectFirstNode("BuyExtraTime");
    _extra_time = extra_time.GetAttrAsFloat("add_time", 60.0f);
    const quarn::CXmlNodeList prices = extra_time.SelectNodes("Level");
    for (std::size_t i = 0; i < prices.GetLength(); ++i) {
        const quarn::CXmlNode price = prices[i];
        const auto index = static_cast<std::uint32_t>(price.GetAttrAsInt("index", 0));
        // The first entry of an index wins.
        _extra_time_prices.emplace(index,
            ExtraTimePrice {
                index, price.GetAttrAsInt("base_price", 0), price.GetAttrAsInt("increment", 0) });
    }

    const quarn::CXmlNode complete = node.SelectFirstNode("LevelComplete");
    _level_complete_sound = complete.GetAttrAsString("level_complete_sound", "");
    _time_multiplier = complete.GetAttrAsFloat("time_multiplier", 1.0f);
    _level_multiplier = complete.GetAttrAsFloat("level_multiplier", 1.0f);

    const quarn::CXmlNode lives = node.SelectFirstNode("Lives");
    _score_per_life = lives.GetAttrAsInt("score_per_life", 10000);
    _add_life_sound = lives.GetAttrAsString("add_life_sound", "");
    _lose_life_sound = lives.GetAttrAsString("lose_life_sound", "");
}

// Uses the entry with the greatest index not above the level: with entries 1 and 10, level 7 takes
// entry 1. A level below the first entry, or an empty table, falls back to 500 with steps of 100.
int CGameAdventureDepot::GetExtraTimePrice(std::uint32_t level, std::uint32_t n) const
{
    long long base = 500;
    long long increment = 100;
    auto after = _extra_time_prices.upper_bound(level);
    if (after != _extra_time_prices.begin()) {
        --after;
        base = after->second.base_price;
        increment = after->second.increment;
    }
    // Both n = 0 and n = 1 cost the base price; with 500 and 100, n = 3 costs 500 + 100 * 2 = 700.
    // The arithmetic is 64-bit so that the product stays exact until it is clamped.
    const long long price = n < 2 ? base : base + increment * (static_cast<long long>(n) - 1);
    // Content with large steps must not wrap into a negative price.
    return static_cast<int>(std::clamp<long long>(price, INT_MIN, INT_MAX));
}
