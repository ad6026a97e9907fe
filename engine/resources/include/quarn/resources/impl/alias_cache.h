#pragma once

#include "quarn/resources/impl/alias_map.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quarn::resources_impl {

// A script-driven cache with one alias map: the frame of the texture, sprite,
// font, sample, music, render-state and cursor caches. Entry is the cache's
// description of one resource (default-constructible, assignable), including the
// loaded resource as a counted handle where there is one.
//
// Hooks a concrete cache implements:
// - ParseElement (required): one script element into an alias and an entry.
// - ReadElements (optional): which elements a document holds; by default every
//   node of the element query given to the constructor.
// - IsEntryLoaded, LoadEntry (caches that precache or load on lookup).
// - IsEntryUnused, UnloadEntry (caches that purge).
template <class Entry> class AAliasCache : public AScriptCache {
public:
    using Map = CAliasMap<Entry>;
    using Item = typename Map::Item;

    // Loads every entry of the script (null: every entry) that is not loaded, in
    // alias order. False when the name is not in the script list.
    bool Precache(const char* file)
    {
        ScriptId id = 0;
        if (file) {
            id = Scripts().Find(file);
            if (id == 0)
                return false;
        }
        for (auto& [alias, item] : _entries.items()) {
            if ((!file || item.script == id) && !IsEntryLoaded(item.entry))
                LoadEntry(alias, item.entry);
        }
        return true;
    }

    // Unloads every loaded entry that IsEntryUnused finds free; answers how many.
    std::uint32_t PurgeUnused()
    {
        std::uint32_t released = 0;
        for (auto& [alias, item] : _entries.items()) {
            (void)alias;
            if (IsEntryLoaded(item.entry) && IsEntryUnused(item.entry)) {
                UnloadEntry(item.entry);
                ++released;
            }
        }
        return released;
    }

protected:
    // query: XPath of the elements the default ReadElements parses, as
    // "//ResourceScript/Sample"; may be null when ReadElements is overridden.
    AAliasCache(const xml_cache_handle& xml, IncludeRule includes, AliasRule aliases, const char* query)
        : AScriptCache(xml, includes)
        , _entries(aliases)
        , _query(query ? query : "")
    {
    }

    // Hook: fill alias and entry (a default one on entry) from one element;
    // answer false to skip the element. An empty alias is skipped anyway.
    virtual bool ParseElement(const CXmlNode& node, std::string& alias, Entry& entry) = 0;
    // Hook: whether the entry's resource is loaded. Caches that hold only
    // descriptions keep the default: always loaded, so nothing is precached.
    virtual bool IsEntryLoaded(const Entry&) const { return true; }
    // Hook: load the entry's resource (Precache, FindLoaded); on failure leave it
    // unloaded so that the next request tries again. Must not add or erase entries.
    virtual void LoadEntry(const std::string&, Entry&) { }
    // Hook: whether PurgeUnused may unload this loaded entry: nothing outside the
    // cache uses its resource. The default never purges.
    virtual bool IsEntryUnused(const Entry&) const { return false; }
    // Hook: release the entry's resource; the entry stays, unloaded.
    virtual void UnloadEntry(Entry&) { }

    // Default: parses and files every node of the element query.
    void ReadElements(ScriptId id, const std::string&, const CXmlFile& document) override
    {
        if (!_query.empty())
            ReadNodes(id, document.SelectNodes(_query.c_str()));
    }

    // Parses (ParseElement) and files (Define) each node of the list in order.
    void ReadNodes(ScriptId id, const CXmlNodeList& nodes)
    {
        for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
            std::string alias;
            Entry entry {};
            if (ParseElement(nodes[i], alias, entry))
                Define(alias, id, std::move(entry));
        }
    }

    // Files an entry by the cache's alias rule (see CAliasMap::Define).
    bool Define(const std::string& alias, ScriptId id, Entry entry)
    {
        return _entries.Define(alias, id, std::move(entry));
    }

    // The item of the alias; null for a null, empty or unknown alias.
    Item* Find(const char* alias) { return _entries.Find(alias); }
    // The item of the alias after LoadEntry when it was not loaded (it may still
    // be unloaded when loading failed); null as Find.
    Item* FindLoaded(const char* alias)
    {
        if (!alias || !*alias)
            return nullptr;
        auto found = _entries.items().find(alias);
        if (found == _entries.items().end())
            return nullptr;
        if (!IsEntryLoaded(found->second.entry))
            LoadEntry(found->first, found->second.entry);
        return &found->second;
    }

    Map& Entries() { return _entries; }
    const Map& Entries() const { return _entries; }

private:
    void EraseScriptEntries(ScriptId id) final { _entries.EraseScript(id); }
    void EraseAllEntries() final { _entries.Clear(); }

    Map _entries;
    std::string _query;
};

} // namespace quarn::resources_impl
