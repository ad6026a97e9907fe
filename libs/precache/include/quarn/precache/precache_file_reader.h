#pragma once

#include "quarn/precache/precache_format.h"

#include <cstdint>

namespace quarn::precache {

// Walks the records of a texture precache file (precache_format.h) held in
// memory, every read bounded by the block's size. The reader never copies: names
// and maps point into the block, which must outlive what Next hands out.
class CPrecacheFileReader {
public:
    struct Record {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const char* alias = nullptr; // zero-terminated inside the name block
        const char* file = nullptr; // zero-terminated inside the name block
        const std::uint8_t* map = nullptr; // null when the record has no map
        std::uint32_t map_length = 0; // bytes
        bool resident = false;
        bool mipmap = false;
        bool gray = false;
        bool no_hd = false;
    };

    enum class Step { record, end, corrupt };

    // Checks the header: size, magic, tag, and a record count the bytes can hold.
    // False with the reason in error() when the block is no precache file.
    bool Open(const std::uint8_t* data, std::uint32_t size);
    // The next record; end after the last one; corrupt (reason in error()) when a
    // record runs past the block or its names lack their terminators. After
    // corrupt every further call answers corrupt.
    Step Next(Record& record);

    std::uint32_t version() const { return _version; }
    std::uint32_t count() const { return _count; }
    // Index of the record Next reads next.
    std::uint32_t index() const { return _index; }
    // Why Open or Next failed; a static text.
    const char* error() const { return _error; }

private:
    Step Fail(const char* reason);

    const std::uint8_t* _data = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _at = 0;
    std::uint32_t _version = 0;
    std::uint32_t _count = 0;
    std::uint32_t _index = 0;
    const char* _error = "";
    bool _failed = false;
};

} // namespace quarn::precache
