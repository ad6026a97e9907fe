#pragma once

#include <array>
#include <string>

namespace quarn {
class CXmlNode;
}

// The locale texts of the three blitz difficulties, easy first, from the
// "DifficultyStrings" node's "easy", "normal" and "hard" aliases.
class CBlitzDifficultyNames {
public:
    // A missing node or attribute gives an empty text.
    explicit CBlitzDifficultyNames(const quarn::CXmlNode& settings);

    // The name of difficulty 1 to 3; any other difficulty (a damaged profile's)
    // is logged and named by the empty text.
    const std::string& Get(int difficulty) const;

private:
    std::array<std::string, 3> _names;
};
