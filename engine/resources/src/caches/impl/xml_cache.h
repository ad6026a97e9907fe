#pragma once

#include "quarn/resources/xml_cache.h"

#include <map>
#include <string>

namespace quarn::resources_impl {

class CXmlCache : public IXmlCache {
public:
    // What a failed request answers: null for the whole run.
    static const xml_file_handle NullXmlFile;

    explicit CXmlCache(bool keep);
    ~CXmlCache() override;
    CXmlCache(const CXmlCache&) = delete;
    CXmlCache& operator=(const CXmlCache&) = delete;

    void Clear() override;
    xml_file_handle Get(const char* path) override;

private:
    bool _keep;
    // Kept documents by unified path; stays empty when not keeping.
    std::map<std::string, xml_file_handle> _files;
};

} // namespace quarn::resources_impl
