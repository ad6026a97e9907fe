/*
 * Plays short effects by alias, from the sprite cache when it holds the alias and otherwise from
 * the particle system. AddExplosion puts each one in the list for its kind with an age of zero.
 * Update advances both lists and drops what has ended or run too long, and Render draws what is
 * left.
 */
#include "velmora/board/gamefield/explosion_container.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/particles.h"

#include <algorithm>

namespace {

// A sprite without a frame animation counts as not animating, so Update drops it on its first
// pass.
bool IsAnimating(const quarn::CSprite& sprite)
{
    const quarn::CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    return animation && animation->IsPlaying();
}

} // namespace

CExplosionContainer::CExplosionContainer() = default;
CExplosionContainer::~CExplosionContainer() = default;

void CExplosionContainer::AddExplosion(float x, float y, const std::string& alias, float scale)
{
    if (alias.empty())
        return;
    if (quarn::engine::rm::sprite_cache.available() && quarn::engine::rm::sprite_cache->Has(alias)) {
        auto sprite
            = std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias.c_str()), x, y);
        if (quarn::CSpriteFrameAnimation* animation = sprite->GetFrameAnimation();
            animation && animation->IsPlayable())
            animation->Start();
        _sprites.push_back({ std::move(sprite), alias, 0.0f });
        return;
    }
    if (!quarn::engine::particles_system.available())
        return;
    std::shared_ptr<quarn::AEmitter> emitter
        = quarn::engine::particles_system->CreateEmitter(alias, x, y, true);
    if (!emitter)
        return;
    // Zero stands for no scaling and leaves the emitter as it was created.
    if (scale != 0.0f)
        emitter->Scale(scale, scale);
    _emitters.push_back({ std::move(emitter), alias, 0.0f });
}

// Update calls this after the object's own end test, so an effect that ends by itself is dropped
// without a failure report. An age equal to k_max_seconds already counts as overrun.
template <class T> bool CExplosionContainer::Overran(Running<T>& running, float dt)
{
    running.age += dt;
    if (running.age < k_max_seconds)
        return false;
    QUARN_FAIL(quarn::core::assert_error,
        quarn::core::make_str("Game field: explosion '%s' still runs after %g seconds; it is cut off",
            running.alias.c_str(), static_cast<double>(k_max_seconds)));
    return true;
}

void CExplosionContainer::Update(float dt)
{
    _sprites.erase(std::remove_if(_sprites.begin(), _sprites.end(),
                       [dt](Running<quarn::CSprite>& running) {
                           // The object advances before it is tested, so an animation that ends
                           // within this dt is dropped in the same call.
                           running.object->Update(dt);
                           return !IsAnimating(*running.object) || Overran(running, dt);
                       }),
        _sprites.end());
    _emitters.erase(std::remove_if(_emitters.begin(), _emitters.end(),
                        [dt](Running<quarn::AEmitter>& running) {
                            running.object->Update(dt);
                            return !running.object->IsAlive() || Overran(running, dt);
                        }),
        _emitters.end());
}

void CExplosionContainer::Render()
{
    // Sprites are drawn first, so emitters lie over them whatever order they were added in.
    for (const Running<quarn::CSprite>& running : _sprites)
        running.object->Render();
    for (const Running<quarn::AEmitter>& running : _emitters)
        running.object->Render();
}

void CExplosionContainer::Clear()
{
    _sprites.clear();
    _emitters.clear();
}
