#include "quarn/core/path.h"

#include <algorithm>
#include <cmath>

namespace quarn::core {

namespace {

constexpr float k_min_tolerance = 0.001f;

float distance(const point2<float>& p, const point2<float>& q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

path::path(const point2<float>& point)
{
    build(point);
}

void path::build(const std::vector<point2<float>>& points, spline_builder builder, float tolerance)
{
    if (points.empty())
        return;
    _points = points;
    _origin = points.front();
    _angle = 0.0f;
    _scale_x = 1.0f;
    _scale_y = 1.0f;
    _builder = builder;
    _tolerance = tolerance > k_min_tolerance ? tolerance : k_min_tolerance;
    rebuild();
}

void path::build(const point2<float>& point)
{
    _points.assign(1, point);
    _origin = point;
    _angle = 0.0f;
    _scale_x = 1.0f;
    _scale_y = 1.0f;
    rebuild();
}

point2<float> path::place(const point2<float>& p) const
{
    const point2<float>& first = _points.front();
    float qx = (p.x - (first.x + _offset.x)) * _scale_x;
    float qy = (p.y - (first.y + _offset.y)) * _scale_y;
    if (_angle != 0.0f) {
        const float a = _angle * k_degrees_to_radians;
        const float rx = std::cos(a) * qx - std::sin(a) * qy;
        const float ry = std::sin(a) * qx + std::cos(a) * qy;
        qx = rx;
        qy = ry;
    }
    return { qx + _origin.x, qy + _origin.y };
}

void path::rebuild()
{
    if (_points.empty())
        return;
    std::vector<float> lengths, xs, ys;
    lengths.reserve(_points.size());
    xs.reserve(_points.size());
    ys.reserve(_points.size());
    float total = 0.0f;
    point2<float> previous;
    for (const point2<float>& p : _points) {
        const point2<float> q = place(p);
        if (!lengths.empty()) {
            if (q.x == previous.x && q.y == previous.y)
                continue;
            // The knots must increase strictly: a step too small to move the sum
            // (or not a number) would make the curves divide by zero.
            const float next = total + distance(q, previous);
            if (!(next > total))
                continue;
            total = next;
        }
        lengths.push_back(total);
        xs.push_back(q.x);
        ys.push_back(q.y);
        previous = q;
    }

    _table.clear();
    _length = 0.0f;
    _nodes = 0;
    _node = 0;
    _node_lo = 0.0f;
    _node_hi = 0.0f;
    if (lengths.size() < 2 || !std::isfinite(total)) {
        _curve_x = spline(xs.front());
        _curve_y = spline(ys.front());
        return;
    }
    _curve_x.build(lengths, xs, _builder);
    _curve_y.build(lengths, ys, _builder);
    build_table(total);
}

void path::build_table(float chord_length)
{
    const float step = std::min(8.0f, std::max(2.0f, chord_length / 100.0f));
    point2<float> previous = curve_at(0.0f);
    float t = 0.0f;
    float arc = 0.0f;
    float seg = 0.0f;
    float a0 = 0.0f;
    float t0 = 0.0f;
    float lo = 0.0f;
    float hi = 0.0f;
    bool first = true;
    while (t < chord_length) {
        const float next_t = t + step;
        const point2<float> p = curve_at(next_t);
        seg = distance(p, previous);
        previous = p;
        if (first) {
            lo = hi = seg;
            first = false;
        } else {
            lo = std::min(lo, seg);
            hi = std::max(hi, seg);
        }
        // A node that has not covered any arc yet stays open: its slope would divide by zero.
        if (2.0f * (hi - lo) / (hi + lo) > _tolerance && arc > a0) {
            add_node(a0, t0, arc, t);
            a0 = arc;
            t0 = t;
            lo = hi = seg;
        }
        arc += seg;
        if (!(next_t > t))
            break; // the step no longer moves t in floats
        t = next_t;
    }
    // The last step overshot the chord length; keep only its part inside.
    const float end = arc + seg * ((step - (t - chord_length)) / step - 1.0f);
    add_node(a0, t0, end, chord_length);
    _length = end;
    _nodes = static_cast<int>(_table.size());
    select(0);
}

void path::add_node(float a0, float t0, float a1, float t1)
{
    uniform_node node;
    node.a = a0;
    node.slope = a1 > a0 ? (t1 - t0) / (a1 - a0) : 0.0f;
    node.intercept = t0 - a0 * node.slope;
    _table.push_back(node);
}

point2<float> path::operator()(float u) const
{
    if (_table.empty())
        return curve_at(0.0f);
    if (u == 0.0f)
        return place(_points.front());
    if (u == 1.0f)
        return place(_points.back());
    const float a = u * _length;
    if (a < _node_lo) {
        if (_node > 0)
            select(a >= _table[static_cast<std::size_t>(_node) - 1].a ? _node - 1 : bisect(a));
    } else if (a >= _node_hi) {
        if (_node < _nodes - 1)
            select(a < node_end(_node + 1) ? _node + 1 : bisect(a));
    }
    const uniform_node& node = _table[static_cast<std::size_t>(_node)];
    return curve_at(node.intercept + node.slope * a);
}

float path::node_end(int node) const
{
    return node + 1 < _nodes ? _table[static_cast<std::size_t>(node) + 1].a : _length;
}

void path::select(int node) const
{
    _node = node;
    _node_lo = _table[static_cast<std::size_t>(node)].a;
    _node_hi = node_end(node);
}

int path::bisect(float a) const
{
    int lo = 0;
    int hi = _nodes;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (a < _table[static_cast<std::size_t>(mid)].a)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

} // namespace quarn::core
