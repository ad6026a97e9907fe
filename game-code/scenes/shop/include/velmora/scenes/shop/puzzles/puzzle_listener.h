#pragma once

// How the host of a plan puzzle follows it; each call comes once per puzzle, in
// this order.
class IPuzzleListener {
public:
    virtual void OnPuzzleSolved() = 0;
    virtual void OnPuzzleStartFinish() = 0;
    virtual void OnPuzzleFinished() = 0;

    virtual ~IPuzzleListener() = default;
};
