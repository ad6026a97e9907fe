/*
 * Reads from XML how a bonus picture flies, and builds the three points its way passes through.
 */
#include "velmora/board/bonuses/bonus_flight_desc.h"

void BonusFlightDesc::Load(const quarn::CXmlNode& node)
{
    cell_delay = node.GetAttrAsFloat("cell_delay", 0.0f);
    movement = node.SelectFirstNode("Movement");
    mid_point_k = node.GetAttrAsVectorFloat("mid_point_k", { 3.0f, 5.0f });
    emitter = node.GetAttrAsString("emitter", "");
    emitter_offset = node.GetAttrAsVectorFloat("emitter_offset", {});
    finish_emitter = node.GetAttrAsString("finish_emitter", "");
    finish_emitter_offset = node.GetAttrAsVectorFloat("finish_emitter_offset", {});
    const quarn::CXmlNode tail_node = node.SelectFirstNode("Tail");
    const quarn::CXmlNode transparency = tail_node.SelectFirstNode("Transparency");
    const quarn::CXmlNode scale = tail_node.SelectFirstNode("Scale");
    tail.transparency_start = transparency.GetAttrAsFloat("start", 0.0f);
    tail.transparency_end = transparency.GetAttrAsFloat("end", 1.0f);
    tail.scale_start = scale.GetAttrAsFloat("start", 0.0f);
    tail.scale_end = scale.GetAttrAsFloat("end", 0.0f);
    tail.duration = tail_node.GetAttrAsFloat("duration", 0.0f);
    tail.step_length = tail_node.GetAttrAsFloat("step_length", 0.0f);
}

std::vector<quarn::core::point2<float>> BonusFlightDesc::Path(
    const quarn::core::point2<float>& start, const quarn::core::point2<float>& end) const
{
    // From (100, 500) to (400, 200) with factors 3 and 5, sigma is -1 and the middle is (100 +
    // 100, 500 - 60), or (200, 440). Flying to the left instead mirrors the bend. Both shifts come
    // from the vertical distance, so on a level flight the middle coincides with the start.
    const float sigma = start.x < end.x ? -1.0f : 1.0f;
    quarn::core::point2<float> middle = start;
    // A zero factor keeps that coordinate at the start's value and avoids a division by zero.
    if (mid_point_k.x != 0.0f)
        middle.x += sigma * (end.y - start.y) / mid_point_k.x;
    if (mid_point_k.y != 0.0f)
        middle.y += (end.y - start.y) / mid_point_k.y;
    return { start, middle, end };
}
