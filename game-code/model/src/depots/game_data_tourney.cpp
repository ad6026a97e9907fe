/*
 * Loads the medal times of tourney levels and a list of rivals, judges a player's time against the
 * medals, and fills charts with invented results. The base class reads the score rules from the
 * same node. CreateTourneyFakeRecords first gives each chart its times, then hands the rivals'
 * medals out level by level until none are left, after which rivals without a medal lead the
 * remaining charts.
 */
#include "velmora/model/depots/game_data_tourney.h"

#include "quarn/core/random.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/game_types.h"

#include <algorithm>
#include <boost/uuid/random_generator.hpp>
#include <cmath>

namespace {

constexpr std::uint32_t k_min_results_per_level = 3;

bool HasMedal(const CGameTourneyDepot::BotResult& bot)
{
    return bot.gold != 0 || bot.silver != 0 || bot.bronze != 0;
}

} // namespace

CGameTourneyDepot::CGameTourneyDepot(const quarn::CXmlNode& node)
    : CGameScoreDepot(node)
{
    const quarn::CXmlNodeList levels = node.SelectNodes("Levels/Level");
    for (std::size_t i = 0; i < levels.GetLength(); ++i) {
        const quarn::CXmlNode level = levels[i];
        _levels[level.GetAttrAsString("button_id", "")]
            = { level.GetAttrAsInt("level", 0), level.GetAttrAsFloat("gold_time", 0.0f),
                  level.GetAttrAsFloat("silver_time", 0.0f), level.GetAttrAsFloat("bronze_time", 0.0f) };
    }

    const quarn::CXmlNode hiscores = node.SelectFirstNode("AutoHiscores");
    const quarn::CXmlNodeList items = hiscores.SelectNodes("Item");
    for (std::size_t i = 0; i < items.GetLength(); ++i) {
        const quarn::CXmlNode item = items[i];
        BotResult bot;
        bot.player = item.GetAttrAsString("player", "");
        // A negative count would never run out; a rival holds no fewer than no medals.
        bot.gold = std::max(0, item.GetAttrAsInt("gold", 0));
        bot.silver = std::max(0, item.GetAttrAsInt("silver", 0));
        bot.bronze = std::max(0, item.GetAttrAsInt("bronze", 0));
        _bots.push_back(bot);
    }
    const int results = hiscores.GetAttrAsInt("results_per_level", 10);
    // Compared as a signed number, so a negative count also becomes 3 instead of a huge unsigned
    // one. The chart builder writes three medal places without a check and needs at least that
    // many.
    _results_per_level = results < static_cast<int>(k_min_results_per_level)
        ? k_min_results_per_level
        : static_cast<std::uint32_t>(results);
}

// Gives -1 for an unknown button.
int CGameTourneyDepot::GetLevelIndex(const std::string& button_id) const
{
    const auto found = _levels.find(button_id);
    return found == _levels.end() ? -1 : found->second.level;
}

bool CGameTourneyDepot::IsTourneyLevel(int level) const
{
    return std::any_of(
        _levels.begin(), _levels.end(), [level](const auto& entry) { return entry.second.level == level; });
}

// Returns 0 for gold, 1 for silver, 2 for bronze and 3 for no medal or an unknown level. Fractions
// are dropped and the limit itself is too slow: for a gold time of 30, 29.9 counts as 29 and wins
// gold, while 30.0 does not.
int CGameTourneyDepot::GetMedal(int level, float time) const
{
    const float t = std::floor(time);
    for (const auto& [id, desc] : _levels) {
        if (desc.level != level)
            continue;
        if (t < desc.gold_time)
            return 0;
        if (t < desc.silver_time)
            return 1;
        if (t < desc.bronze_time)
            return 2;
        return 3;
    }
    return 3;
}

float CGameTourneyDepot::ReadLevelPlayTime(int level)
{
    if (!data::game::common.avail())
        return 0.0f;
    const std::string file
        = data::game::common->GetLevelFileName(static_cast<std::uint32_t>(level), GM_TOURNEY);
    quarn::CXmlFile document(file.c_str(), quarn::CXmlFile::file_name);
    return document.SelectFirstNode("Level").SelectFirstNode("Settings").GetAttrAsFloat("play_time", 0.0f);
}

void CGameTourneyDepot::CreateTourneyFakeRecords(std::map<std::uint32_t, std::vector<UserTime>>& charts)
{
    charts.clear();
    const std::uint32_t n = _results_per_level;
    for (const auto& [id, desc] : _levels) {
        std::vector<UserTime>& chart = charts[static_cast<std::uint32_t>(desc.level)];
        chart.assign(n, UserTime());
        // A tenth below each limit, so that GetMedal's strict comparison grants the medal for
        // whole-second limits.
        chart[0].time = desc.gold_time - 0.1f;
        chart[1].time = desc.silver_time - 0.1f;
        chart[2].time = desc.bronze_time - 0.1f;
        const float play_time = ReadLevelPlayTime(desc.level);
        // Spreads the other places evenly between the bronze time and the level's play time,
        // reaching neither. With 10 results, bronze at 60 and a play time of 140, the step is 80 /
        // 8 = 10 and the places get 70, 80 and so on up to 130.
        for (std::uint32_t k = 1; k + 3 <= n; ++k)
            chart[2 + k].time = desc.bronze_time
                + static_cast<float>(k) * (play_time - desc.bronze_time) / static_cast<float>(n - 2);
    }

    // The ids must be set before the rivals are copied below, so that a rival has the same id in
    // each chart of this run.
    boost::uuids::random_generator make_uuid;
    for (BotResult& bot : _bots)
        bot.uuid = make_uuid();

    // Medals are counted down on copies, so _bots keeps its full counts for the next call.
    std::vector<BotResult> working;
    std::copy_if(_bots.begin(), _bots.end(), std::back_inserter(working), HasMedal);

    for (auto& [level, chart] : charts) {
        if (!working.empty()) {
            const auto pick
                = static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(working.size()) - 1));
            BotResult& bot = working[pick];
            int* counts[3] = { &bot.gold, &bot.silver, &bot.bronze };
            std::size_t medal = 0;
            // Ends within the three counts because working holds only rivals with a medal left;
            // the emptied ones are erased below.
            while (*counts[medal] == 0)
                ++medal;
            chart[medal].user_id = { bot.uuid, bot.player };
            --*counts[medal];
            // The chart now starts with the rival's own medal: a bronze winner drops the gold and
            // silver places, leaving 8 of 10 results.
            chart.erase(chart.begin(), chart.begin() + static_cast<std::ptrdiff_t>(medal));
            if (!HasMedal(bot))
                working.erase(working.begin() + static_cast<std::ptrdiff_t>(pick));
        } else if (!_bots.empty()) {
            // Every medal is handed out: a rival just behind the medal times leads the chart.
            const auto pick
                = static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(_bots.size()) - 1));
            // With fewer than five results the rival takes the last place there is.
            const std::size_t place = std::min<std::size_t>(3, chart.size() - 1);
            chart[place].user_id = { _bots[pick].uuid, _bots[pick].player };
            // Moves the rival a tenth of the way to the next place, plus 0.1: between 70 and 80
            // the time becomes 71.1.
            if (place + 1 < chart.size())
                chart[place].time += 0.1f * (chart[place + 1].time - chart[place].time) + 0.1f;
            chart.erase(chart.begin(), chart.begin() + static_cast<std::ptrdiff_t>(place));
        }
    }
}
