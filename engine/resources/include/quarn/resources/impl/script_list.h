#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::resources_impl {

// The id of a used resource script: its index in the cache's script list.
// 0 stands for no script (entries made by a lookup carry it).
using ScriptId = std::uint32_t;

// The scripts a cache uses, by id. Names are stored unified (lower case, '/'
// separators). Slot 0 always holds the empty name and is never handed out; a
// dropped script leaves its slot empty until the next Add takes it again.
class CScriptList {
public:
    CScriptList();

    // Stores the file in the first free slot (or a new one) and answers its id;
    // 0 for a null or empty name. The same file added twice gets two ids.
    ScriptId Add(const char* file);
    // The lowest id whose stored name equals the unified file name; 0 when none
    // or for a null or empty name.
    ScriptId Find(const char* file) const;
    // Frees the id's slot; false for 0, an id past the end or a free slot.
    bool Del(ScriptId id);
    // Back to the single reserved slot.
    void Clear();
    // The lowest index from 1 up whose stored name equals the (already unified)
    // name exactly; 0 when none. The empty name finds the first free slot.
    ScriptId FindByUnifiedName(const std::string& unified) const;
    // The stored name of the id; the empty string for an id past the end.
    const std::string& GetUnifiedFileName(ScriptId id) const;

    // Slots including the reserved one.
    std::size_t size() const { return _names.size(); }

private:
    std::vector<std::string> _names;
};

} // namespace quarn::resources_impl
