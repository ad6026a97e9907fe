#pragma once

#include <cstddef>
#include <vector>

namespace quarn::core {

// Curve data, all floats: [0] the count of floats 5n - 1, [1] the degree 3, [2] the
// knot count n, then the n strictly increasing knots, then four coefficients
// c0..c3 per segment i, the value at x being c0 + c1·t + c2·t² + c3·t³ with t = x - x_i.
// The builders read min(knots, values) pairs; fewer than one gives empty data,
// one gives a curve without segments.
using spline_builder
    = void (*)(const std::vector<float>& knots, const std::vector<float>& values, std::vector<float>& out);

// Straight segments between the values.
void build_linear_spline(
    const std::vector<float>& knots, const std::vector<float>& values, std::vector<float>& out);
// A smooth curve through the values whose first and last segments have no cubic term.
void build_cubic_spline(
    const std::vector<float>& knots, const std::vector<float>& values, std::vector<float>& out);
// Cubic segments through the values with the given slopes at the knots.
void build_hermite_spline(const std::vector<float>& knots, const std::vector<float>& values,
    const std::vector<float>& slopes, std::vector<float>& out);

// A piecewise-cubic curve over one variable. Outside its knots the first or last
// segment is extended. Evaluation remembers the last segment, so slowly moving
// arguments cost a comparison; results do not depend on the order of queries.
class spline {
public:
    explicit spline(float constant = 0.0f)
        : _constant(constant)
    {
    }

    // Rebuilds from knots and values: none keeps the constant, one makes the
    // curve that value, more run the builder (linear when none is given).
    void build(const std::vector<float>& knots, const std::vector<float>& values, spline_builder builder);

    float operator()(float x) const;

    bool is_constant() const noexcept { return _data.empty(); }
    const std::vector<float>& data() const noexcept { return _data; }

private:
    void select(int segment) const;
    int bisect(float x) const;
    float knot(int i) const { return _data[3 + static_cast<std::size_t>(i)]; }

    std::vector<float> _data;
    float _constant = 0.0f;
    int _knots = 0;
    mutable int _segment = 0;
    mutable float _lo = 0.0f;
    mutable float _hi = 0.0f;
    mutable int _offset = 0;
};

} // namespace quarn::core
