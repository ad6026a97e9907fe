/*
 * Parses a list of numbers and min/max ranges and draws random values from it. SplitItems cuts the
 * text into items, Load turns them into ranges and GetValue picks one range, then a value in it.
 */
#include "velmora/widgets/param_range.h"

#include "quarn/core/random.h"

#include <cstdlib>

namespace {

int ReadNumber(const std::string& text, bool integer, int multiplier)
{
    if (integer)
        return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)) * multiplier;
    // The fraction is dropped after multiplying, so "0.5" times 1000 gives 500, not 0.
    return static_cast<int>(std::strtod(text.c_str(), nullptr) * multiplier);
}

} // namespace

std::vector<std::string> ParamRange::SplitItems(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            // Runs of separators make no empty items: "1, 5/10" gives "1" and "5/10". Spaces
            // around a slash would split the range.
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

void ParamRange::Load(const std::vector<std::string>& items, bool integer, int multiplier)
{
    // An empty list keeps the ranges already loaded.
    if (items.empty())
        return;
    // Items beyond k_max_ranges are ignored.
    _count = items.size() < k_max_ranges ? static_cast<unsigned>(items.size()) : k_max_ranges;
    for (unsigned i = 0; i < _count; ++i) {
        const std::string& item = items[i];
        Range& range = _ranges[i];
        const std::size_t slash = item.find('/');
        if (slash == std::string::npos) {
            range.min = range.max = ReadNumber(item, integer, multiplier);
            continue;
        }
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Collects the non-empty pieces between slashes. "/5/" leaves just "5", which then serves
        // as both min and max; pieces after the second are ignored.
        for (std::size_t at = slash; at != std::string::npos; at = item.find('/', start)) {
            if (at > start)
                parts.push_back(item.substr(start, at - start));
            start = at + 1;
        }
        if (start < item.size())
            parts.push_back(item.substr(start));
        if (parts.empty()) {
            range.min = range.max = 0;
        } else {
            range.min = ReadNumber(parts[0], integer, multiplier);
            range.max = parts.size() > 1 ? ReadNumber(parts[1], integer, multiplier) : range.min;
        }
    }
}

int ParamRange::GetValue() const
{
    // Zero can also be a drawn value, so callers that need a default ask HasRanges first.
    if (_count == 0)
        return 0;
    // The item is picked by index, so a wide range is no likelier than a single number.
    const Range& range = _ranges[quarn::core::random_int(0, static_cast<int>(_count) - 1)];
    if (range.min == range.max)
        return range.min;
    // A range written largest first is still a range, not a broken draw.
    return range.min < range.max ? quarn::core::random_int(range.min, range.max)
                                 : quarn::core::random_int(range.max, range.min);
}
