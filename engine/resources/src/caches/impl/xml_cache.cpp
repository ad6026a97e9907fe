#include "xml_cache.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/resources/impl/xml_cache_factory.h"

#include <new>

namespace quarn::resources_impl {

const xml_file_handle CXmlCache::NullXmlFile;

std::unique_ptr<IXmlCache> CreateXmlCache(bool keep)
{
    return std::make_unique<CXmlCache>(keep);
}

CXmlCache::CXmlCache(bool keep)
    : _keep(keep)
{
}

CXmlCache::~CXmlCache() = default;

void CXmlCache::Clear()
{
    _files.clear();
}

xml_file_handle CXmlCache::Get(const char* path)
{
    std::string name = path ? path : "";
    core::unify_path(name);

    if (const auto kept = _files.find(name); kept != _files.end())
        return kept->second;

    read_data_handle data;
    if (kernel::fs.available())
        data = kernel::fs->ReadFile(name.c_str());
    // An empty file counts as no data: there is no document in it.
    if (!data || data->GetSize() == 0) {
        if (kernel::log.available())
            kernel::log->Error("xml cache: file '%s' has no data.", name.c_str());
        return NullXmlFile;
    }

    // A parse error throws out of the constructor; the new-expression frees the
    // memory and nothing has been kept yet.
    xml_file_handle document;
    try {
        document = new (std::nothrow) CXmlFile(data, name.c_str());
    } catch (const std::bad_alloc&) {
        document = NullXmlFile;
    }
    if (!document) {
        if (kernel::log.available())
            kernel::log->Error("xml cache: not enough memory.");
        return NullXmlFile;
    }

    if (_keep)
        _files.emplace(std::move(name), document);
    return document;
}

} // namespace quarn::resources_impl
