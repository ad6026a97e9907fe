#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/param.h"
#include "quarn/core/path.h"
#include "quarn/core/spline.h"
#include "quarn/objects/effect.h"

#include <memory>
#include <vector>

namespace quarn {

class CXmlNode;

// What a channel of an effect does: nothing, set the target's base value, or add
// to the target's value while the effect plays.
enum EffectChangeMode : int { effect_change_off = 0, effect_change_absolute = 1, effect_change_relative = 2 };

// The engine's general animation of a graphics object: position along a path
// (paced by a walk curve), scale, transparency and rotation, each a curve over
// the normalised time of a pass, plus events at chosen moments (an event to the
// target's observer, a broadcast to all observers, or a sound through the
// media system). Animation mode flags: BACKWARD, PINGPONG, LOOP, AUTOSTART.
//
// It lives with the engine systems because its events reach the observers and
// the media system.
class CTransformEffect : public AEffect {
public:
    struct Event {
        enum Kind : int { none = 0, local = 1, global = 2, play_sound = 3 };
        float time = 0.0f; // normalised, 0..1
        int kind = none;
        int id = 0;
        core::param param;
        core::param param2;
    };

    // One second, no channels, a path of one point at (0, 0).
    CTransformEffect();
    // The same, then Load (node).
    explicit CTransformEffect(const CXmlNode& node);
    // All settings and the current time, direction and event index; detached and stopped.
    CTransformEffect(const CTransformEffect& other);

    // Reads "duration" (seconds), "ani_mode" and the Path, Walk, Scale,
    // Transparency, Rotation and Events children. A duration of 0 or less makes
    // every pass end at its first update, at its end values.
    void Load(const CXmlNode& node);

    std::shared_ptr<AEffect> Clone() const override;

    // Curves are linear or cubic through the keys; a path is sampled every 0.05.
    void SetPath(EffectChangeMode mode, const std::vector<core::point2<float>>& points, bool linear);
    void SetPath(EffectChangeMode mode);
    void SetWalk(const std::vector<float>& keys, const std::vector<float>& values, bool linear);
    // Pace along the path equal to the time.
    void SetWalk();
    void SetScale(EffectChangeMode mode, const std::vector<float>& keys, const std::vector<float>& x_values,
        const std::vector<float>& y_values, bool linear);
    void SetTransparency(
        EffectChangeMode mode, const std::vector<float>& keys, const std::vector<float>& values, bool linear);
    void SetAngle(
        EffectChangeMode mode, const std::vector<float>& keys, const std::vector<float>& values, bool linear);
    void SetDuration(float seconds) { _duration = seconds; }
    void SetAniMode(int mode) { _ani_mode = mode; }
    void SetEvents(std::vector<Event> events) { _events = std::move(events); }

    float GetDuration() const { return _duration; }
    int GetAniMode() const { return _ani_mode; }
    float GetTime() const { return _time; }
    int GetDirection() const { return _direction; }
    const std::vector<Event>& GetEvents() const { return _events; }
    unsigned GetNextEvent() const { return _next_event; }

protected:
    // Starts at once when the mode says AUTOSTART.
    void DoAttach() override;
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, EffectTargetSummator& sums) override;

private:
    // The duration, or an instant when it is 0 or less.
    float PassLength() const;
    void Deliver(const Event& event);
    void TellTarget(int change_mask);

    int _ani_mode = 0;
    float _duration = 1.0f;
    float _time = 0.0f;
    int _direction = 1;
    EffectChangeMode _path_mode = effect_change_off;
    core::path _path { core::point2<float> { 0.0f, 0.0f } };
    core::spline _walk_curve;
    EffectChangeMode _transparency_mode = effect_change_off;
    core::spline _transparency_curve;
    EffectChangeMode _scale_mode = effect_change_off;
    core::spline _scale_w_curve;
    core::spline _scale_h_curve;
    EffectChangeMode _angle_mode = effect_change_off;
    core::spline _angle_curve;
    std::vector<Event> _events;
    unsigned _next_event = 0;
};

// The first child element of node with that name as a path: mode absolute, or
// relative when its "relative" is true; "linear"; one point per Point child
// from the two attributes. Without the element: mode off and no points.
void ParsePathData(const CXmlNode& node, const char* element, const char* x_attribute,
    const char* y_attribute, EffectChangeMode& mode, bool& linear, std::vector<core::point2<float>>& points);
// The same for a curve of keys and values, and of second values when
// second_attribute names one.
void ParseSplineData(const CXmlNode& node, const char* element, const char* key_attribute,
    const char* value_attribute, const char* second_attribute, EffectChangeMode& mode, bool& linear,
    std::vector<float>& keys, std::vector<float>& values, std::vector<float>& second_values);

} // namespace quarn
