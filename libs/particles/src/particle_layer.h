#pragma once

#include "layer_def.h"
#include "pfx/types.h"
#include "placement.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pfx {

class Random;

// What a layer takes of its emitter when particles are born.
struct Birth {
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f; // degrees
    float scale = 1.0f;
    Random* random = nullptr;
};

// The living particles of one layer of an emitter, oldest first, in storage made
// once for the layer's most particles; nothing here allocates after construction.
class ParticleLayer {
public:
    explicit ParticleLayer(const LayerDef* def);

    const LayerDef& def() const { return *_def; }
    int live() const { return _count; }
    // No particles; emission starts over.
    void Clear();
    // Ages and moves the particles by dt ms and drops those whose life is over.
    void Advance(float dt, float gravity_scale);
    // Gives birth to the particles due in [from, to) of the emitter's time line
    // whose length is duration; after to, later ms pass before the step ends.
    void Emit(double from, double to, double duration, float later, const Birth& birth);
    // Whether [at] lies within the layer's emission window.
    bool InWindow(double at, double duration) const;
    // Ms of the time line from at until this layer gives birth next, or infinity
    // when it never will: never later than the birth, possibly sooner.
    double UntilBirth(double at, double duration, bool loop) const;
    void Shift(float dx, float dy);
    // Turns the particles and their motion about (cx, cy).
    void Turn(float cx, float cy, float degrees);
    // The quads of the living particles, oldest first.
    int Fill(const Placement& place, RenderList* list);

private:
    // Where the emission window ends within an emitter's duration.
    double WindowEnd(double duration) const;
    struct Particle {
        float x;
        float y;
        float vx; // per ms
        float vy;
        float age; // ms
        float life;
        float size; // factor on the size track
        float angle; // degrees
        float spin; // degrees per ms
    };

    // Tracks sampled ahead at this many points of the life, so that a fill looks
    // values up rather than search keys.
    static constexpr int samples = 256;

    void Spawn(float age, const Birth& birth);

    const LayerDef* _def;
    std::vector<Particle> _particles;
    std::vector<ParticleQuad> _quads;
    int _count = 0;
    double _due = 0.0; // fraction of a particle carried to the next birth
    std::array<float, samples + 1> _sizes {};
    std::array<std::uint32_t, samples> _colours {}; // 0xAARRGGBB
};

} // namespace pfx
