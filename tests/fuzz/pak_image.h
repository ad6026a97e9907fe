#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// The table of a pak image, deciphered and inflated, for the pak fuzz target:
// its mutator changes the plain table and seals it again, and its names are the
// entries the target reads. Not a reader of paks: the file system under test
// reads the image on its own.
class PakImage {
public:
    // False when the header or the table block does not decode.
    bool Parse(const std::uint8_t* data, std::size_t size, const std::string& key);

    const std::vector<std::uint8_t>& table() const { return _table; }
    // The names of the plain table's entries, read as far as the bytes allow.
    std::vector<std::string> Names() const;
    // The image up to its table block, then the plain table sealed again.
    std::vector<std::uint8_t> WithTable(const std::vector<std::uint8_t>& plain) const;

private:
    std::string _key;
    std::vector<std::uint8_t> _head; // the image before its table block
    std::vector<std::uint8_t> _table;
};

} // namespace quarn::test
