#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/spline.h"

#include <vector>

namespace quarn::core {

// A 2D path through points, walked at constant speed by a parameter u from 0 to
// 1. The points are joined by two curves over the chord length; a table of
// nodes maps arc length to the curves' parameter, each node linear over a stretch
// where the curve's speed varies by less than the tolerance.
class path {
public:
    // Maps arc lengths from a to the curve parameter t = intercept + slope · arc.
    struct uniform_node {
        float a = 0.0f;
        float slope = 0.0f;
        float intercept = 0.0f;
    };

    // A path of one point.
    explicit path(const point2<float>& point);

    // Takes the points and rebuilds. A tolerance at or below 0.001 is 0.001; a null
    // builder joins the points with straight segments. An empty list changes nothing.
    void build(const std::vector<point2<float>>& points, spline_builder builder, float tolerance);
    // Becomes a path of one point; builder and tolerance are kept.
    void build(const point2<float>& point);
    // Recomputes the curves and the table from the points and the placement.
    void rebuild();

    // The point at fraction u of the length; u = 0 and u = 1 give the end points exactly.
    point2<float> operator()(float u) const;

    float length() const noexcept { return _length; }
    const std::vector<uniform_node>& table() const noexcept { return _table; }

private:
    point2<float> place(const point2<float>& p) const;
    point2<float> curve_at(float t) const { return { _curve_x(t), _curve_y(t) }; }
    void build_table(float chord_length);
    void add_node(float a0, float t0, float a1, float t1);
    float node_end(int node) const;
    void select(int node) const;
    int bisect(float a) const;

    std::vector<point2<float>> _points;
    vector2f _offset;
    float _scale_x = 1.0f;
    float _scale_y = 1.0f;
    float _angle = 0.0f;
    point2<float> _origin;
    spline_builder _builder = nullptr;
    float _tolerance = 0.05f;
    std::vector<uniform_node> _table;
    spline _curve_x;
    spline _curve_y;
    float _length = 0.0f;
    int _nodes = 0;
    mutable int _node = 0;
    mutable float _node_lo = 0.0f;
    mutable float _node_hi = 0.0f;
};

} // namespace quarn::core
