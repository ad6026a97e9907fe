/*
 * A transform effect that can clone itself by copying the whole object, so one effect can serve as
 * the pattern for several.
 */
#include "velmora/scenes/common/intro_transform_effect.h"

CIntroTransformEffect::CIntroTransformEffect(const quarn::CXmlNode& node)
    : quarn::CTransformEffect(node)
{
}

std::shared_ptr<quarn::AEffect> CIntroTransformEffect::Clone() const
{
    return std::make_shared<CIntroTransformEffect>(*this);
}

void CIntroTransformEffect::DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums)
{
    quarn::CTransformEffect::DoUpdate(dt, change_mask, sums);
}
