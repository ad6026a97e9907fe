#pragma once

#include <string>
#include <vector>

// Up to five integer ranges a random value is drawn from: one range at random,
// then a value within it.
class ParamRange {
public:
    static constexpr unsigned k_max_ranges = 5;

    struct Range {
        int min = 0;
        int max = 0;
    };

    // The items of an attribute split at blanks and commas.
    static std::vector<std::string> SplitItems(const std::string& text);

    // Each item a number or "min/max"; items past the fifth are ignored and none
    // leaves the ranges as they were. Integers are read whole and multiplied;
    // otherwise decimals are multiplied and cut towards zero.
    void Load(const std::vector<std::string>& items, bool integer, int multiplier);
    // 0 without ranges.
    int GetValue() const;

    unsigned GetCount() const { return _count; }
    bool HasRanges() const { return _count != 0; }
    const Range& GetRange(unsigned index) const { return _ranges[index]; }

private:
    Range _ranges[k_max_ranges];
    unsigned _count = 0;
};
