#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The side file "<profiles>.index": what the profiles file held when it was
// written, so that a reader knows which of its records are whole rather than
// guess it from their shape. It describes the file last written and the one
// before it, which a crash between writing this file and the profiles file
// leaves in place; while a damaged file is mended, the mended file comes first
// and the damaged one's descriptions stay after it. Each description gives the
// file's size and checksum, the records' layout, the head's and each record's
// place, length and checksum, each record's name and its image's length and
// checksum (so that an image is known wherever it stands, whatever became of
// the name before it), and which record is the current player's. The text
// ends with the checksum of all before it, so damage to it is told. Indexes
// written before names were kept (the first version) are still read.
class CProfilesIndex {
public:
    static constexpr std::size_t k_no_current = SIZE_MAX;
    // At most this many files are described: the new file, the one on disk
    // and the one before it (a damaged file's two, while it is mended).
    static constexpr std::size_t k_most_files = 3;

    // A part of the file.
    struct Span {
        std::size_t at = 0;
        std::size_t length = 0;
        std::uint32_t sum = 0;

        std::size_t End() const { return at + length; }
        bool operator==(const Span& other) const
        {
            return at == other.at && length == other.length && sum == other.sum;
        }
    };

    // A player's record: its name's length and name, its image's length and
    // image (then, in the previous program's layout, the kept images).
    struct Record : Span {
        // Whether the index gives the name and the image (indexes of the first
        // version do not).
        bool named = false;
        std::string name;
        Span image;

        bool operator==(const Record& other) const
        {
            return Span::operator==(other) && named == other.named && name == other.name
                && image == other.image;
        }
    };

    // One file: its head is the bytes before the first record.
    struct File {
        std::size_t size = 0;
        std::uint32_t sum = 0;
        std::uint32_t layout = 0; // the records' class version
        std::size_t current = k_no_current; // the current player's record
        Span head;
        std::vector<Record> records;

        bool operator==(const File& other) const
        {
            return size == other.size && sum == other.sum && layout == other.layout
                && current == other.current && head == other.head && records == other.records;
        }
    };

    // The checksum of the bytes (CRC-32: it tells every damage of up to 32
    // bits in a row).
    static std::uint32_t Sum(const char* data, std::size_t size);
    // The file of these bytes, its records at the given places (at, end) in
    // file order, each read as the records' layout has it; the head is the
    // bytes before the first.
    static File Describe(const std::string& bytes, std::uint32_t layout,
        const std::vector<std::pair<std::size_t, std::size_t>>& records, std::size_t current);

    // Do the bytes hold the span, or the whole file, as described?
    static bool Holds(const std::string& bytes, const Span& span);
    static bool Holds(const std::string& bytes, const File& file);

    // The side file's text for the files, newest first: a file given twice
    // is written once, and past k_most_files the oldest are left out, so that
    // whatever is written reads back.
    static std::string Write(const std::vector<File>& files);
    // The files the text describes; false, with the reason, when it is not one
    // this class wrote whole.
    static bool Read(const std::string& text, std::vector<File>& files, std::string& reason);
};
