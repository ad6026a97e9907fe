/*
 * Turns the common game settings into level ranges, board sizes and social-post tables, and
 * answers questions about them. Construction settles the level ranges first and leaves each mode
 * with at least one level, which the modulo arithmetic of the file-name and level-conversion
 * methods depends on. Score questions hold no data here: they go to the table of the mode being
 * played at the moment of the call. Facebook rewards and trophy posts come from a second XML file,
 * and their tables may stay empty. Sizes and level numbers that cannot be used are reported and
 * replaced, so that loading carries on.
 */
#include "velmora/model/depots/game_data_common.h"

#include "quarn/core/assert.h"
#include "quarn/core/random.h"
#include "quarn/core/strings.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <vector>

namespace {

// Serves both as the value for a missing n_total_levels and as the replacement for one below 1.
constexpr int k_default_total_levels = 100;
const char* const k_facebook_file = "settings/scenes/common/facebook_rewards.xml";
// Indexed by game mode, so the order must match the mode values. Each word is spliced into
// attribute names: "tourney" gives start_tourney_level and finish_tourney_level. The loading loop
// starts at GM_ADVENTURE and so skips the empty entry.
const char* const k_mode_keys[k_game_mode_count] = { "", "adventure", "tourney", "blitz", "extras" };

// Callers carry on with a fallback right after this call, so they count on it to return.
void ContentError(const std::string& message)
{
    QUARN_FAIL(quarn::core::assert_error, message);
}

// A size read from content; one not above 0 would divide the board by zero.
float PositiveSize(const quarn::CXmlNode& node, const char* key)
{
    const float size = node.GetAttrAsFloat(key, CGameCommonDepot::k_default_cell_size);
    // The comparison is false for NaN too, so such a size also ends up as the default.
    if (size > 0.0f)
        return size;
    ContentError(quarn::core::make_str(
        "Common: %s %g is not above 0, using %g", key, size, CGameCommonDepot::k_default_cell_size));
    return CGameCommonDepot::k_default_cell_size;
}

// The locale's text of the key; empty for an empty key (the locale would answer its default text).
std::string Translate(const std::string& key)
{
    if (key.empty() || !quarn::engine::rm::locale_cache.available())
        return std::string();
    return quarn::engine::rm::locale_cache->GetString(key).str();
}

// Picks the score table anew on each call, so a mode change takes effect with the next question.
// Extras has no table of its own and shares the adventure one. The result is null outside these
// modes or while the mode's depot is not available, so callers must check it. The depot keeps
// ownership of the table.
const CGameScoreDepot* CurrentScoreTable()
{
    const int mode = data::CurrentGameMode();
    if ((mode == GM_ADVENTURE || mode == GM_EXTRAS) && data::game::adventure.avail())
        return data::game::adventure.get();
    if (mode == GM_TOURNEY && data::game::tourney.avail())
        return data::game::tourney.get();
    if (mode == GM_BLITZ && data::game::blitz.avail())
        return data::game::blitz.get();
    return nullptr;
}

} // namespace

CGameCommonDepot::CGameCommonDepot(const quarn::CXmlNode& node)
{
    LoadLevelRanges(node);
    _cell_width = PositiveSize(node, "cell_w");
    _cell_height = PositiveSize(node, "cell_h");
    _ball_width = PositiveSize(node, "ball_w");
    _start_lives = node.GetAttrAsInt("start_lives", 3);
    _min_line_for_match = node.GetAttrAsInt("min_line_for_match", 3);

    // When IsVlm1() holds, both Facebook tables stay empty: GetFacebookReward then leaves its
    // outputs alone and GetFacebookTrophyDesc finds no event.
    if (!IsVlm1())
        LoadFacebook(k_facebook_file);
}

void CGameCommonDepot::LoadLevelRanges(const quarn::CXmlNode& node)
{
    _total_levels = node.GetAttrAsInt("n_total_levels", k_default_total_levels);
    // Has to be settled before the loop below, where the total is the finish level of a mode that
    // names none.
    if (_total_levels < 1) {
        ContentError(quarn::core::make_str(
            "Common: n_total_levels %d is below 1, using %d", _total_levels, k_default_total_levels));
        _total_levels = k_default_total_levels;
    }
    // The range 0..0 counts as one level, so GetLevelsCount answers 1 for GM_NONE and never 0.
    _start_level[GM_NONE] = 0;
    _finish_level[GM_NONE] = 0;
    for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode) {
        const std::string key = k_mode_keys[mode];
        const int start = node.GetAttrAsInt(("start_" + key + "_level").c_str(), 1);
        const int finish = node.GetAttrAsInt(("finish_" + key + "_level").c_str(), _total_levels);
        // Every level count divides: a range must hold at least one level, numbered from 1.
        if (start < 1 || finish < start) {
            ContentError(quarn::core::make_str("Common: the %s levels %d..%d are no range, using 1..%d",
                key.c_str(), start, finish, _total_levels));
            _start_level[mode] = 1;
            _finish_level[mode] = _total_levels;
        } else {
            _start_level[mode] = start;
            _finish_level[mode] = finish;
        }
    }
}

void CGameCommonDepot::LoadFacebook(const char* file)
{
    quarn::CXmlFile document(file, quarn::CXmlFile::file_name);
    const quarn::CXmlNode root = document.SelectFirstNode("Facebook");

    const quarn::CXmlNodeList rewards = root.SelectNodes("Rewards/Reward");
    for (std::size_t i = 0; i < rewards.GetLength(); ++i) {
        const quarn::CXmlNode reward = rewards[i];
        // Keyed by user level; a second entry for the same level replaces the first, and one
        // without a level lands under 0.
        _facebook_rewards[static_cast<std::uint32_t>(reward.GetAttrAsInt("level", 0))]
            = { reward.GetAttrAsInt("resources", 0), reward.GetAttrAsInt("score", 0) };
    }

    const quarn::CXmlNode trophies = root.SelectFirstNode("Trophies");
    _post_link = trophies.GetAttrAsString("link", "");
    _post_action_link = trophies.GetAttrAsString("action_link", "");
    _post_action_name = trophies.GetAttrAsString("action_name", "");
    const quarn::CXmlNodeList posts = trophies.SelectNodes("Trophy");
    for (std::size_t i = 0; i < posts.GetLength(); ++i) {
        const quarn::CXmlNode post = posts[i];
        _facebook_trophies[post.GetAttrAsString("event_id", "")] = { post.GetAttrAsString("trophy_title", ""),
            post.GetAttrAsString("desc", ""), post.GetAttrAsString("image_url", "") };
    }
}

// GM_NONE stands for the mode being played. An unknown mode is reported and becomes -1, which the
// caller must test before using the result as an array index.
int CGameCommonDepot::ResolveMode(int mode)
{
    if (mode == GM_NONE)
        return data::CurrentGameMode();
    if (mode < 0 || mode >= k_game_mode_count) {
        ContentError(quarn::core::make_str("Common: unknown game mode %d", mode));
        return -1;
    }
    return mode;
}

// Both ends of the range belong to it: 101..150 gives 150 - 101 + 1 = 50. An unknown mode gives 1
// rather than 0, because callers divide by the result. GM_NONE is not resolved to the current mode
// here.
std::uint32_t CGameCommonDepot::GetLevelsCount(int mode) const
{
    if (mode < 0 || mode >= k_game_mode_count)
        return 1;
    return static_cast<std::uint32_t>(_finish_level[mode] - _start_level[mode] + 1);
}

// Accepts either an absolute level or a 1-based position in the mode's range, and wraps round past
// the end. With a range of 101..150, level 103 and level 3 both have index 2 and give
// level_103.xml, while level 151 has index 50 % 50 = 0 and gives level_101.xml. Level 0 and
// unknown modes get the empty level.
std::string CGameCommonDepot::GetLevelFileName(std::uint32_t level, int mode) const
{
    if (level == 0)
        return "level_empty.xml";
    mode = ResolveMode(mode);
    if (mode < 0)
        return "level_empty.xml";
    const auto start = static_cast<std::uint32_t>(_start_level[mode]);
    const std::uint32_t index = (level < start ? level - 1 : level - start) % GetLevelsCount(mode);
    return quarn::core::make_str("settings/scenes/game/Levels/level_%u.xml", start + index);
}

std::uint32_t CGameCommonDepot::ConverLevelIndex(std::uint32_t level, int from, int to) const
{
    if (level == 0)
        return k_none;
    if (from < 0 || from >= k_game_mode_count || to < 0 || to >= k_game_mode_count) {
        ContentError(quarn::core::make_str("Common: unknown game mode %d or %d", from, to));
        return k_none;
    }
    // As for file names, a level below the mode's start is a 1-based position in its range;
    // subtracting the start from it would wrap and land on an arbitrary level.
    const auto from_start = static_cast<std::uint32_t>(_start_level[from]);
    const std::uint32_t offset = level < from_start ? level - 1 : level - from_start;
    const std::uint32_t absolute = from_start + offset % GetLevelsCount(from);
    const auto to_start = static_cast<std::uint32_t>(_start_level[to]);
    return absolute >= to_start ? absolute - to_start + 1 : k_none;
}

// Answers 0 when no score table applies; the two methods below do the same.
int CGameCommonDepot::GetMatchMultiplier(std::uint32_t n) const
{
    const CGameScoreDepot* table = CurrentScoreTable();
    return table ? table->GetMatchMultiplier(n) : 0;
}

int CGameCommonDepot::GetMatchBombchipCount(std::uint32_t n) const
{
    const CGameScoreDepot* table = CurrentScoreTable();
    return table ? table->GetMatchBombchipCount(n) : 0;
}

int CGameCommonDepot::GetComboMultiplier(std::uint32_t n) const
{
    const CGameScoreDepot* table = CurrentScoreTable();
    return table ? table->GetComboMultiplier(n) : 0;
}

// Offers a missing bonus first while adventure levels remain, then the scarcest resource while the
// city is unfinished, and score after that. With no rewards loaded or no user, both outputs keep
// the values the caller gave them, so the caller should set them beforehand.
void CGameCommonDepot::GetFacebookReward(ResourceType& type, std::uint32_t& amount) const
{
    if (_facebook_rewards.empty() || !data::user.avail())
        return;
    const CUser& user = *data::user;
    const std::uint32_t level = user.GetLevel(GM_NONE, BD_NONE);
    // Takes the first entry at or above the user's level, and the last entry for users beyond the
    // table. With entries for 5 and 10, level 7 uses the one for 10, and so does level 12.
    auto entry = _facebook_rewards.lower_bound(level);
    if (entry == _facebook_rewards.end())
        entry = std::prev(_facebook_rewards.end());
    const FacebookRes& reward = entry->second;

    if (user._adv_n_completed_levels < GetLevelsCount(GM_ADVENTURE)) {
        std::vector<std::uint32_t> bonuses;
        for (std::uint32_t i = 0; i < k_bonus_count; ++i) {
            if (user.IsResourceAvailable(RT_BONUS_FIRST + i) && !user.IsBonusReady(i))
                bonuses.push_back(i);
        }
        if (!bonuses.empty()) {
            const std::uint32_t bonus = bonuses[static_cast<std::size_t>(
                quarn::core::random_int(0, static_cast<int>(bonuses.size()) - 1))];
            int min = 0;
            int max = 0;
            user.GetResourceRange(RT_BONUS_FIRST + bonus, min, max);
            type = RT_BONUS_FIRST + bonus;
            // A bonus is topped up to its maximum and ignores the reward table: with a maximum of
            // 5 and 2 held, the amount is 3.
            amount = static_cast<std::uint32_t>(max - user.GetResource(type));
            return;
        }
    }
    if (!user.IsCityCompleted()) {
        // Money is the starting point and only a strictly smaller stock replaces it, so ties go to
        // the earlier candidate: money 50, stuff 30 and food 30 choose stuff.
        ResourceType least = RT_MONEY;
        for (ResourceType candidate : { RT_STUFF, RT_FOOD }) {
            if (user.IsResourceAvailable(candidate) && user.GetResource(candidate) < user.GetResource(least))
                least = candidate;
        }
        type = least;
        amount = static_cast<std::uint32_t>(reward.resources);
        return;
    }
    type = RT_SCORE;
    amount = static_cast<std::uint32_t>(reward.score);
}

// An unknown event gives a post with nothing filled in. Title, description, link and action texts
// are locale keys and go through Translate, while the picture address is used as it was loaded.
quarn::FacebookNewsDesc CGameCommonDepot::GetFacebookTrophyDesc(const std::string& event_id) const
{
    quarn::FacebookNewsDesc post;
    const auto found = _facebook_trophies.find(event_id);
    if (found == _facebook_trophies.end())
        return post;
    const FacebookTrophyDesc& trophy = found->second;
    post.name = Translate(trophy.trophy_title);
    // Translate returns an empty text for an empty key or a missing locale cache; a single space
    // keeps the field from being empty.
    if (post.name.empty())
        post.name = " ";
    post.caption = " ";
    post.description = Translate(trophy.desc);
    if (post.description.empty())
        post.description = " ";
    post.picture = trophy.image_url;
    post.link = Translate(_post_link);
    post.action_name = Translate(_post_action_name);
    post.action_link = Translate(_post_action_link);
    return post;
}

bool CGameCommonDepot::HasFacebookTrophyDesc(const std::string& event_id) const
{
    return _facebook_trophies.count(event_id) != 0;
}

// Lets a caller walk through the events by number, in the order of the trophy table. An index at
// or past the table's size is reported and gives an empty string.
std::string CGameCommonDepot::GetFacebookEvent(std::uint32_t i) const
{
    if (i >= _facebook_trophies.size()) {
        ContentError(quarn::core::make_str("Common: no trophy post %u", i));
        return std::string();
    }
    auto entry = _facebook_trophies.begin();
    std::advance(entry, i);
    return entry->first;
}
