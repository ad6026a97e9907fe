#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle one of the values (the upper middle for an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The mean of the values; 0 for none.
inline double Mean(const std::vector<double>& values)
{
    double total = 0.0;
    for (double v : values)
        total += v;
    return values.empty() ? 0.0 : total / static_cast<double>(values.size());
}
