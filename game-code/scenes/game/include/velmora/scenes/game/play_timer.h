#pragma once

// The countdown of the level being played: the time it gives, the time left
// and the play time passed. Only the game scene advances it, while the board is
// really played. A blitz slow start runs it slower at first.
class CPlayTimer {
public:
    CPlayTimer() = default;
    CPlayTimer(float time_max, float time_left, bool is_started, float play_time);

    // Advances by dt seconds (slowed while slow time is left); the time left never
    // goes below 0.
    void Update(float dt);
    // Adds to the time left, up to the time the level gives.
    void AddTimeLeft(float t);

    float _time_max = 600.0f;
    float _time_left = 600.0f;
    bool _is_started = false; // reset for a new level
    float _play_time = 0.0f;
    float _slow_coefficient = 1.0f;
    float _slow_time_left = 0.0f;
};
