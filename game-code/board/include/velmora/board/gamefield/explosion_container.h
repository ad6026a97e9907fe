#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AEmitter;
class CSprite;
} // namespace quarn

// The one-shot explosions on the board: a sprite animation or a particle
// emitter each, dropped once it has run out. One that never runs out (a
// looping look) is cut off after a bounded time with a logged error, so the
// board always settles.
class CExplosionContainer {
public:
    // The longest an explosion may run.
    static constexpr float k_max_seconds = 10.0f;

    CExplosionContainer();
    ~CExplosionContainer();
    CExplosionContainer(const CExplosionContainer&) = delete;
    CExplosionContainer& operator=(const CExplosionContainer&) = delete;

    // A sprite of the alias when the sprite cache has one (its scale unused), else
    // an emitter of that name, scaled when scale is not 0; nothing for an empty alias.
    void AddExplosion(float x, float y, const std::string& alias, float scale);
    void Update(float dt);
    void Render();
    // Drops every explosion at once.
    void Clear();
    bool IsEmpty() const { return _sprites.empty() && _emitters.empty(); }
    std::size_t GetCount() const { return _sprites.size() + _emitters.size(); }

private:
    template <class T> struct Running {
        std::shared_ptr<T> object;
        std::string alias;
        float age = 0.0f;
    };
    template <class T> static bool Overran(Running<T>& running, float dt);

    std::vector<Running<quarn::CSprite>> _sprites;
    std::vector<Running<quarn::AEmitter>> _emitters;
};
