/*
 * Turns matches and kills into score, resources, blitz time and the number labels on the board.
 * BeginMove has to come before the cells of a move are credited, because it decides whether bonus
 * balls can still be collected and restarts the flight delays. CreditMatchedCell then books what
 * counts at once and returns a Credit, from which the caller starts FlyBonusChip and
 * ShowChipLabel. What a flying chip carries is booked only when it lands. Labels are drawn as
 * explosions, one for each digit.
 */
#include "velmora/board/gamefield/field_scoring.h"

#include "quarn/core/strings.h"
#include "quarn/objects/sprite.h"
#include "quarn/systems/transform_effect.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/bonuses/bonus_depot.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/board/gamefield/game_field_scene.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/explosion_container_interface.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <algorithm>
#include <cstdio>

ScoreDesc CFieldScoring::_s_score_label_desc;
MatchComboDesc CFieldScoring::_s_match_combo_desc;
// Holds until LoadSettings runs, which sets 0 when the attribute is absent.
float CFieldScoring::_s_combo_match_offset = 50.0f;

namespace {

// Without the common data the multiplier is 0, so AddMatchTimes then adds no time for a match.
int Multiplier(std::size_t length)
{
    return data::game::common.avail()
        ? data::game::common->GetMatchMultiplier(static_cast<std::uint32_t>(length))
        : 0;
}

} // namespace

CFieldScoring::CFieldScoring(
    IExplosionContainer& explosions, CChipsField& chips, LevelPlayStatistics& statistics)
    : _explosions(explosions)
    , _chips(chips)
    , _statistics(statistics)
{
}

void CFieldScoring::LoadSettings(const quarn::CXmlNode& node)
{
    _s_score_label_desc.Load(node.SelectFirstNode("ScoreEmitterLabel"));
    _s_combo_match_offset = node.GetAttrAsFloat("pos_combo_match_diff", 0.0f);
    _s_match_combo_desc.Load(node.SelectFirstNode("MatchAndComboEmitterLabel"));
}

// Whether the bonus is full is decided once for the whole move, so its cells are treated alike
// even if their chips fill the bonus on the way. The first flight of a move gets no extra delay.
void CFieldScoring::BeginMove()
{
    _can_collect_bonus = !IsBonusFull(_chips.GetBonusType());
    _flight_stagger = 0.0f;
}

// Chips still in the air count as collected, or a move could send more than fits. With a maximum
// of 100, 90 held and 10 flying, the sum reaches 100 and the bonus is full.
bool CFieldScoring::IsBonusFull(ResourceType type) const
{
    if (type == RT_NONE || !data::user.avail())
        return false;
    int min = 0;
    int max = 0;
    data::user->GetResourceRange(type, min, max);
    const int flying = _scene ? _scene->GetFlyingResourceAmount(type) : 0;
    return data::user->GetResource(type) + flying >= max;
}

// The level statistics are raised even when no user is loaded. The upper bound on type protects
// the index into the resources array.
void CFieldScoring::Increase(ResourceType type, int amount)
{
    if (type == RT_NONE || type >= k_resource_count || amount == 0)
        return;
    if (data::user.avail())
        data::user->IncreaseResource(type, amount);
    _statistics.resources[type] += amount;
}

// Credits the entries of the record one by one, each with its own weight: weight 2 on a chip worth
// 10 gives 20 points. Score is booked in each case; the label collects score in blitz and resource
// amounts in adventure. The result tells HitCell whether the chip flies and how much it carries.
CFieldScoring::Credit CFieldScoring::CreditMatchedCell(
    std::uint32_t cell, const MatchedCellDesc& record, bool power_left)
{
    Credit credit;
    const int mode = data::CurrentGameMode();
    const ChipKind own = _chips.HasChip(cell) ? _chips.GetChipKind(cell) : CK_BALL;
    // The chip flies only if it is a bonus ball itself, the bonus has room and the hit had power
    // left after ice and locks.
    credit.flies = _can_collect_bonus && power_left && _chips.HasChip(cell) && own == CK_BONUS_BALL;
    for (std::uint32_t i = 0; i < record.count; ++i) {
        const MatchedCellDesc::Entry& entry = record.entries[i];
        const ChipDescEx* desc
            = data::game::chips.avail() ? data::game::chips->GetChipDescEx(entry.type) : nullptr;
        if (!desc)
            continue;
        const auto weight = static_cast<int>(entry.weight);
        const int score = weight * desc->score;
        Increase(RT_SCORE, score);
        if (mode == GM_BLITZ)
            credit.label += score;
        const int amount = weight * desc->credit.amount;
        if (desc->kind == CK_BONUS_BALL) {
            // The bonus is full: the points above stay booked, the amount is dropped.
            if (!_can_collect_bonus)
                continue;
            if (credit.flies) {
                // Not booked yet. CFlyingChip adds this sum to the user when it lands, so booking
                // it here would count it twice.
                credit.fly_amount += amount;
                if (mode == GM_ADVENTURE)
                    credit.label += amount;
                continue;
            }
        }
        // Outside adventure, amounts are booked only for a cell whose own chip is a bonus ball.
        if (mode == GM_ADVENTURE || own == CK_BONUS_BALL) {
            Increase(static_cast<ResourceType>(desc->credit.type), amount);
            if (mode == GM_ADVENTURE)
                credit.label += amount;
        }
    }
    return credit;
}

// Takes the first sprite of the chip's current look and sends it along a path to the bonus
// indicator. Without a sprite, a scene or the bonus data the amount is credited at once instead,
// so it is not lost.
void CFieldScoring::FlyBonusChip(std::uint32_t cell, int amount)
{
    const ResourceType resource = _chips.GetBonusType();
    std::vector<std::shared_ptr<quarn::CSprite>> sprites;
    if (const std::shared_ptr<CChip>& chip = _chips.GetPlace(cell).GetChip())
        chip->View().GetSprites(sprites);
    std::shared_ptr<quarn::CSprite> sprite = sprites.empty() ? nullptr : sprites.front();

    BonusFlightDesc::TailDesc tail;
    if (sprite && data::game::bonuses.avail() && _scene && resource >= RT_BONUS_FIRST) {
        const BonusFlightDesc& flight = data::game::bonuses->chip_flight;
        tail = flight.tail;
        const std::uint32_t index = resource - RT_BONUS_FIRST;
        const quarn::core::vector2f offset = data::game::bonuses->GetChipFlightDestOffset(index);
        quarn::core::point2<float> end = _scene->GetBonusIndicatorCenter(index);
        end.x += offset.x;
        end.y += offset.y;
        auto movement = std::make_shared<quarn::CTransformEffect>();
        if (flight.movement.IsValid())
            movement->Load(flight.movement);
        movement->SetPath(
            quarn::effect_change_absolute, flight.Path({ sprite->GetX(), sprite->GetY() }, end), false);
        // Each later chip of the same move flies longer, so the chips arrive one after another.
        // With a cell_delay of 0.1, the third chip takes 0.2 longer than the first.
        movement->SetDuration(movement->GetDuration() + _flight_stagger);
        sprite->AttachEffect(movement);
        _flight_stagger += flight.cell_delay;
    } else {
        // Nowhere to fly: what the chip carries lands at once.
        sprite.reset();
    }
    auto flying = std::make_shared<CFlyingChip>();
    flying->Start(sprite, amount, resource, tail);
    if (_scene && sprite)
        _scene->StartChipFlight(flying);
    else
        flying->Credit();
    // Comes last, because the sprite and its position are read from the chip still in the cell.
    _chips.KillChipToFlyAway(cell);
}

// Adds one explosion for each digit. A minus sign has no emitter but still takes up its step. A
// 32-bit number needs at most 12 characters with the terminator, so the buffer does not cut it.
void CFieldScoring::ShowDigits(const std::string (&digits)[ScoreDesc::k_digits], int number, float x, float y,
    const quarn::core::vector2f& step) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9')
            _explosions.AddExplosion(x, y, digits[*c - '0'], 0.0f);
        x += step.x;
        y += step.y;
    }
}

void CFieldScoring::ShowChipLabel(std::uint32_t cell, int value)
{
    if (data::CurrentGameMode() == GM_TOURNEY || value == 0 || !data::game::level.avail())
        return;
    const ScoreDesc& desc = _s_score_label_desc;
    const quarn::core::point2<float> center = data::game::level->CellToScrCenter(cell);
    const int length = static_cast<int>(std::to_string(value).size());
    // Centres the number on the cell: 120 has three digits, so with a digit width of 20 the first
    // digit starts (3 - 1) * 20 / 2 = 20 to the left.
    const float x = center.x + desc.offset.x - static_cast<float>(length - 1) * desc.digit_width / 2.0f;
    ShowDigits(desc.digit_emitters, value, x, center.y + desc.offset.y, { desc.digit_width, 0.0f });
}

void CFieldScoring::ShowMatchComboLabel(
    const MatchComboDesc::LabelEmitterDesc& label, float x, float y, std::uint32_t number) const
{
    _explosions.AddExplosion(x + label.offset.x, y + label.offset.y, label.alias, 0.0f);
    ShowDigits(_s_match_combo_desc.digit_emitters, static_cast<int>(number), x + label.first_digit_offset.x,
        y + label.first_digit_offset.y, label.next_digit_offset);
}

void CFieldScoring::ShowMatchAndComboLabels(std::uint32_t first, std::uint32_t second,
    const std::vector<MatchedCellDesc>& records, const std::vector<MatchDesc>& matches, std::size_t combos)
{
    if (IsVlm1() || !data::game::level.avail() || first >= records.size() || second >= records.size())
        return;
    // Looks for the longest match through either swapped cell. The comparison is strict, so on a
    // tie the label stays with the match found first.
    std::size_t longest = 0;
    std::uint32_t at = first;
    for (const std::uint32_t cell : { first, second }) {
        for (std::uint32_t i = 0; i < records[cell].count; ++i) {
            const std::uint32_t match = records[cell].entries[i].match;
            if (match < matches.size() && matches[match].cells.size() > longest) {
                longest = matches[match].cells.size();
                at = cell;
            }
        }
    }
    const CLevelDepot& level = *data::game::level;
    const quarn::core::point2<float> a = level.CellToScrCenter(first);
    const quarn::core::point2<float> b = level.CellToScrCenter(second);
    const quarn::core::point2<float> middle { (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f };
    const auto min_line = static_cast<std::size_t>(
        data::game::common.avail() ? std::max(1, data::game::common->_min_line_for_match) : 3);
    // A line of the minimum length gets no label. When there is a combo label too, both sit around
    // the middle of the swap: with an offset of 50, the match label at y + 25 and the combo label
    // at y - 25.
    if (longest > min_line) {
        quarn::core::point2<float> where = level.CellToScrCenter(at);
        if (combos >= 2)
            where = { middle.x, middle.y + _s_combo_match_offset / 2.0f };
        ShowMatchComboLabel(
            _s_match_combo_desc.match_label, where.x, where.y, static_cast<std::uint32_t>(longest));
    }
    if (combos >= 2)
        ShowMatchComboLabel(_s_match_combo_desc.combo_label, middle.x,
            middle.y - _s_combo_match_offset / 2.0f, static_cast<std::uint32_t>(combos));
}

// The user's difficulty scales the time: 2 seconds at a rate of 0.5 add 1. A difficulty outside
// the known range uses the plain rate of 1.
void CFieldScoring::AddBlitzTime(float seconds)
{
    if (data::CurrentGameMode() != GM_BLITZ || !_scene || !data::user.avail() || seconds == 0.0f)
        return;
    const CUser& user = *data::user;
    const int difficulty = user._blz_difficulty;
    const float rate
        = difficulty > BD_NONE && difficulty <= BD_HARD ? user._blz_data[difficulty].time_rate : 1.0f;
    _scene->AddLevelTime(seconds * rate);
}

void CFieldScoring::AddMatchTimes(const std::vector<MatchDesc>& matches)
{
    if (data::CurrentGameMode() != GM_BLITZ || !data::game::blitz.avail())
        return;
    const float match_time = data::game::blitz->GetMatchTime(0);
    for (const MatchDesc& match : matches)
        AddBlitzTime(match_time * static_cast<float>(Multiplier(match.cells.size())));
}

void CFieldScoring::AddKillTime(std::uint32_t chip_score)
{
    if (data::CurrentGameMode() == GM_BLITZ && data::game::blitz.avail())
        AddBlitzTime(data::game::blitz->GetKillTime(0) * static_cast<float>(chip_score));
}

void CFieldScoring::AddBombKillTime()
{
    if (data::CurrentGameMode() == GM_BLITZ && data::game::blitz.avail())
        AddBlitzTime(data::game::blitz->GetBombChipKillTime(0));
}
