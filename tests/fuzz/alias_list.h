#pragma once

#include "quarn/core/crush_exception.h"
#include "quarn/xml/xml_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quarn::test {

// The values of one attribute ("alias" unless named) of the elements an XPath
// query selects in a file read through the file system, at most `most` of them;
// none when the file does not parse. The fuzz targets ask the caches for what the
// fuzzed file defines.
inline std::vector<std::string> AliasList(
    const char* file, const char* query, std::size_t most, const char* attribute = "alias")
{
    std::vector<std::string> aliases;
    try {
        CXmlFile document;
        if (!document.Load(file))
            return aliases;
        const CXmlNodeList nodes = document.SelectNodes(query);
        for (std::size_t i = 0; i < nodes.GetLength() && aliases.size() < most; ++i)
            aliases.push_back(nodes[i].GetAttrAsString(attribute, ""));
    } catch (const core::crush_exception&) {
    }
    return aliases;
}

} // namespace quarn::test
