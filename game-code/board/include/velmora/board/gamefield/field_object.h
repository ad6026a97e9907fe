#pragma once

#include "quarn/objects/gfx_object.h"
#include "quarn/objects/sprite.h"
#include "velmora/model/depots/field_object_desc.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {
class AEmitter;
}

// The animated picture of one thing on the board (a chip, a tile or puzzle
// layer, a lock, a freeze). It owns no looks: each change of state asks its
// kind's view table for the description of its type in that state and builds
// up to two sprites from it, which it then moves, scales, turns, fades, updates
// and draws as one object. A copy shares the sprites of the object it was
// copied from. A look with an emitter but no sprite shows nothing.
class AFieldObject : public quarn::AGfxObject {
public:
    AFieldObject(std::uint32_t type, float x, float y, float angle);
    AFieldObject(const AFieldObject& other);
    AFieldObject& operator=(const AFieldObject&) = delete;
    ~AFieldObject() override;

    // A new type clears the view; then SetState. State -1 sets the type and shows nothing.
    bool SetType(std::uint32_t type, FieldObjectState state);
    // True when the view of the state was built (or, for -1, an old view cleared);
    // false when nothing changed or the type does not describe the state.
    bool SetState(FieldObjectState state);
    // Drops the view and sends every playing effect to its end; the type stays.
    void ClearState();
    // The type describes the state.
    bool IsValidState(FieldObjectState state) const;
    // Appends the sprites of the view, first then second.
    void GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const;
    // The description of the current type in the state.
    const FieldObjectDesc& GetDesc(FieldObjectState state) const { return DoGetDesc(_type, state); }

    std::uint32_t GetType() const { return _type; }
    FieldObjectState GetState() const { return _state; }
    bool HasSprites() const { return _has_sprites; }
    const std::shared_ptr<quarn::CSprite>& GetFirstSprite() const { return _sprite; }

    bool DoIsAnyPlaying() const override;

protected:
    // The description of the type in the state from the kind's view table.
    virtual const FieldObjectDesc& DoGetDesc(std::uint32_t type, FieldObjectState state) const = 0;

    void DoMove() override;
    void DoOffset() override;
    void DoTransparent() override;
    void DoScale() override;
    void DoRotate() override;
    void DoUpdate(float dt) override;
    void DoRender() override;
    // Field objects are values: never duplicated through the graphics-object interface.
    std::shared_ptr<quarn::AGfxObject> DoClone() const override { return {}; }

private:
    std::shared_ptr<quarn::CSprite> MakeSprite(const std::string& alias, const FieldObjectDesc& desc) const;
    template <class Call> void ForEachPart(Call call);

    std::uint32_t _type;
    FieldObjectState _state = FOS_NONE;
    bool _has_sprites = false;
    std::shared_ptr<quarn::CSprite> _sprite;
    std::shared_ptr<quarn::CSprite> _second_sprite;
    std::shared_ptr<quarn::AEmitter> _emitter;
};
