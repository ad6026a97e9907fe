/*
 * Keeps the chip kinds with their worth, availability and use counts, and picks the set of kinds
 * to play with. The constructor reads plain, bonus and special chips from XML; unlocking,
 * snapshots and selections then change amounts, flags and counts in place. SelectUsedChipTypes
 * gathers eligible copies by game mode, takes the most wanted from the resource pools, fills up
 * with weighted random ones and adds the bonus chips last. MarkUse writes each choice back into
 * the depot, so one selection influences the next.
 */
#include "velmora/model/depots/game_data_chips.h"

#include "quarn/core/assert.h"
#include "quarn/core/random.h"
#include "quarn/core/strings.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

// Counts and weights are added up in 64 bits and clamped here, so a large count sticks at INT_MAX
// and does not overflow into a negative one.
int SaturatedInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::uint32_t CurrentLevel()
{
    return data::user.avail() ? data::user->GetLevel(GM_NONE, BD_NONE) : k_none;
}

// Adventure: urgent chips first, the urgent by rising worth, the others by falling worth.
bool AdventurePoolOrder(const ChipDescEx& a, const ChipDescEx& b)
{
    if (a.adv_urgency != b.adv_urgency)
        return a.adv_urgency;
    return a.adv_urgency ? a.credit.amount < b.credit.amount : a.credit.amount > b.credit.amount;
}

bool PoolOrder(const ChipDescEx& a, const ChipDescEx& b)
{
    return a.credit.amount > b.credit.amount;
}

bool AdventureWeightOrder(const ChipDescEx& a, const ChipDescEx& b)
{
    // Urgent chips come before all others whatever their weights; the weight decides only within
    // each group.
    if (a.adv_urgency != b.adv_urgency)
        return a.adv_urgency;
    return a.weight < b.weight;
}

bool WeightOrder(const ChipDescEx& a, const ChipDescEx& b)
{
    return a.weight < b.weight;
}

} // namespace

// Besides filling the lists, this writes the range of each valid bonus chip into the current user.
// If there is no user at this point, the ranges are not set, and nothing here makes up for it
// later.
CChipsDepot::CChipsDepot(const quarn::CXmlNode& node)
{
    const quarn::CXmlNodeList chips = node.SelectNodes("Ball");
    // The list gets its final size before parsing, and no method below resizes it, so pointers
    // from GetChipDescEx stay good for the life of the depot. The same holds for the bonus list.
    _chips.resize(chips.GetLength());
    for (std::size_t i = 0; i < chips.GetLength(); ++i)
        ParseChipDescEx(CK_BALL, chips[i], _chips[i]);

    const quarn::CXmlNodeList bonuses = node.SelectNodes("BonusBall");
    _bonus_chips.resize(bonuses.GetLength());
    for (std::size_t i = 0; i < bonuses.GetLength(); ++i) {
        const quarn::CXmlNode bonus = bonuses[i];
        ChipDescEx& chip = _bonus_chips[i];
        ParseChipDescEx(CK_BONUS_BALL, bonus, chip);
        const quarn::CXmlNode range = bonus.SelectFirstNode("ResRange");
        const ResourceType charged = static_cast<ResourceType>(chip.credit.type);
        // Only a bonus slot may take a bonus chip's range: slot 0 or a city resource must stay as it is.
        if (charged < RT_BONUS_FIRST || charged > RT_LAST_CHANCE) {
            QUARN_FAIL(quarn::core::assert_error,
                quarn::core::make_str(
                    "Chips: bonus chip %u charges resource %d, not a bonus", chip.type, chip.credit.type));
        } else if (data::user.avail()) {
            data::user->SetResourceRange(
                charged, range.GetAttrAsInt("min_amount", 0), range.GetAttrAsInt("max_amount", 200));
        }
    }

    ParseChipDescEx(CK_PUZZLE_BALL, node.SelectFirstNode("PuzzleBall"), _puzzle_chip);
    ParseChipDescEx(CK_MULTI_BALL, node.SelectFirstNode("MultiBall"), _multi_chip);
    ParseChipDescEx(CK_BOMB_BALL, node.SelectFirstNode("BombBall"), _bomb_chip);
    // Runs last because it compares the types of the plain, bonus and special chips with one
    // another.
    CheckTypes();
}

void CChipsDepot::ParseChipDescEx(ChipKind kind, const quarn::CXmlNode& node, ChipDescEx& out)
{
    out = ChipDescEx();
    // A missing type goes through -1 to k_none, which CheckTypes reports for listed chips and
    // GetChipDescEx refuses to look up.
    out.type = static_cast<std::uint32_t>(node.GetAttrAsInt("type", -1));
    out.kind = kind;
    out.available = node.GetAttrAsBool("available", false);
    out.score = node.GetAttrAsInt("score", 0);
    ParseResourceCredit(node.SelectFirstNode("ResCredit"), out.default_credit);
    // A credit worth nothing is filed under resource 0, so the chip lands in the pool that the
    // most-wanted pass skips and the random pass puts behind the others.
    if (out.default_credit.amount == 0)
        out.default_credit.type = 0;
    out.credit = out.default_credit;
    out.adv_is_avail = out.available;
    // An available chip is open from level 1. The others start at k_none, beyond any ordinary
    // level, until SetAvailable lowers the value.
    out.bt_avail_at_level = out.available ? 1 : k_none;
}

// A type given twice reaches only its first entry; a missing one reaches none.
void CChipsDepot::CheckTypes() const
{
    std::set<std::uint32_t> seen;
    auto check = [&seen](const ChipDescEx& chip) {
        if (chip.type == k_none || !seen.insert(chip.type).second)
            QUARN_FAIL(quarn::core::assert_error,
                quarn::core::make_str(
                    "Chips: chip type %d is missing or given twice", static_cast<int>(chip.type)));
    };
    for (const ChipDescEx& chip : _chips)
        check(chip);
    for (const ChipDescEx& chip : _bonus_chips)
        check(chip);
    // The special chips are optional, so a missing type is not reported for them; only a type that
    // is already in use is.
    for (const ChipDescEx* chip : { &_puzzle_chip, &_multi_chip, &_bomb_chip }) {
        if (chip->type != k_none)
            check(*chip);
    }
}

// Leaves out the puzzle, multi and bomb chips, so SetAmount and SetAvailable have no effect on
// those.
ChipDescEx* CChipsDepot::FindPlainOrBonus(std::uint32_t type)
{
    for (std::vector<ChipDescEx>* list : { &_chips, &_bonus_chips }) {
        for (ChipDescEx& chip : *list) {
            if (chip.type == type)
                return &chip;
        }
    }
    return nullptr;
}

ChipDescEx* CChipsDepot::GetChipDescEx(std::uint32_t type)
{
    // An absent special chip carries k_none as its type and would otherwise be found here.
    if (type == k_none)
        return nullptr;
    if (ChipDescEx* chip = FindPlainOrBonus(type))
        return chip;
    for (ChipDescEx* chip : { &_puzzle_chip, &_multi_chip, &_bomb_chip }) {
        if (chip->type == type)
            return chip;
    }
    return nullptr;
}

// Returns a copy, so changing it does not touch the depot. An unknown type or a special chip gives
// a default credit.
ResourceCredit CChipsDepot::GetResourceCredit(std::uint32_t type) const
{
    for (const std::vector<ChipDescEx>* list : { &_chips, &_bonus_chips }) {
        for (const ChipDescEx& chip : *list) {
            if (chip.type == type)
                return chip.credit;
        }
    }
    return ResourceCredit();
}

bool CChipsDepot::SetAmount(std::uint32_t type, int amount)
{
    ChipDescEx* chip = FindPlainOrBonus(type);
    if (!chip)
        return false;
    // Only the current worth changes; default_credit keeps the loaded amount for ResetToDefault.
    chip->credit.amount = amount;
    return true;
}

// Opens a chip for adventure and marks it urgent, so that the next adventure selection prefers it,
// and opens it for the other modes too. An unknown type is ignored.
void CChipsDepot::SetAvailable(std::uint32_t type)
{
    ChipDescEx* chip = FindPlainOrBonus(type);
    if (!chip)
        return;
    chip->adv_is_avail = true;
    chip->adv_urgency = true;
    const std::uint32_t completed = data::user.avail() ? data::user->_adv_n_completed_levels : 0;
    // After 7 completed adventure levels the chip opens at level 8 for the other modes. The
    // minimum keeps an earlier opening: a chip open from level 1 stays at 1.
    chip->bt_avail_at_level = std::min(chip->bt_avail_at_level, completed + 1);
    if (chip->kind != CK_BONUS_BALL)
        return;
    // A new bonus chip joins the rotation as used as the others on average.
    long long sum = 0;
    long long used = 0;
    for (const ChipDescEx& bonus : _bonus_chips) {
        // Unused chips do not pull the average down: counts of 4, 6 and 0 give 10 / 2 = 5.
        // Starting at 0 instead would let the new chip win the rotation until it caught up.
        if (bonus.adv_use_count != 0) {
            sum += bonus.adv_use_count;
            ++used;
        }
    }
    const int average = used == 0 ? 0 : SaturatedInt(sum / used);
    // Both counters take the adventure average, including the one the other modes read.
    chip->adv_use_count = average;
    chip->bt_use_count = average;
}

// Resets the adventure state only: bt_avail_at_level and bt_use_count stay, so the other modes
// keep their opened chips and their rotation. Special chips are left as they are.
void CChipsDepot::ResetToDefault()
{
    for (std::vector<ChipDescEx>* list : { &_chips, &_bonus_chips }) {
        for (ChipDescEx& chip : *list) {
            chip.credit.amount = chip.default_credit.amount;
            chip.adv_is_avail = chip.available;
            chip.adv_urgency = false;
            chip.adv_use_count = 0;
        }
    }
    _last_used_bonus = k_none;
}

// Stores only the chips available in adventure. The rest need no entry, because ApplySnapshot
// returns every plain and bonus chip to its default before it applies the stored states.
void CChipsDepot::CreateSnapshot(std::vector<ChipStateData>& out) const
{
    out.clear();
    for (const std::vector<ChipDescEx>* list : { &_chips, &_bonus_chips }) {
        for (const ChipDescEx& chip : *list) {
            if (chip.adv_is_avail)
                out.push_back({ chip.type, chip.credit.amount, chip.adv_is_avail, chip.adv_urgency,
                    chip.adv_use_count });
        }
    }
}

void CChipsDepot::ApplySnapshot(const std::vector<ChipStateData>& states)
{
    ResetToDefault();
    for (const ChipStateData& state : states) {
        ChipDescEx* chip = GetChipDescEx(state.type);
        // A type that the content does not have is skipped, so the remaining states still apply.
        if (!chip)
            continue;
        chip->credit.amount = state.adv_amount;
        chip->adv_is_avail = state.adv_is_avail;
        chip->adv_urgency = state.adv_urgency;
        chip->adv_use_count = state.adv_use_count;
    }
}

// The entry is usually a copy from a pool, so the chip is looked up by type and changed in the
// depot's own list. Special kinds are not tracked. A plain chip loses its urgency in adventure and
// gains a use in the other modes.
void CChipsDepot::MarkUse(const ChipDesc& entry)
{
    std::vector<ChipDescEx>* list = entry.kind == CK_BALL ? &_chips
        : entry.kind == CK_BONUS_BALL                     ? &_bonus_chips
                                                          : nullptr;
    if (!list)
        return;
    const auto chip = std::find_if(
        list->begin(), list->end(), [&entry](const ChipDescEx& c) { return c.type == entry.type; });
    if (chip == list->end())
        return;
    const bool adventure = data::CurrentGameMode() == GM_ADVENTURE;
    if (entry.kind == CK_BALL) {
        if (adventure)
            chip->adv_urgency = false;
        else
            chip->bt_use_count = SaturatedInt(static_cast<long long>(chip->bt_use_count) + 1);
        return;
    }
    // A use of a bonus chip in adventure raises both counters, so it also moves the chip back in
    // the rotation of the other modes.
    if (adventure) {
        chip->adv_urgency = false;
        chip->adv_use_count = SaturatedInt(static_cast<long long>(chip->adv_use_count) + 1);
    }
    chip->bt_use_count = SaturatedInt(static_cast<long long>(chip->bt_use_count) + 1);
    // SelectUsedChipTypes gives this chip a heavy penalty the next time, so the same bonus seldom
    // comes twice in a row.
    _last_used_bonus = chip->type;
}

// Takes one chip from each pool per pass, so that the resources are served evenly. Seven chips and
// three pools give 7 / 3 = 2 passes and at most six chips, leaving one for the random pick. The
// pool of resource 0 counts in the division but gives nothing. The result is the size of out, so
// out has to be empty on entry.
std::uint32_t CChipsDepot::SelectMostWantedChips(
    std::vector<ChipDesc>& out, std::uint32_t count, Pools& pools)
{
    const std::size_t passes = pools.empty() ? 0 : count / pools.size();
    for (std::size_t pass = 0; pass < passes; ++pass) {
        for (auto& [key, pool] : pools) {
            if (key == 0 || pool.empty())
                continue;
            // The pools are sorted beforehand, so the front is the most wanted chip. It is copied
            // and marked before the erase, which ends the reference to it.
            out.push_back(pool.front());
            MarkUse(pool.front());
            pool.erase(pool.begin());
        }
    }
    return static_cast<std::uint32_t>(out.size());
}

// Gives every remaining chip a weight and takes the lowest ones. Fewer chips than count give a
// shorter result, not repeated ones.
void CChipsDepot::SelectRandomChips(std::vector<ChipDesc>& out, std::uint32_t count, Pools& pools)
{
    const bool adventure = data::CurrentGameMode() == GM_ADVENTURE;
    const long long n = static_cast<long long>(_chips.size());
    std::vector<ChipDescEx> left;
    for (auto& [key, pool] : pools) {
        for (ChipDescEx& chip : pool) {
            // The random part stays below n, so it shuffles chips within a band of n. With ten
            // chips in adventure, ordinary chips with a resource weigh 10 to 19 and those of
            // resource 0 weigh 20 to 29. In the other modes each past use adds 1, so often used
            // chips drift back. A chip in a pool means that n is at least 1, so the range is
            // valid.
            long long weight = quarn::core::random_int(0, static_cast<int>(n - 1));
            if (adventure)
                weight += key == 0 ? 2 * n : (chip.adv_urgency ? 0 : n);
            else
                weight += (key == 0 ? n : 0) + chip.bt_use_count;
            chip.weight = SaturatedInt(weight);
            left.push_back(chip);
        }
    }
    std::stable_sort(left.begin(), left.end(), adventure ? AdventureWeightOrder : WeightOrder);
    const std::size_t take = std::min<std::size_t>(count, left.size());
    for (std::size_t i = 0; i < take; ++i) {
        out.push_back(left[i]);
        MarkUse(left[i]);
    }
}

// The total in allow_chip_types includes the bonus chips. The result lists the plain chips first
// and the bonus chips last, and the choices are recorded in the depot, so calling this twice can
// give different sets.
void CChipsDepot::SelectUsedChipTypes(std::vector<ChipDesc>& out, int allow_chip_types, int allow_bonus_types)
{
    QUARN_ASSERT(quarn::core::assert_error, allow_chip_types > 0);
    // A bonus share above the total would make the unsigned subtraction below wrap, so it is cut
    // to 1, which fits any total of at least 1.
    if (allow_bonus_types > allow_chip_types) {
        QUARN_ASSERT(quarn::core::assert_error, allow_bonus_types <= allow_chip_types);
        allow_bonus_types = 1;
    }
    out.clear();

    const int mode = data::CurrentGameMode();
    const std::uint32_t level = CurrentLevel();
    const bool adventure = mode == GM_ADVENTURE;
    // Extras levels come six times as fast as the modes' own.
    auto opened = [mode, level](const ChipDescEx& chip) {
        if (mode == GM_TOURNEY || mode == GM_BLITZ)
            return chip.bt_avail_at_level <= level;
        // At extras level 2 the limit is 12, so a chip that opens at level 12 is in play and one
        // that opens at 13 is not.
        if (mode == GM_EXTRAS)
            return chip.bt_avail_at_level <= 6 * level;
        return false;
    };

    Pools pools;
    std::size_t pooled = 0;
    for (const ChipDescEx& chip : _chips) {
        // With GM_NONE every plain chip takes part, but no bonus chip does, since the loop over
        // the bonus chips has no branch for that mode.
        const bool eligible = mode == GM_NONE || (adventure ? chip.adv_is_avail : opened(chip));
        if (eligible) {
            // The pools hold copies keyed by credited resource, so sorting, weighting and erasing
            // them does not disturb the depot's lists.
            pools[static_cast<std::uint32_t>(chip.credit.type)].push_back(chip);
            ++pooled;
        }
    }

    std::vector<ChipDescEx> candidates;
    // A tourney admits only bonus chips that credit the user's tourney resource.
    const std::uint32_t tourney_bonus = data::user.avail() ? data::user->_trn_bonus : RT_NONE;
    for (const ChipDescEx& chip : _bonus_chips) {
        bool eligible = false;
        if (adventure)
            eligible = chip.adv_is_avail;
        else if (mode == GM_TOURNEY)
            eligible = static_cast<std::uint32_t>(chip.credit.type) == tourney_bonus;
        else if (mode == GM_BLITZ || mode == GM_EXTRAS)
            eligible = opened(chip);
        if (eligible)
            candidates.push_back(chip);
    }

    // Sorted before any pick, since the most-wanted pass takes from the front. The stable sort
    // keeps the content's order for chips of equal worth.
    for (auto& [key, pool] : pools)
        std::stable_sort(pool.begin(), pool.end(), adventure ? AdventurePoolOrder : PoolOrder);

    const long long bonus_count = static_cast<long long>(candidates.size());
    for (ChipDescEx& candidate : candidates) {
        // The random part lets chips with close use counts change places. With three candidates it
        // adds 0 to 2, so a chip used five times weighs at least 5 and stays behind one used
        // twice, which weighs at most 4, unless urgency or the penalty below intervenes.
        long long weight = quarn::core::random_int(0, static_cast<int>(bonus_count - 1));
        weight += adventure ? candidate.adv_use_count : candidate.bt_use_count;
        // With three candidates the last used bonus gets 30 on top and normally goes to the back.
        // It stays eligible, so it is still picked when it is the only candidate.
        if (candidate.type == _last_used_bonus)
            weight += 10 * bonus_count;
        candidate.weight = SaturatedInt(weight);
    }
    std::stable_sort(candidates.begin(), candidates.end(), adventure ? AdventureWeightOrder : WeightOrder);

    // Bonus chips take their places out of the total: with six kinds allowed, two of them bonuses,
    // and at least two bonus candidates, up to four plain chips remain.
    const std::uint32_t bonuses
        = static_cast<std::uint32_t>(std::min<long long>(std::max(allow_bonus_types, 0), bonus_count));
    // As the counts are unsigned, a level allowing no chip kind takes every eligible one.
    std::uint32_t chips = std::min(
        static_cast<std::uint32_t>(pooled), static_cast<std::uint32_t>(allow_chip_types) - bonuses);
    // A tourney without a bonus chip plays one plain kind fewer, but not below four: six become
    // five, and four stay four.
    if (mode == GM_TOURNEY && bonuses == 0 && chips > 4)
        --chips;

    // The most-wanted pass runs first and removes its picks from the pools, so the random pass
    // draws from what is left and cannot choose a chip twice.
    const std::uint32_t wanted = SelectMostWantedChips(out, chips, pools);
    SelectRandomChips(out, chips > wanted ? chips - wanted : 0, pools);
    // The candidates are sorted by weight and bonuses is at most their number, so this takes the
    // best placed ones.
    for (std::uint32_t i = 0; i < bonuses; ++i) {
        out.push_back(candidates[i]);
        MarkUse(candidates[i]);
    }
}
