#pragma once

#include "quarn/core/frame_due.h"

// A scene's state and the one crossing it may be running: a member function of
// the scene, named after the two states it joins, called once per frame (or
// again at once when it asks) until it ends itself. While a crossing runs the
// state reads cross_state, so the scene's other code leaves it alone.
// Every change of state, crossing or step asks the frame loop for the next
// frame, which acts on it: a still picture must not rest on a crossing's way.
template <class Scene, class StateType, StateType cross_state> class CSceneStateEx {
public:
    using Cross = void (Scene::*)();

    explicit CSceneStateEx(Scene* owner)
        : _owner(owner)
    {
    }

    // Runs this frame's part of the crossing; a crossing that requests another or
    // asks to repeat is called again before this returns.
    void ProcessCross()
    {
        if (_state != cross_state || !_cross)
            return;
        do {
            _cross_again = false;
            (_owner->*_cross)();
        } while (_cross && _cross_again);
    }

    // Refused while a crossing runs.
    void RequestCross(Cross cross) { RequestCross(cross, _state); }
    // The same, the crossing ending back in the given state instead.
    void RequestCross(Cross cross, StateType remembered)
    {
        if (_state == cross_state)
            return;
        quarn::frame_due::within(0);
        _saved_state = remembered;
        _cross = cross;
        _cross_step = 0;
        _state = cross_state;
        _cross_again = true;
    }

    // Back to the state the crossing started from; nothing outside a crossing.
    void EndCross()
    {
        if (_state != cross_state)
            return;
        quarn::frame_due::within(0);
        _cross = nullptr;
        _cross_step = 0;
        _state = _saved_state;
    }

    void SetState(StateType state)
    {
        EndCross();
        if (_state != state)
            quarn::frame_due::within(0);
        _state = state;
    }

    void SetCrossStep(int step)
    {
        if (_state != cross_state || _cross_step == step)
            return;
        quarn::frame_due::within(0);
        _cross_step = step;
    }

    void RepeatCross() { _cross_again = true; }

    StateType GetState() const { return _state; }
    StateType GetSavedState() const { return _saved_state; }
    int GetCrossStep() const { return _cross_step; }
    bool IsCrossing() const { return _state == cross_state; }

private:
    StateType _state {};
    StateType _saved_state {};
    Scene* _owner;
    Cross _cross = nullptr;
    int _cross_step = 0;
    bool _cross_again = false;
};
