#pragma once

#include "velmora/model/depots/field_object_desc.h"

// The sound and explosion of a look, played where a board object stands: the
// sound once this frame, the explosion at its own size in the board's explosion
// container. Nothing for a look without them.
void PlayFieldLook(const FieldObjectDesc& desc, float x, float y);
