#pragma once

#include "alayer/types.h"
#include "decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The mixer's tables of samples, streams and modules, and the handles that name
// their slots: a tag for the kind, the slot's generation and its index.
namespace alayer {

struct Stream;

struct SampleData {
    Pcm pcm;
    int max_copies = 1;
    bool replace_longest = false;
};

struct SampleSlot {
    std::unique_ptr<SampleData> data; // null when free
    std::uint16_t generation = 0;
};

struct StreamSlot {
    std::shared_ptr<Stream> stream; // null when free
    std::uint16_t generation = 0;
};

struct ModuleSlot {
    bool used = false;
    std::uint16_t generation = 0;
};

enum Tag : std::uint32_t { tag_sample = 1, tag_voice = 2, tag_stream = 3, tag_module = 4 };

inline constexpr std::uint32_t max_slots = 0xFFFF;

inline Handle MakeHandle(Tag tag, std::uint16_t generation, std::size_t index)
{
    return (static_cast<std::uint32_t>(tag) << 28) | (static_cast<std::uint32_t>(generation & 0xFFF) << 16)
        | static_cast<std::uint32_t>(index);
}
inline std::uint32_t TagOf(Handle h)
{
    return h >> 28;
}
inline std::uint16_t GenerationOf(Handle h)
{
    return static_cast<std::uint16_t>((h >> 16) & 0xFFF);
}
inline std::size_t IndexOf(Handle h)
{
    return h & 0xFFFF;
}

inline std::uint16_t NextGeneration(std::uint16_t g)
{
    g = static_cast<std::uint16_t>((g + 1) & 0xFFF);
    return g ? g : 1;
}

// A free slot of the table, or a new one, moved on to its next generation, and
// its handle; null past max_slots.
template <class Slot, class IsFree>
Slot* ClaimSlot(std::vector<Slot>& table, Tag tag, IsFree is_free, Handle* handle)
{
    std::size_t index = 0;
    while (index < table.size() && !is_free(table[index]))
        ++index;
    if (index == table.size()) {
        if (table.size() >= max_slots)
            return nullptr;
        table.emplace_back();
    }
    Slot& slot = table[index];
    slot.generation = NextGeneration(slot.generation);
    *handle = MakeHandle(tag, slot.generation, index);
    return &slot;
}

// The slot the handle names when the handle is of the tag and the slot is live and
// of the handle's generation; null otherwise.
template <class Slot, class IsLive>
const Slot* LiveSlot(const std::vector<Slot>& table, Tag tag, Handle h, IsLive is_live)
{
    const std::size_t i = IndexOf(h);
    if (TagOf(h) != tag || i >= table.size() || !is_live(table[i]) || table[i].generation != GenerationOf(h))
        return nullptr;
    return &table[i];
}

} // namespace alayer
