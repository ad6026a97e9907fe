#pragma once

#include "quarn/core/geometry.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/resources/cursor_desc.h"

#include <memory>
#include <string>

namespace quarn {

// Bits of the flags of ICursor::DragObject.
enum CursorDragFlags : unsigned {
    cursor_drag_above = 1, // the object is drawn above the cursor, not below
    cursor_drag_hide_cursor = 2, // the cursor is hidden while the object is dragged
};

// The pointer cursor. A cursor kind (CursorDesc, usually an alias of the cursor
// cache) may have a sprite that follows the pointer, an emitter that follows
// it and a platform cursor shape. With the custom cursor on, the engine draws
// the sprite and emitter itself and hides the platform pointer over the window;
// a kind with neither keeps the platform pointer. A dragged graphics object can
// ride along with the pointer.
class ICursor {
public:
    // The cursor cache's kind of the alias (the zero kind, a platform arrow, for
    // one it does not hold).
    virtual void Set(const std::string& alias) = 0;
    // Makes the kind current: its sprite and emitter are made at the pointer. A
    // kind with no sprite, no emitter and no platform shape is logged and the
    // platform arrow is used instead.
    virtual void Set(const CursorDesc& desc) = 0;
    // Changes the default kind only.
    virtual void AssignDefault(const std::string& alias) = 0;
    virtual void AssignDefault(const CursorDesc& desc) = 0;
    // Makes the default kind current (after assigning it, with an argument).
    virtual void SetDefault() = 0;
    virtual void SetDefault(const std::string& alias) = 0;
    virtual void SetDefault(const CursorDesc& desc) = 0;
    // Drags the object with the pointer at offset from it (moved there at once);
    // null ends the drag. flags: CursorDragFlags.
    virtual void DragObject(
        const std::shared_ptr<AGfxObject>& object, unsigned flags, const core::vector2f& offset)
        = 0;
    virtual void UseCustom(bool custom) = 0;
    virtual bool IsCustom() const = 0;
    // Hides and shows nest: the cursor shows while the shows balance the hides.
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsVisible() const = 0;
    virtual const CursorDesc& GetDesc() const = 0;
    virtual const CursorDesc& GetDefaultDesc() const = 0;
    // Null when the current kind has none.
    virtual std::shared_ptr<CSprite> GetSprite() const = 0;
    virtual std::shared_ptr<AEmitter> GetEmitter() const = 0;
    // The platform shape of the current kind (CursorSystemType).
    virtual int GetSystem() const = 0;
    virtual std::shared_ptr<AGfxObject> GetDragObject() const = 0;

    virtual ~ICursor() = default;
};

} // namespace quarn
