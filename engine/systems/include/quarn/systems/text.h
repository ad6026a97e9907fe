#pragma once

#include "quarn/core/param.h"
#include "quarn/registry/engine.h"

namespace quarn {

struct LabelDesc;

// One-off text at a position without a label object. Not implemented: each Print
// logs "IText::Print() not implemented yet." at debug level and draws nothing;
// its arguments are not read. Text is drawn through label objects instead.
class IText {
public:
    virtual void Print(float x, float y, const LabelDesc& label) = 0;
    virtual void Print(float x, float y, const LabelDesc& label, core::param first) = 0;
    virtual void Print(float x, float y, const LabelDesc& label, core::param first, core::param second) = 0;

    virtual ~IText() = default;
};

} // namespace quarn
