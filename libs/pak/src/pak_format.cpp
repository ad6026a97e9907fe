#include "quarn/pak/pak_format.h"

#include <cctype>

namespace quarn::pak {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 24));
}

void NormalizeName(std::string& out, const char* name)
{
    out.clear();
    for (const char* c = name; *c; ++c)
        out.push_back(*c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
}

bool HasParentStep(const char* name)
{
    const char* start = name;
    for (const char* c = name;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (c - start == 2 && start[0] == '.' && start[1] == '.')
                return true;
            if (*c == '\0')
                return false;
            start = c + 1;
        }
    }
}

std::vector<std::uint8_t> EncodeTable(const std::vector<TableEntry>& entries)
{
    std::vector<std::uint8_t> table;
    PutU32(table, static_cast<std::uint32_t>(entries.size()));
    for (const TableEntry& entry : entries) {
        PutU32(table, entry.packed);
        PutU32(table, entry.offset);
        PutU32(table, entry.unpacked_size);
        PutU32(table, entry.stored_size);
        table.insert(table.end(), entry.name.begin(), entry.name.end());
        table.push_back(0);
    }
    return table;
}

} // namespace quarn::pak
