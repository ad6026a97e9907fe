#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pfx {

// Objects named by handles: the slot's index and a generation, so that a handle
// of a removed object never names the one that takes its slot. A slot whose
// generations run out is retired.
template <class T> class HandleTable {
public:
    // 0 when no slot is left.
    std::uint32_t Add(std::unique_ptr<T> item)
    {
        std::uint32_t index = 0;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else if (_slots.size() < max_slots) {
            index = static_cast<std::uint32_t>(_slots.size());
            _slots.emplace_back();
        } else {
            return 0;
        }
        Slot& slot = _slots[index];
        slot.item = std::move(item);
        return (static_cast<std::uint32_t>(slot.generation) << 16) | (index + 1);
    }

    T* Get(std::uint32_t handle) const
    {
        const Slot* slot = Find(handle);
        return slot ? slot->item.get() : nullptr;
    }

    bool Remove(std::uint32_t handle)
    {
        Slot* slot = const_cast<Slot*>(Find(handle));
        if (!slot)
            return false;
        slot->item.reset();
        if (slot->generation < 0xFFFFu) {
            ++slot->generation;
            _free.push_back((handle & 0xFFFFu) - 1);
        }
        return true;
    }

    void Clear()
    {
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            if (_slots[i].item)
                Remove((static_cast<std::uint32_t>(_slots[i].generation) << 16)
                    | static_cast<std::uint32_t>(i + 1));
        }
    }

    // f(T&) for every object, in slot order.
    template <class F> void ForEach(F f) const
    {
        for (const Slot& slot : _slots) {
            if (slot.item)
                f(*slot.item);
        }
    }

private:
    static constexpr std::size_t max_slots = 0xFFFFu;

    struct Slot {
        std::unique_ptr<T> item;
        std::uint16_t generation = 0;
    };

    const Slot* Find(std::uint32_t handle) const
    {
        const std::uint32_t index = (handle & 0xFFFFu) - 1;
        if ((handle & 0xFFFFu) == 0 || index >= _slots.size())
            return nullptr;
        const Slot& slot = _slots[index];
        if (!slot.item || slot.generation != (handle >> 16))
            return nullptr;
        return &slot;
    }

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
};

} // namespace pfx
