/*
 * Answers whether the value vlm1 is nonzero; false without the values system.
 */
#include "velmora/model/rules_variant.h"

#include "quarn/registry/engine.h"
#include "quarn/systems/values.h"

bool IsVlm1()
{
    return quarn::engine::values.available() && quarn::engine::values->FindVal<int>("vlm1", 0) != 0;
}
