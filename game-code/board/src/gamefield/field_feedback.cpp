/*
 * Plays the sound and adds the explosion that a field object's description names. Each half works
 * alone and is skipped when its alias is empty or the system it needs is not there.
 */
#include "velmora/board/gamefield/field_feedback.h"

#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/explosion_container_interface.h"

void PlayFieldLook(const FieldObjectDesc& desc, float x, float y)
{
    if (!desc.sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(desc.sound);
    if (!desc.explosion_alias.empty() && data::game::level.avail() && data::game::level->_explosion_container)
        data::game::level->_explosion_container->AddExplosion(x, y, desc.explosion_alias, 0.0f);
}
