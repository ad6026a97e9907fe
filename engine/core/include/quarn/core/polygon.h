#pragma once

#include "quarn/core/geometry.h"

#include <cstddef>
#include <vector>

namespace quarn::core {

// An outline placed in the world: the points are moved so that the hotspot sits
// at the position, scaled and rotated about it. The placed copy is kept so that
// containment tests cost no transform.
class polygon {
public:
    using points = std::vector<point2<float>>;

    polygon(const points& outline, const vector2f& hotspot, float x, float y, float scale_x, float scale_y,
        float angle);

    // Replaces outline and placement.
    void set(const points& outline, const vector2f& hotspot, float x, float y, float scale_x, float scale_y,
        float angle);
    // Moves the pivot: the outline point that sits at the position.
    void hotspot(const vector2f& v);
    // New placement: position, scale factors and angle in degrees.
    void transform(float x, float y, float scale_x, float scale_y, float angle);
    // Recomputes the placed outline from the given index on.
    void transform(std::size_t first);

    // Whether the point lies inside or on the placed outline. The outline is walked
    // from its first to its last point; a closed outline repeats its first point.
    bool contains(float x, float y) const;

    // The 45° sector of the offset (dx, dy), 1..8 counter-clockwise from the positive
    // x axis (1 between the axis and the diagonal); 0 for the point itself.
    int octant(float dx, float dy) const;

    const points& outline() const noexcept { return _points; }
    const points& world() const noexcept { return _world; }

private:
    points _points;
    vector2f _hotspot;
    float _scale_x = 1.0f;
    float _scale_y = 1.0f;
    float _angle = 0.0f;
    float _x = 0.0f;
    float _y = 0.0f;
    points _world;
};

} // namespace quarn::core
