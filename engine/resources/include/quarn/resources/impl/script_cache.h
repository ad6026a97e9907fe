#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/impl/script_list.h"
#include "quarn/resources/xml_cache.h"

#include <string>
#include <vector>

namespace quarn::resources_impl {

// Which Include elements are read, depth first, before a document's own elements.
enum class IncludeRule {
    none, // Include elements are ignored
    nested, // every node of "//ResourceScript/Include"
    first_root, // the Include children of the first ResourceScript element (locale)
};

using xml_cache_handle = core::static_interface<IXmlCache>;

// The common frame of every script-driven cache: the script list, reading a
// script with its includes through the XML cache, and dropping scripts. A
// concrete cache derives from it (or from AAliasCache, which adds one alias map),
// implements the three hooks, and forwards its interface's UseScript, OffScript
// and OffScripts here.
//
// Its constructor logs its creation line at debug level (log_cache_line), then
// calls UseScript with the initial script when that is not empty, then its own
// Precache(nullptr) when asked to precache; its destructor logs its destruction
// line before the entries go.
//
// Included files are read under the including script's id and are not added to
// the list, so dropping a script drops what its includes defined. A file that is
// already being read (an include cycle) is not read again: an error naming it is
// logged and that one include is skipped.
class AScriptCache {
public:
    virtual ~AScriptCache();
    AScriptCache(const AScriptCache&) = delete;
    AScriptCache& operator=(const AScriptCache&) = delete;

    // Adds the file to the script list and reads it under the new id; answers the
    // id, or 0 (nothing read) for a null or empty name. A file without data keeps
    // its id and defines nothing. Malformed XML is a level-0 assert: the script is
    // dropped again and crush_exception passes on.
    ScriptId UseScript(const char* file);
    // Drops the script the list finds for the name; false when it finds none.
    bool OffScript(const char* file);
    // Frees the id and erases the entries it defined last; false for 0, an
    // unknown id or a free one.
    bool OffScript(ScriptId id);
    // Empties the script list and erases every entry.
    void OffScripts();

    const CScriptList& Scripts() const { return _scripts; }

protected:
    // xml: the XML cache; its pointer is tested, not its flag, which is still low
    // while the provider is being built. A null pointer reads every script as empty.
    AScriptCache(const xml_cache_handle& xml, IncludeRule includes);

    // Hook: read the own elements of one document under the script id and file
    // them. Called once for each document read, after the documents it includes;
    // name is the document's unified path.
    virtual void ReadElements(ScriptId id, const std::string& name, const CXmlFile& document) = 0;
    // Hook: erase every entry whose script id is id (called after the id is freed).
    virtual void EraseScriptEntries(ScriptId id) = 0;
    // Hook: erase every entry (called after the list is emptied).
    virtual void EraseAllEntries() = 0;

    const xml_cache_handle& XmlCache() const { return _xml; }

private:
    // Fetches the document of the unified name and reads it (includes first) under id.
    void ReadScript(ScriptId id, const std::string& name);
    void ReadIncludes(ScriptId id, const CXmlFile& document);

    CScriptList _scripts;
    xml_cache_handle _xml;
    IncludeRule _includes;
    // Unified names of the documents being read, outermost first.
    std::vector<std::string> _reading;
};

// Writes a cache's creation or destruction line at debug level, when there is a log.
void log_cache_line(const char* line);

} // namespace quarn::resources_impl
