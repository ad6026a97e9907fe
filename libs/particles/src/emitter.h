#pragma once

#include "emitter_def.h"
#include "particle_layer.h"
#include "pfx/types.h"
#include "random.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pfx {

// One running emitter: its settings, its place on its time line and its layers'
// particles. Made on a definition it shares with its duplicates.
class Emitter {
public:
    static constexpr double max_update_ms = 60000.0;
    static constexpr int max_steps_per_update = 64;

    Emitter(std::shared_ptr<const EmitterDef> def, std::uint64_t seed);
    // A duplicate: the settings of other, a seed of its own, at the beginning.
    Emitter(const Emitter& other, std::uint64_t seed);
    Emitter(Emitter&&) = default;
    Emitter& operator=(Emitter&&) = delete;

    const EmitterDef& def() const { return *_def; }

    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool carry_on_move() const { return _carry_on_move; }
    void SetCarryOnMove(bool carry) { _carry_on_move = carry; }
    bool carry_on_turn() const { return _carry_on_turn; }
    void SetCarryOnTurn(bool carry) { _carry_on_turn = carry; }
    bool interpolation() const { return _interpolation; }
    void SetInterpolation(bool on) { _interpolation = on; }
    // false: every restart replays the same random numbers.
    void SetRandomMode(bool random) { _random_mode = random; }

    Point position() const { return _position; }
    void SetPosition(Point position);
    float direction() const { return _direction; }
    void SetDirection(float degrees);
    float scale() const { return _scale; }
    void SetScale(float scale);

    bool running() const { return _running; }
    bool interrupted() const { return _interrupted; }
    void SetInterrupt(bool interrupt) { _interrupted = interrupt; }
    void Restart();
    void Stop();
    void RestartWarm();
    // false once finished or not running.
    bool Update(double ms);

    int layer_count() const { return static_cast<int>(_layers.size()); }
    ParticleLayer& layer(int index) { return _layers[static_cast<std::size_t>(index)]; }
    bool LayerInInterval(int index) const;
    int ParticleCount() const;
    // Ms until a layer showing no particle gives birth to one; see Library.
    double UntilFirstBirth() const;

private:
    void MakeLayers();
    void Step(double dt);

    std::shared_ptr<const EmitterDef> _def;
    bool _loop;
    bool _carry_on_move = false;
    bool _carry_on_turn = false;
    bool _interpolation;
    bool _random_mode = true;
    std::vector<ParticleLayer> _layers;
    std::uint64_t _seed;
    Random _random;
    Point _position;
    float _direction = 0.0f;
    float _scale = 1.0f;
    double _time = 0.0;
    double _unstepped = 0.0; // ms kept for the next update while interpolation is off
    bool _running = true;
    bool _interrupted = false;
};

} // namespace pfx
