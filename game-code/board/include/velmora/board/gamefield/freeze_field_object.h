#pragma once

#include "velmora/board/gamefield/field_object.h"

// The ice over a chip place (the type is the layer count, 0 the thin ice), with the looks of
// field_freezes.xml.
class CFreezeFieldObject : public AFieldObject {
public:
    CFreezeFieldObject(std::uint32_t type = k_none, float x = 0.0f, float y = 0.0f, float angle = 0.0f)
        : AFieldObject(type, x, y, angle)
    {
    }

protected:
    const FieldObjectDesc& DoGetDesc(std::uint32_t type, FieldObjectState state) const override;
};
