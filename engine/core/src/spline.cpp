#include "quarn/core/spline.h"

#include <algorithm>

namespace quarn::core {

namespace {

constexpr std::size_t k_header_size = 3;

std::size_t pair_count(const std::vector<float>& knots, const std::vector<float>& values)
{
    return std::min(knots.size(), values.size());
}

// Lays out the header and the knots; answers the index of the first coefficient.
std::size_t start_data(const std::vector<float>& knots, std::size_t n, std::vector<float>& out)
{
    const std::size_t total = 5 * n - 1;
    out.assign(total, 0.0f);
    out[0] = static_cast<float>(total);
    out[1] = 3.0f;
    out[2] = static_cast<float>(n);
    std::copy(knots.begin(), knots.begin() + static_cast<std::ptrdiff_t>(n), out.begin() + k_header_size);
    return k_header_size + n;
}

} // namespace

void build_linear_spline(
    const std::vector<float>& knots, const std::vector<float>& values, std::vector<float>& out)
{
    const std::size_t n = pair_count(knots, values);
    if (n == 0) {
        out.clear();
        return;
    }
    const std::size_t first = start_data(knots, n, out);
    float* c = out.data() + first;
    for (std::size_t i = 0; i + 1 < n; ++i, c += 4) {
        c[0] = values[i];
        c[1] = (values[i + 1] - values[i]) / (knots[i + 1] - knots[i]);
    }
}

void build_hermite_spline(const std::vector<float>& knots, const std::vector<float>& values,
    const std::vector<float>& slopes, std::vector<float>& out)
{
    const std::size_t n = std::min(pair_count(knots, values), slopes.size());
    if (n == 0) {
        out.clear();
        return;
    }
    const std::size_t first = start_data(knots, n, out);
    float* c = out.data() + first;
    for (std::size_t i = 0; i + 1 < n; ++i, c += 4) {
        const float h = knots[i + 1] - knots[i];
        const float y0 = values[i];
        const float y1 = values[i + 1];
        const float m0 = slopes[i];
        const float m1 = slopes[i + 1];
        c[0] = y0;
        c[1] = m0;
        c[2] = (3 * (y1 - y0) - 2 * h * m0 - h * m1) / (h * h);
        c[3] = (h * m1 + h * m0 + 2 * (y0 - y1)) / (h * h * h);
    }
}

void build_cubic_spline(
    const std::vector<float>& knots, const std::vector<float>& values, std::vector<float>& out)
{
    const std::size_t n = pair_count(knots, values);
    if (n < 2) {
        build_linear_spline(knots, values, out);
        return;
    }
    // Tridiagonal system for the slopes: sub[i]·m[i-1] + diag[i]·m[i] + super[i]·m[i+1] = rhs[i].
    std::vector<float> sub(n, 0.0f), diag(n, 0.0f), super(n, 0.0f), rhs(n, 0.0f);
    const float s_first = (values[1] - values[0]) / (knots[1] - knots[0]);
    const float s_last = (values[n - 1] - values[n - 2]) / (knots[n - 1] - knots[n - 2]);
    if (n == 2) {
        diag[0] = 2;
        super[0] = 1;
        rhs[0] = 3 * s_first;
        sub[1] = 1;
        diag[1] = 2;
        rhs[1] = 3 * s_first;
    } else {
        // The end rows keep the cubic term out of the first and last segments.
        diag[0] = 1;
        super[0] = 1;
        rhs[0] = 2 * s_first;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const float h0 = knots[i] - knots[i - 1];
            const float h1 = knots[i + 1] - knots[i];
            sub[i] = h1;
            diag[i] = 2 * (h0 + h1);
            super[i] = h0;
            rhs[i] = 3 * h0 * (values[i + 1] - values[i]) / h1 + 3 * h1 * (values[i] - values[i - 1]) / h0;
        }
        sub[n - 1] = 1;
        diag[n - 1] = 1;
        rhs[n - 1] = 2 * s_last;
    }
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const float factor = sub[j + 1] / diag[j];
        diag[j + 1] -= factor * super[j];
        rhs[j + 1] -= factor * rhs[j];
    }
    std::vector<float> slopes(n, 0.0f);
    slopes[n - 1] = rhs[n - 1] / diag[n - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        slopes[i] = (rhs[i] - super[i] * slopes[i + 1]) / diag[i];
    build_hermite_spline(knots, values, slopes, out);
}

void spline::build(const std::vector<float>& knots, const std::vector<float>& values, spline_builder builder)
{
    _data.clear();
    _knots = 0;
    const std::size_t n = pair_count(knots, values);
    if (n == 0)
        return;
    if (n == 1) {
        _constant = values[0];
        return;
    }
    (builder ? builder : build_linear_spline)(knots, values, _data);
    const float declared = _data.size() > k_header_size ? _data[2] : 0.0f;
    const int count = declared >= 2.0f && declared < 1e9f ? static_cast<int>(declared + 0.5f) : 0;
    if (count < 2 || _data.size() < 5 * static_cast<std::size_t>(count) - 1) {
        // A builder that left no usable segment: the curve is its first value.
        _data.clear();
        _constant = values[0];
        return;
    }
    _knots = count;
    select(0);
}

float spline::operator()(float x) const
{
    if (_data.empty())
        return _constant;
    if (x < _lo) {
        if (_segment > 0)
            select(x >= knot(_segment - 1) ? _segment - 1 : bisect(x));
    } else if (x >= _hi) {
        if (_segment < _knots - 2)
            select(x < knot(_segment + 2) ? _segment + 1 : bisect(x));
    }
    const float t = x - _lo;
    const float* c = _data.data() + _offset;
    return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

int spline::bisect(float x) const
{
    int lo = 0;
    int hi = _knots - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x < knot(mid))
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void spline::select(int segment) const
{
    _segment = segment;
    _lo = knot(segment);
    _hi = knot(segment + 1);
    _offset = static_cast<int>(k_header_size) + _knots + 4 * segment;
}

} // namespace quarn::core
