#pragma once

namespace quarn::core {

// Angles are kept in degrees; the maths wants radians.
inline constexpr float k_degrees_to_radians = 0.017453292f;

template <class T> struct point2 {
    T x {};
    T y {};
    static const point2 zero;
};
template <class T> const point2<T> point2<T>::zero {};

template <class T> struct vector2 {
    T x {};
    T y {};
    static const vector2 zero;
};
template <class T> const vector2<T> vector2<T>::zero {};
using vector2f = vector2<float>;

template <class T> struct size2 {
    T width {};
    T height {};
    static const size2 zero;
};
template <class T> const size2<T> size2<T>::zero {};

template <class T> struct rect2 {
    T left {};
    T top {};
    T right {};
    T bottom {};
    static const rect2 zero;

    // Whether the two share some area. A rectangle holds [left, right) x [top, bottom),
    // so rectangles that only touch do not overlap, and an empty one overlaps nothing.
    constexpr bool overlaps(const rect2& other) const
    {
        return left < right && top < bottom && other.left < other.right && other.top < other.bottom
            && left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};
template <class T> const rect2<T> rect2<T>::zero {};

} // namespace quarn::core
