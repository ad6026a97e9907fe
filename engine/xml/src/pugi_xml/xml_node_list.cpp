#include "quarn/xml/xml_node_list.h"

#include "quarn/core/assert.h"
#include "quarn/kernel/log.h"
#include "xml_document.h"

namespace quarn {

CXmlNodeList select_xml_nodes(
    const std::shared_ptr<XmlDocument>& document, const pugi::xml_node& context, const char* query)
{
    if (!query)
        return CXmlNodeList();
    try {
        pugi::xpath_node_set selected = context.select_nodes(query);
        return CXmlNodeList(std::make_shared<CXmlNodeList_Impl>(document, std::move(selected)));
    } catch (const pugi::xpath_exception& e) {
        if (kernel::log.available()) {
            const char* name = document ? document->name.c_str() : "";
            kernel::log->Error("Error: xml '%s' - bad xpath query '%s': %s", name, query, e.what());
        }
        return CXmlNodeList();
    }
}

CXmlNodeList::CXmlNodeList() = default;

CXmlNodeList::CXmlNodeList(std::shared_ptr<CXmlNodeList_Impl> impl)
    : _impl(std::move(impl))
{
}

bool CXmlNodeList::IsValid() const
{
    return _impl != nullptr;
}

std::size_t CXmlNodeList::GetLength() const
{
    return _impl ? _impl->nodes.size() : 0;
}

CXmlNode CXmlNodeList::operator[](std::size_t index) const
{
    QUARN_ASSERT(core::assert_error, index < GetLength());
    if (index >= GetLength())
        return CXmlNode();
    return CXmlNode(std::make_shared<CXmlNode_Impl>(_impl->document, _impl->nodes[index].node()));
}

} // namespace quarn
