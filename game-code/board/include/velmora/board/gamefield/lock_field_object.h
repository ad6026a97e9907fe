#pragma once

#include "velmora/board/gamefield/field_object.h"

// The lock over a chip (the type is the lock count), with the looks of field_locks.xml.
class CLockFieldObject : public AFieldObject {
public:
    CLockFieldObject(std::uint32_t type = k_none, float x = 0.0f, float y = 0.0f, float angle = 0.0f)
        : AFieldObject(type, x, y, angle)
    {
    }

protected:
    const FieldObjectDesc& DoGetDesc(std::uint32_t type, FieldObjectState state) const override;
};
