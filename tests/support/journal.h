#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quarn::test {

// What the fakes of a test were asked, in order; a muted journal keeps nothing (long runs).
class Journal {
public:
    bool muted = false;

    void push_back(std::string entry)
    {
        if (!muted)
            _entries.push_back(std::move(entry));
    }
    const std::vector<std::string>& entries() const { return _entries; }
    std::size_t size() const { return _entries.size(); }
    // The entries from index `from` on.
    std::vector<std::string> Since(std::size_t from) const
    {
        return { _entries.begin() + static_cast<std::ptrdiff_t>(from), _entries.end() };
    }
    bool Has(const std::string& entry) const
    {
        for (const std::string& e : _entries) {
            if (e == entry)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> _entries;
};

} // namespace quarn::test
