#pragma once

#include "velmora/board/gamefield/field_object.h"

// A chip's picture, with the looks of field_balls.xml.
class CChipFieldObject : public AFieldObject {
public:
    CChipFieldObject(std::uint32_t type = k_none, float x = 0.0f, float y = 0.0f, float angle = 0.0f)
        : AFieldObject(type, x, y, angle)
    {
    }

protected:
    const FieldObjectDesc& DoGetDesc(std::uint32_t type, FieldObjectState state) const override;
};
