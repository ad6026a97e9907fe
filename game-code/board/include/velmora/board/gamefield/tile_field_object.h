#pragma once

#include "velmora/board/gamefield/field_object.h"

// A tile or puzzle layer of a cell, with the looks of field_tiles.xml.
class CTileFieldObject : public AFieldObject {
public:
    CTileFieldObject(std::uint32_t type = k_none, float x = 0.0f, float y = 0.0f, float angle = 0.0f)
        : AFieldObject(type, x, y, angle)
    {
    }

protected:
    const FieldObjectDesc& DoGetDesc(std::uint32_t type, FieldObjectState state) const override;
};
