#include "quarn/resources/impl/script_cache.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/log.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <algorithm>

namespace quarn::resources_impl {

namespace {

// Marks a document as being read for as long as the reading lasts, also when a
// parse error unwinds it.
class ReadingMark {
public:
    ReadingMark(std::vector<std::string>& reading, const std::string& name)
        : _reading(reading)
    {
        _reading.push_back(name);
    }
    ~ReadingMark() { _reading.pop_back(); }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    std::vector<std::string>& _reading;
};

} // namespace

void log_cache_line(const char* line)
{
    if (kernel::log.available())
        kernel::log->Debug("%s", line);
}

AScriptCache::AScriptCache(const xml_cache_handle& xml, IncludeRule includes)
    : _xml(xml)
    , _includes(includes)
{
}

AScriptCache::~AScriptCache() = default;

ScriptId AScriptCache::UseScript(const char* file)
{
    const ScriptId id = _scripts.Add(file);
    if (id == 0)
        return 0;
    // A copy: the list may grow while the script is read.
    const std::string name = _scripts.GetUnifiedFileName(id);
    try {
        ReadScript(id, name);
    } catch (...) {
        // A script that failed halfway is not left half-defined under an id
        // nobody was given.
        OffScript(id);
        throw;
    }
    return id;
}

bool AScriptCache::OffScript(const char* file)
{
    const ScriptId id = _scripts.Find(file);
    return id != 0 && OffScript(id);
}

bool AScriptCache::OffScript(ScriptId id)
{
    if (!_scripts.Del(id))
        return false;
    EraseScriptEntries(id);
    return true;
}

void AScriptCache::OffScripts()
{
    _scripts.Clear();
    EraseAllEntries();
}

void AScriptCache::ReadScript(ScriptId id, const std::string& name)
{
    if (std::find(_reading.begin(), _reading.end(), name) != _reading.end()) {
        if (kernel::log.available()) {
            kernel::log->Error(
                "Error: script '%s' includes '%s', which is already being read; include skipped.",
                _reading.back().c_str(), name.c_str());
        }
        return;
    }
    if (!_xml.get())
        return;
    const xml_file_handle document = _xml->Get(name.c_str());
    if (!document)
        return;
    const ReadingMark mark(_reading, name);
    ReadIncludes(id, *document);
    ReadElements(id, name, *document);
}

void AScriptCache::ReadIncludes(ScriptId id, const CXmlFile& document)
{
    CXmlNodeList includes;
    switch (_includes) {
    case IncludeRule::none:
        return;
    case IncludeRule::nested:
        includes = document.SelectNodes("//ResourceScript/Include");
        break;
    case IncludeRule::first_root:
        includes = document.SelectFirstNode("ResourceScript").SelectNodes("Include");
        break;
    }
    for (std::size_t i = 0; i < includes.GetLength(); ++i) {
        std::string file = includes[i].GetAttrAsString("file", "");
        core::unify_path(file);
        ReadScript(id, file);
    }
}

} // namespace quarn::resources_impl
