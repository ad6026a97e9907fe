#pragma once

#include "quarn/xml/xml_node.h"

#include <cstddef>
#include <memory>

namespace quarn {

class CXmlNodeList_Impl;

// The nodes an XPath query selected, in document order; keeps the document alive.
class CXmlNodeList {
public:
    CXmlNodeList();
    explicit CXmlNodeList(std::shared_ptr<CXmlNodeList_Impl> impl);

    // The list holds a query's result (a failed query's list does not).
    bool IsValid() const;
    std::size_t GetLength() const;
    // The node at index, sharing the document. An index not below GetLength() is
    // a programming error: reported at assert level 2, answered with an invalid node.
    CXmlNode operator[](std::size_t index) const;

private:
    std::shared_ptr<CXmlNodeList_Impl> _impl;
};

} // namespace quarn
