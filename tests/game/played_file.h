#pragma once

#include "temp_dir.h"
#include "test_paths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quarn::test {

// Where the parts of a whole profiles file lie: after the archive's head (its
// signature, the library version, the sizes of its numbers), the current
// player's name, the list's class preamble, count and item version, the
// records' class preamble; then each record is its name's length and name,
// its image's length and image.
struct PlayedLayout {
    struct Record {
        std::string name;
        std::size_t at = 0; // the name's length
        std::size_t image_length_at = 0;
        std::size_t image_at = 0;
        std::size_t end = 0;
    };

    static std::uint64_t LengthAt(const std::string& bytes, std::size_t at)
    {
        std::uint64_t length = 0;
        if (at + sizeof length <= bytes.size())
            std::memcpy(&length, bytes.data() + at, sizeof length);
        return length;
    }

    explicit PlayedLayout(const std::string& file)
        : bytes(file)
    {
        current_at = 8 + LengthAt(bytes, 0) + 2 + 4 + 4;
        current = bytes.substr(current_at + 8, LengthAt(bytes, current_at));
        count_at = current_at + 8 + current.size() + 5;
        records_at = count_at + 8 + 4;
        std::size_t at = records_at + 5;
        for (std::uint64_t i = 0; i < LengthAt(bytes, count_at) && at < bytes.size(); ++i) {
            Record& record = records.emplace_back();
            record.at = at;
            record.name = bytes.substr(at + 8, LengthAt(bytes, at));
            record.image_length_at = record.at + 8 + record.name.size();
            record.image_at = record.image_length_at + 8;
            record.end = record.image_at + LengthAt(bytes, record.image_length_at);
            at = record.end;
        }
    }

    std::string Image(std::size_t record) const
    {
        return bytes.substr(records[record].image_at, records[record].end - records[record].image_at);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Record& record : records)
            names.push_back(record.name);
        return names;
    }

    std::string bytes;
    std::string current;
    std::size_t current_at = 0; // the current player's name's length
    std::size_t count_at = 0; // the list's count
    std::size_t records_at = 0; // the records' class preamble
    std::vector<Record> records;
};

// A file of tests/game/played.
inline std::string ReadPlayed(const std::string& name)
{
    return ReadDiskFile(std::string(TestsSource()) + "/game/played/" + name);
}

} // namespace quarn::test
