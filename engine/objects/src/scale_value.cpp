#include "quarn/objects/scale_value.h"

#include <limits>

namespace quarn {

float ScaleFactor(float value)
{
    return value >= 0.0f ? value + 1.0f : 1.0f / (1.0f - value);
}

float ScaleValue(float ratio)
{
    if (ratio >= 1.0f)
        return ratio - 1.0f;
    if (ratio > 0.0f)
        return 1.0f - 1.0f / ratio;
    return -std::numeric_limits<float>::infinity();
}

} // namespace quarn
