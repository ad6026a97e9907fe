#pragma once

#include "quarn/core/geometry.h"

#include <string>
#include <vector>

namespace quarn {

class CXmlNode;

// A key-framed transform of everything drawn between On and Off: an offset, a
// rotation about a centre, width and height factors and an alpha factor,
// interpolated linearly between key frames at 60 frames per second of the loop's
// time. It plays from the first key frame to the last (forward) or back, and can
// turn around mid-segment.
class CGfxTransformer {
public:
    enum Direction : int { forward = 0, backward = 1 };

    // One key frame, read from a "TransformNode" element.
    struct Node {
        core::point2<float> offset; // "offset"
        float angle = 0.0f; // radians; "angle" is written in degrees
        float width_factor = 1.0f; // "width_factor"
        float height_factor = 1.0f; // "height_factor"
        float alpha_factor = 1.0f; // "alpha_factor"
        unsigned frames_to_next = 1; // "frames_to_next"
    };

    // All values 0, not playing, then Load.
    explicit CGfxTransformer(const CXmlNode& node);

    // "center", "sound" and one key frame per "TransformNode" child.
    void Load(const CXmlNode& node);
    // Plays from the first (forward) or last (backward) key frame; fewer than two
    // key frames: nothing. Plays the sound once.
    void Start(Direction direction);
    // Advances by the loop's time step; false when not playing or just ended.
    bool Update();
    // Advances by dt seconds; at most one key frame is passed per call.
    bool Update(float dt);
    // While playing: the graphics system's transform and alpha factor from the
    // current values; Off puts both back.
    void On() const;
    void Off() const;
    // The point of the untransformed picture that On shows at the given one, as
    // the graphics system turns and scales it; the point itself while not
    // playing or where a zero factor leaves the picture untransformed.
    core::point2<float> Untransform(const core::point2<float>& at) const;
    // While playing: turns the running segment back where it stands.
    void Revert();
    // Makes the key frame at index the running segment's target, with its duration.
    void SetTargetNode(int index);

    bool IsPlaying() const { return _playing; }
    Direction GetDirection() const { return _direction; }
    const std::vector<Node>& GetNodes() const { return _nodes; }
    const core::point2<float>& GetCenter() const { return _center; }
    const std::string& GetSound() const { return _sound; }
    // The interpolated values.
    const core::point2<float>& GetOffset() const { return _current.offset; }
    float GetAngle() const { return _current.angle; }
    float GetWidthFactor() const { return _current.width_factor; }
    float GetHeightFactor() const { return _current.height_factor; }
    float GetAlpha() const { return _current.alpha_factor; }
    float GetElapsed() const { return _elapsed; }
    float GetDuration() const { return _duration; }

private:
    // Seconds of the segment between key frames index and index + 1 (forward
    // order); 0 frames count as 1, except before the first key frame.
    float SegmentDuration(int earlier, int target) const;

    core::point2<float> _center;
    std::string _sound;
    std::vector<Node> _nodes;
    bool _playing = false;
    int _target = 0;
    Node _from;
    Node _current;
    Node _to;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    Direction _direction = forward;
};

} // namespace quarn
