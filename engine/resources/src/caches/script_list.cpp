#include "quarn/resources/impl/script_list.h"

#include "quarn/core/strings.h"

namespace quarn::resources_impl {

CScriptList::CScriptList()
    : _names(1)
{
}

ScriptId CScriptList::Add(const char* file)
{
    if (!file || !*file)
        return 0;
    std::string name = file;
    core::unify_path(name);
    ScriptId id = FindByUnifiedName(EmptyString);
    if (id == 0) {
        id = static_cast<ScriptId>(_names.size());
        _names.push_back(std::move(name));
    } else {
        _names[id] = std::move(name);
    }
    return id;
}

ScriptId CScriptList::Find(const char* file) const
{
    if (!file || !*file)
        return 0;
    std::string name = file;
    core::unify_path(name);
    return FindByUnifiedName(name);
}

bool CScriptList::Del(ScriptId id)
{
    if (id == 0 || id >= _names.size() || _names[id].empty())
        return false;
    _names[id].clear();
    return true;
}

void CScriptList::Clear()
{
    _names.assign(1, std::string());
}

ScriptId CScriptList::FindByUnifiedName(const std::string& unified) const
{
    for (std::size_t i = 1; i < _names.size(); ++i) {
        if (_names[i] == unified)
            return static_cast<ScriptId>(i);
    }
    return 0;
}

const std::string& CScriptList::GetUnifiedFileName(ScriptId id) const
{
    return id < _names.size() ? _names[id] : EmptyString;
}

} // namespace quarn::resources_impl
