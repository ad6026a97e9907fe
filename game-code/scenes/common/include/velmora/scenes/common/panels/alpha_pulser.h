#pragma once

// A number moving back and forth between two bounds at a constant speed: the
// alpha of a pulsing highlight. Inactive until started; a new start restarts it.
class CAlphaPulser {
public:
    // From `from` toward `to` in `period` seconds, then back, and so on. A
    // period of 0 or less (or not a number) holds `to`.
    void Start(int from, int to, float period);
    // Moves by dt seconds; a step past a bound stops at the bound and turns.
    void Update(float dt);

    bool _active = false;
    float _low = 0.0f;
    float _value = 0.0f;
    float _high = 0.0f;
    float _speed = 0.0f; // per second; its sign is the direction
};
