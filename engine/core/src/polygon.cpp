#include "quarn/core/polygon.h"

#include <cmath>
#include <cstdlib>

namespace quarn::core {

namespace {

constexpr float k_octant_eps = 0.00001f;
constexpr double k_on_edge_eps = 0.001;

} // namespace

polygon::polygon(const points& outline, const vector2f& hotspot, float x, float y, float scale_x,
    float scale_y, float angle)
{
    set(outline, hotspot, x, y, scale_x, scale_y, angle);
}

void polygon::set(const points& outline, const vector2f& hotspot, float x, float y, float scale_x,
    float scale_y, float angle)
{
    _points = outline;
    _hotspot = hotspot;
    _x = x;
    _y = y;
    _scale_x = scale_x;
    _scale_y = scale_y;
    _angle = angle;
    _world.resize(_points.size());
    transform(0);
}

void polygon::hotspot(const vector2f& v)
{
    _hotspot = v;
    transform(0);
}

void polygon::transform(float x, float y, float scale_x, float scale_y, float angle)
{
    _x = x;
    _y = y;
    _scale_x = scale_x;
    _scale_y = scale_y;
    _angle = angle;
    transform(0);
}

void polygon::transform(std::size_t first)
{
    const bool rotated = _angle != 0.0f;
    const float a = _angle * k_degrees_to_radians;
    const float cos_a = rotated ? std::cos(a) : 1.0f;
    const float sin_a = rotated ? std::sin(a) : 0.0f;
    for (std::size_t i = first; i < _points.size(); ++i) {
        float qx = (_points[i].x - _hotspot.x) * _scale_x;
        float qy = (_points[i].y - _hotspot.y) * _scale_y;
        if (rotated) {
            const float rx = cos_a * qx - sin_a * qy;
            const float ry = sin_a * qx + cos_a * qy;
            qx = rx;
            qy = ry;
        }
        _world[i] = { qx + _x, qy + _y };
    }
}

int polygon::octant(float dx, float dy) const
{
    if (dx > dy && (dy > 0 || std::fabs(dy) < k_octant_eps))
        return 1;
    if (dx > 0 && (dy > dx || std::fabs(dy - dx) < k_octant_eps))
        return 2;
    if (dx > -dy && (dx < 0 || std::fabs(dx) < k_octant_eps))
        return 3;
    if (dy > 0 && (-dx > dy || std::fabs(-dx - dy) < k_octant_eps))
        return 4;
    if (dx < dy && (dy < 0 || std::fabs(dy) < k_octant_eps))
        return 5;
    if (!(dy > dx) && dx < 0)
        return 6;
    if (-dy > dx && (dx > 0 || std::fabs(dx) < k_octant_eps))
        return 7;
    if (dy < 0 && dy >= -dx)
        return 8;
    return 0;
}

bool polygon::contains(float x, float y) const
{
    if (_world.empty())
        return false;
    int sum = 0;
    int previous = 0;
    for (std::size_t i = 0; i < _world.size(); ++i) {
        const point2<float>& p = _world[i];
        const int o = octant(p.x - x, p.y - y);
        if (o == 0)
            return true;
        if (i > 0) {
            const point2<float>& q = _world[i - 1];
            int d = o - previous;
            if (std::abs(d) == 4) {
                // The edge passes exactly opposite: the side of the point decides.
                const double c
                    = (double(x) - q.x) * (double(p.y) - q.y) - (double(p.x) - q.x) * (double(y) - q.y);
                if (std::fabs(c) < k_on_edge_eps)
                    return true;
                d = c > 0 ? -4 : 4;
            } else if (d > 4) {
                d -= 8;
            } else if (d < -4) {
                d += 8;
            }
            sum += d;
        }
        previous = o;
    }
    return sum != 0;
}

} // namespace quarn::core
