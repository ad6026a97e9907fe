/*
 * Reads match and combo rules from XML into two tables, keyed by line size and by combo count,
 * which the getters query through GetMapValue.
 */
#include "velmora/model/depots/game_data_score.h"

#include "quarn/xml/xml_node_list.h"

CGameScoreDepot::CGameScoreDepot(const quarn::CXmlNode& node)
{
    const quarn::CXmlNodeList lines = node.SelectNodes("Score/Match/Line");
    for (std::size_t i = 0; i < lines.GetLength(); ++i) {
        const quarn::CXmlNode line = lines[i];
        // The pair holds the multiplier first and the bomb count second, an order the getters
        // below rely on. A repeated size replaces the earlier line.
        _match[static_cast<std::uint32_t>(line.GetAttrAsInt("size", 0))]
            = { line.GetAttrAsInt("multiplier", 1), line.GetAttrAsInt("bomb_ball_count", 0) };
    }
    const quarn::CXmlNodeList combos = node.SelectNodes("Score/Combo/Line");
    for (std::size_t i = 0; i < combos.GetLength(); ++i) {
        const quarn::CXmlNode combo = combos[i];
        _combo[static_cast<std::uint32_t>(combo.GetAttrAsInt("count", 0))]
            = combo.GetAttrAsInt("multiplier", 1);
    }
}

// The fallback 1 equals the default of a missing multiplier attribute and leaves a score as it is.
int CGameScoreDepot::GetMatchMultiplier(std::uint32_t n) const
{
    return GetMapValue(
        _match, n, [](const std::pair<int, int>& v) { return v.first; }, 1);
}

int CGameScoreDepot::GetMatchBombchipCount(std::uint32_t n) const
{
    return GetMapValue(
        _match, n, [](const std::pair<int, int>& v) { return v.second; }, 0);
}

int CGameScoreDepot::GetComboMultiplier(std::uint32_t n) const
{
    return GetMapValue(
        _combo, n, [](int v) { return v; }, 1);
}
