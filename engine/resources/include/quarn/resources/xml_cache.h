#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/registry/rm.h"
#include "quarn/xml/xml_file.h"

namespace quarn {

using xml_file_handle = core::dynamic_interface<CXmlFile>;

// Parsed XML documents by file path, for the resource scripts and every other
// reader that wants a document by name. Paths are unified (lower case, '/'
// separators) before anything else, so "A\\B.xml" and "a/b.xml" are one file.
class IXmlCache {
public:
    // Forgets every kept document; documents still held by callers live on.
    virtual void Clear() = 0;
    // The document of the file, read through the file system (the pak first, then
    // the disk). Null, with a logged error, when the file has no data. A keeping
    // cache answers the same document for every request of one path; otherwise
    // each request reads and parses the file anew. Malformed XML is the document's
    // level-0 assert: crush_exception passes through and nothing is kept.
    virtual xml_file_handle Get(const char* path) = 0;

    virtual ~IXmlCache() = default;
};

} // namespace quarn
