#pragma once

#include "quarn/resources/impl/script_list.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace quarn::resources_impl {

// What a second definition of an alias does.
enum class AliasRule {
    last_wins, // it replaces the entry and takes it over for its script (most caches)
    first_wins, // it is ignored (fonts, locale)
};

// Entries of a script-driven cache by alias, in byte-wise alias order, each
// stamped with the id of the script that defined it (0 for entries made by a
// lookup). Entries are replaced in place, so a reference to one stays valid
// until its alias is erased.
template <class Entry> class CAliasMap {
public:
    struct Item {
        ScriptId script = 0;
        Entry entry {};
    };
    using Map = std::map<std::string, Item>;

    explicit CAliasMap(AliasRule rule)
        : _rule(rule)
    {
    }

    // Files entry under alias for the script and answers whether it was stored.
    // An empty alias is ignored. A known alias follows the rule: last_wins
    // assigns the new script and entry over the old ones (the old entry releases
    // whatever it held), first_wins keeps the old ones.
    bool Define(const std::string& alias, ScriptId script, Entry entry)
    {
        if (alias.empty())
            return false;
        auto found = _items.find(alias);
        if (found == _items.end()) {
            _items.emplace(alias, Item { script, std::move(entry) });
            return true;
        }
        if (_rule == AliasRule::first_wins)
            return false;
        found->second.script = script;
        found->second.entry = std::move(entry);
        return true;
    }

    // The item of the alias; null for a null, empty or unknown alias.
    Item* Find(const char* alias)
    {
        if (!alias || !*alias)
            return nullptr;
        auto found = _items.find(alias);
        return found == _items.end() ? nullptr : &found->second;
    }
    const Item* Find(const char* alias) const
    {
        if (!alias || !*alias)
            return nullptr;
        auto found = _items.find(alias);
        return found == _items.end() ? nullptr : &found->second;
    }

    // Erases every item of the script and answers how many went.
    std::size_t EraseScript(ScriptId script)
    {
        std::size_t erased = 0;
        for (auto it = _items.begin(); it != _items.end();) {
            if (it->second.script == script) {
                it = _items.erase(it);
                ++erased;
            } else {
                ++it;
            }
        }
        return erased;
    }

    void Clear() { _items.clear(); }

    AliasRule rule() const { return _rule; }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    // The items themselves, for lookups and entries a cache files on its own.
    Map& items() { return _items; }
    const Map& items() const { return _items; }

private:
    AliasRule _rule;
    Map _items;
};

} // namespace quarn::resources_impl
