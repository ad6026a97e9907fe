#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The head of the binary profiles file, read from its bytes at their places:
// boost's archive head (its signature, library version and the sizes of its
// numbers), the current player's name, the list's class preamble (a tracking
// byte and the version), count and item version, then the records' class
// preamble (a tracking byte and the records' layout). The program writes all
// of it but the name, the count and the layout the same each time: those
// bytes are read as it writes them, and one that differs is noted as damage,
// so that a changed byte there moves nothing after it.
class CProfilesHead {
public:
    static constexpr std::size_t k_unknown = SIZE_MAX;
    // Where the current name's length lies: just after the archive's head.
    static std::size_t NameAt();

    // The head of the bytes with a current name of name_length bytes
    // (k_unknown: as long as its saved length says).
    explicit CProfilesHead(const std::string& bytes, std::size_t name_length = k_unknown);

    // Does the name's length fit a player's name, and the list's head the bytes after it?
    bool IsPlaced() const { return _placed; }
    std::size_t GetNameLength() const { return _name_length; }
    // The current player's name as the head has it (empty without one).
    const std::string& GetCurrent() const { return _current; }
    // The saved count; k_unknown where it cannot be one (more records than the bytes could hold).
    std::size_t GetCount() const { return _count; }
    // The records' layout the list's head names (0, or 1 in the previous program's files).
    std::uint32_t GetItemVersion() const { return _item_version; }
    // Where the records' class preamble begins (the bytes' end with no record).
    std::size_t GetRecordsAt() const { return _records_at; }
    // Bytes that differ from what the program writes, in the order met.
    const std::vector<std::string>& GetNotes() const { return _notes; }

private:
    // Reads the bytes from at on as the expected ones; a difference is noted as part's.
    void Expect(const std::string& bytes, std::size_t at, const std::string& expected, const char* part);
    void Note(const char* part, std::size_t at);

    bool _placed = false;
    std::size_t _name_length = 0;
    std::string _current;
    std::size_t _count = k_unknown;
    std::uint32_t _item_version = 0;
    std::size_t _records_at = 0;
    std::vector<std::string> _notes;
};
