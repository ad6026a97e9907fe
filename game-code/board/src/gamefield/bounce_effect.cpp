/*
 * Squashes a landed chip, lifts it and lets it drop back, then detaches itself. DoUpdate derives
 * the vertical offset and scale from the elapsed time alone and reports them through the summator
 * with the matching mask bits. The timing and sizes are static and shared by all bounces, so an
 * instance carries just its start delay and its clock.
 */
#include "velmora/board/gamefield/bounce_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"

CBounceEffect::Desc CBounceEffect::_s_desc;

void CBounceEffect::LoadSettings(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode bounce = node.SelectFirstNode("BounceEffect");
    _s_desc.time = bounce.GetAttrAsFloat("time", _s_desc.time);
    _s_desc.row_delay = bounce.GetAttrAsFloat("row_delay", _s_desc.row_delay);
    _s_desc.height = bounce.GetAttrAsFloat("height", _s_desc.height);
    _s_desc.flattening_time = bounce.GetAttrAsFloat("flattening_time", _s_desc.flattening_time);
    _s_desc.flattening_scale = bounce.GetAttrAsFloat("flattening_scale", _s_desc.flattening_scale);
}

// Higher rows start later, which makes the bounce run up the board. With base row 7, a cell in row
// 5 and a row delay of 0.05, the delay is 0.1 seconds. Without level data the row equals the base
// row and the delay is 0.
CBounceEffect::CBounceEffect(std::uint32_t cell, int base_row)
{
    int column = 0;
    int row = base_row;
    if (data::game::level.avail())
        data::game::level->CellToPos(cell, column, row);
    _start_delay = _s_desc.row_delay * static_cast<float>(base_row - row);
}

CBounceEffect::CBounceEffect(float start_delay)
    : _start_delay(start_delay)
{
}

std::shared_ptr<quarn::AEffect> CBounceEffect::Clone() const
{
    return std::shared_ptr<CBounceEffect>(new CBounceEffect(_start_delay));
}

float CBounceEffect::GetLength() const
{
    // With a delay of 0.1, a flattening time of 0.1 and a time of 0.2, the phases end at 0.1, 0.2,
    // 0.4 and 0.6, and 0.6 is the length.
    return _start_delay + _s_desc.flattening_time + 2.0f * _s_desc.time;
}

void CBounceEffect::DoAttach()
{
    Play();
}

void CBounceEffect::DoRewind(Where where)
{
    _elapsed = where == where_end ? GetLength() : 0.0f;
}

void CBounceEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    const float c = _start_delay;
    const float f = _s_desc.flattening_time;
    const float t = _s_desc.time;
    const float h = _s_desc.height;
    const float s = _s_desc.flattening_scale;
    _elapsed += dt;
    const float b = _elapsed;
    if (b <= c)
        return;
    if (b <= c + f) {
        sums.add_scale_y = f > 0.0f ? (b - c) / f * s : s;
        sums.mask |= quarn::change_scale;
    } else if (b <= c + f + t) {
        const float rise = t > 0.0f ? (b - c - f) / t : 1.0f;
        sums.add_y = -h * rise;
        sums.add_scale_y = s * (1.0f - rise);
        sums.mask |= quarn::change_move | quarn::change_scale;
    } else if (b < c + f + 2.0f * t) {
        // Goes from -h back to 0, for example -5 halfway with a height of 10. A zero time cannot
        // reach this division, since the range of this branch is then empty.
        sums.add_y = (b - c - f - t) / t * h - h;
        sums.mask |= quarn::change_move;
    } else {
        _elapsed = 0.0f;
        // Zeros are reported with both mask bits set, so that the chip is left without offset or
        // squash when the effect goes.
        sums.add_y = 0.0f;
        sums.add_scale_y = 0.0f;
        sums.mask |= quarn::change_move | quarn::change_scale;
        Break();
        Detach();
    }
}
