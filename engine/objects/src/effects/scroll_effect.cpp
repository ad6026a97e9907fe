#include "quarn/objects/scroll_effect.h"

#include "quarn/objects/effect_target_summator.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

CScrollEffect::CScrollEffect(const CXmlNode& node)
{
    Load(node);
}

CScrollEffect::CScrollEffect(const CScrollEffect& other)
    : AEffect(other)
    , _speed(other._speed)
    , _rect(other._rect)
    , _change_mask(other._change_mask)
    , _start_pos(other._start_pos)
{
}

void CScrollEffect::Load(const CXmlNode& node)
{
    _change_mask = node.GetAttrAsBool("offset", false) ? 3 : 1;
    _speed = node.GetAttrAsVectorFloat("speed", {});
    _start_pos = node.GetAttrAsPointFloat("start_pos", {});
    _rect = node.GetAttrAsRectLtwhFloat("rect", {});
}

std::shared_ptr<AEffect> CScrollEffect::Clone() const
{
    return std::make_shared<CScrollEffect>(*this);
}

void CScrollEffect::DoRewind(Where)
{
    _pos_x = _start_pos.x;
    _pos_y = _start_pos.y;
}

void CScrollEffect::DoUpdate(float dt, int, EffectTargetSummator& sums)
{
    _pos_x += static_cast<double>(dt) * _speed.x;
    _pos_y += static_cast<double>(dt) * _speed.y;
    sums.add_x += static_cast<float>(_pos_x);
    sums.add_y += static_cast<float>(_pos_y);
    sums.mask |= _change_mask;

    const float x = sums.base_x + sums.add_x;
    const float y = sums.base_y + sums.add_y;
    float shift_x = 0.0f;
    float shift_y = 0.0f;
    if (_speed.x > 0.0f && x > _rect.right)
        shift_x = -(sums.base_width + _rect.right - _rect.left);
    else if (_speed.x < 0.0f && x + sums.base_width < _rect.left)
        shift_x = sums.base_width + _rect.right - _rect.left;
    if (_speed.y > 0.0f && y > _rect.bottom)
        shift_y = -(sums.base_height + _rect.bottom - _rect.top);
    else if (_speed.y < 0.0f && y + sums.base_height < _rect.top)
        shift_y = sums.base_height + _rect.bottom - _rect.top;
    sums.add_x += shift_x;
    sums.add_y += shift_y;
    _pos_x += shift_x;
    _pos_y += shift_y;
}

} // namespace quarn
