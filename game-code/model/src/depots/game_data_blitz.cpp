/*
 * Loads the blitz difficulties, cups and full-time reward, and answers time and save-point
 * questions from them. The time getters go through Difficulty, which replaces BD_NONE by the
 * user's own difficulty and gives null for a value out of range, in which case they return a fixed
 * fallback. Cups keep their document order and are addressed by position: GetSavePoint turns a
 * number of wins into a position, and the other save-point getters take that position.
 */
#include "velmora/model/depots/game_data_blitz.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

namespace {

// The levels at which a time rate is given. The first knot has a fixed rate, so there is one key
// fewer than knots, and key i belongs to knot i + 1. The knots must rise strictly, because
// GetTimeRate divides by their distance.
constexpr std::uint32_t k_rate_knots[6] = { 1, 20, 50, 100, 200, 300 };
const char* const k_rate_keys[5] = { "at_20", "at_50", "at_100", "at_200", "at_300" };
// The position is the difficulty value, so the order has to follow the enum.
const char* const k_difficulty_names[4] = { "", "Easy", "Normal", "Hard" };

void LoadDifficulty(const quarn::CXmlNode& node, BlitzDifficultyDesc& desc)
{
    desc.start_time = node.GetAttrAsFloat("start_time", 0.0f);
    desc.max_time = node.GetAttrAsFloat("max_time", 0.0f);
    desc.match_time = node.GetAttrAsFloat("match_time", 0.0f);
    desc.kill_time = node.GetAttrAsFloat("kill_time", 0.0f);
    desc.bomb_chip_kill_time = node.GetAttrAsFloat("bomb_ball_time", 0.0f);
    desc.use_bonus_time = node.GetAttrAsFloat("use_bonus_time", 0.0f);
    desc.slow_time = node.GetAttrAsFloat("slow_time", 0.0f);
    desc.slow_time_coeff = node.GetAttrAsFloat("slow_time_coeff", 0.0f);
    const quarn::CXmlNode rates = node.SelectFirstNode("TimeRate");
    // The first rate is fixed and not read from the content. A missing key gives 1 as well, so a
    // difficulty without any rates has a flat rate of 1.
    desc.time_rates[0] = 1.0f;
    for (int i = 0; i < 5; ++i)
        desc.time_rates[i + 1] = rates.GetAttrAsFloat(k_rate_keys[i], 1.0f);
}

} // namespace

CGameBlitzDepot::CGameBlitzDepot(const quarn::CXmlNode& node)
    : CGameScoreDepot(node)
{
    const quarn::CXmlNode difficulty = node.SelectFirstNode("Difficulty");
    for (int d = BD_EASY; d <= BD_HARD; ++d)
        LoadDifficulty(difficulty.SelectFirstNode(k_difficulty_names[d]), _difficulties[d]);

    const quarn::CXmlNodeList cups = node.SelectNodes("Cups/Cup");
    for (std::size_t i = 0; i < cups.GetLength(); ++i) {
        const quarn::CXmlNode cup = cups[i];
        CupDesc desc { cup.GetAttrAsString("id", ""), cup.GetAttrAsInt("n_wins", 0),
            cup.GetAttrAsInt("ready_bonuses", 0), cup.GetAttrAsInt("start_level", 0) };
        // A run restarted from this cup counts start level - 1 wins: levels begin at 1.
        if (desc.start_level < 1) {
            QUARN_FAIL(quarn::core::assert_error,
                quarn::core::make_str(
                    "Blitz cup '%s': start_level %d is below 1, using 1", desc.id.c_str(), desc.start_level));
            desc.start_level = 1;
        }
        // Document order is kept, and both GetSavePoint and GetCupOrder build on it.
        _cups.push_back(desc);
    }

    const quarn::CXmlNode full = node.SelectFirstNode("FullTimeAchieve");
    _full_time_achieve.base_emitter = full.GetAttrAsString("base_emitter", "");
    const quarn::CXmlNode digits = full.SelectFirstNode("DigitEmitters");
    // The array index is the digit's value, so digit0 to digit9 fill the slots in order.
    for (int i = 0; i < 10; ++i)
        _full_time_achieve.digit_emitters[i] = digits.GetAttrAsString("digit" + std::to_string(i), "");
    _full_time_achieve.score = full.GetAttrAsInt("score", 0);
    _full_time_achieve.sound = full.GetAttrAsString("sound", "");
    _full_time_achieve.offset = full.GetAttrAsVectorFloat("offset", quarn::core::vector2f());
    _full_time_achieve.first_digit_offset
        = full.GetAttrAsVectorFloat("first_digit_offset", quarn::core::vector2f());
    _full_time_achieve.next_digit_offset
        = full.GetAttrAsVectorFloat("next_digit_offset", quarn::core::vector2f());
    _full_time_achieve.scale = full.GetAttrAsFloat("scale", 0.0f);
}

// BD_NONE is replaced first, so the range check also covers a value taken from the user. Without a
// user BD_NONE is tested like any other number. The pointer leads into the depot and may be null.
const BlitzDifficultyDesc* CGameBlitzDepot::Difficulty(int difficulty) const
{
    if (difficulty == BD_NONE && data::user.avail())
        difficulty = data::user->_blz_difficulty;
    if (difficulty < 0 || difficulty > BD_HARD)
        return nullptr;
    return &_difficulties[difficulty];
}

// The pointer to member lets the getters below share one lookup and one null check, while each
// names its own field and fallback.
float CGameBlitzDepot::Field(int difficulty, float BlitzDifficultyDesc::*field, float def) const
{
    const BlitzDifficultyDesc* desc = Difficulty(difficulty);
    return desc ? desc->*field : def;
}

float CGameBlitzDepot::GetStartTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::start_time, 0.0f);
}

float CGameBlitzDepot::GetMaxTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::max_time, 0.0f);
}

float CGameBlitzDepot::GetMatchTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::match_time, 0.0f);
}

float CGameBlitzDepot::GetKillTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::kill_time, 0.0f);
}

float CGameBlitzDepot::GetBombChipKillTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::bomb_chip_kill_time, 0.0f);
}

float CGameBlitzDepot::GetUseBonusTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::use_bonus_time, 0.0f);
}

float CGameBlitzDepot::GetSlowTime(int difficulty) const
{
    return Field(difficulty, &BlitzDifficultyDesc::slow_time, 0.0f);
}

float CGameBlitzDepot::GetSlowTimeCoeff(int difficulty) const
{
    // The coefficient falls back to 1, where the time getters fall back to 0.
    return Field(difficulty, &BlitzDifficultyDesc::slow_time_coeff, 1.0f);
}

float CGameBlitzDepot::GetTimeRate(std::uint32_t level, int difficulty) const
{
    const BlitzDifficultyDesc* desc = Difficulty(difficulty);
    if (!desc)
        return 1.0f;
    if (level == 1)
        return desc->time_rates[0];
    // Above level 300 the last rate holds. This test also keeps the search below from running past
    // the last knot.
    if (level > k_rate_knots[5])
        return desc->time_rates[5];
    // The segment whose upper knot is the first at or above the level (level 0 falls in the first).
    std::size_t upper = 1;
    while (k_rate_knots[upper] < level)
        ++upper;
    const double a = k_rate_knots[upper - 1];
    const double b = k_rate_knots[upper];
    const double ra = desc->time_rates[upper - 1];
    const double rb = desc->time_rates[upper];
    // Interpolates linearly, measured down from the upper knot. With rate 1 at level 20 and rate 2
    // at level 50, level 35 gives 2 + (50 - 35) * (1 - 2) / (50 - 20) = 1.5. As b is a double, b -
    // level does not wrap. Level 0 simply extends the first segment one step below its lower knot.
    return static_cast<float>(rb + (b - level) * (ra - rb) / (b - a));
}

std::string CGameBlitzDepot::GetCupId(std::uint32_t wins) const
{
    // Tested apart, because as a plain number k_none would exceed the cups' win counts and so find
    // a cup.
    if (wins == k_none)
        return std::string();
    const std::uint32_t position = GetSavePoint(wins);
    return position == k_none ? std::string() : _cups[position].id;
}

// Orders count from 1, so that 0 can stand for an empty or unknown id. The loop runs to the end,
// so the last cup wins when an id is given twice.
std::uint32_t CGameBlitzDepot::GetCupOrder(const std::string& id) const
{
    if (id.empty())
        return 0;
    std::uint32_t order = 0;
    for (std::size_t i = 0; i < _cups.size(); ++i) {
        if (_cups[i].id == id)
            order = static_cast<std::uint32_t>(i + 1);
    }
    return order;
}

bool CGameBlitzDepot::IsWinWithCup(std::uint32_t wins) const
{
    for (const CupDesc& cup : _cups) {
        // Both sides are widened to 64 bits so that a negative n_wins is not turned into a large
        // unsigned number.
        if (static_cast<long long>(cup.n_wins) == static_cast<long long>(wins))
            return true;
    }
    return false;
}

// Returns the last cup in document order whose n_wins is reached, not the one with the highest
// n_wins, so the content has to list cups by rising wins. With cups at 5, 10 and 20, 12 wins give
// position 1, while 4 wins give k_none.
std::uint32_t CGameBlitzDepot::GetSavePoint(std::uint32_t wins) const
{
    std::uint32_t position = k_none;
    for (std::size_t i = 0; i < _cups.size(); ++i) {
        if (static_cast<long long>(_cups[i].n_wins) <= static_cast<long long>(wins))
            position = static_cast<std::uint32_t>(i);
    }
    return position;
}

int CGameBlitzDepot::GetReadyBonusesBySavePoint(std::uint32_t position) const
{
    // k_none lies outside the list too, so a run that has reached no cup gets no ready bonuses.
    return position < _cups.size() ? _cups[position].ready_bonuses : 0;
}

int CGameBlitzDepot::GetStartLevelBySavePoint(std::uint32_t position) const
{
    // Without a save point a run starts at level 1, the same lower limit the constructor applies
    // to the cups.
    return position < _cups.size() ? _cups[position].start_level : 1;
}
