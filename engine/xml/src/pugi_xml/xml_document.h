#pragma once

#include "quarn/kernel/write_data.h"

#include <memory>
#include <pugixml.hpp>
#include <string>

namespace quarn {

// The parsed content shared by a file and every node and list taken from it.
struct XmlDocument {
    pugi::xml_document document;
    pugi::xml_parse_result result;
    std::string name; // used in messages; empty for a document made from text
};

class CXmlFile_Impl {
public:
    std::shared_ptr<XmlDocument> document = std::make_shared<XmlDocument>();
};

class CXmlNode_Impl {
public:
    CXmlNode_Impl(std::shared_ptr<XmlDocument> doc, pugi::xml_node element)
        : document(std::move(doc))
        , node(element)
    {
    }

    std::shared_ptr<XmlDocument> document;
    pugi::xml_node node;
};

class CXmlNodeList_Impl {
public:
    CXmlNodeList_Impl(std::shared_ptr<XmlDocument> doc, pugi::xpath_node_set selected)
        : document(std::move(doc))
        , nodes(std::move(selected))
    {
    }

    std::shared_ptr<XmlDocument> document;
    pugi::xpath_node_set nodes;
};

// Hands pugixml's output to a write stream.
class quarn_xml_writer : public pugi::xml_writer {
public:
    explicit quarn_xml_writer(IWriteData& out)
        : _out(out)
    {
    }
    void write(const void* data, size_t size) override;

private:
    IWriteData& _out;
};

// Runs an XPath query relative to context; a malformed query is logged and gives
// an invalid list.
class CXmlNodeList;
CXmlNodeList select_xml_nodes(
    const std::shared_ptr<XmlDocument>& document, const pugi::xml_node& context, const char* query);

} // namespace quarn
