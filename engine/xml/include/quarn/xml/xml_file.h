#pragma once

#include "quarn/core/referrable.h"
#include "quarn/core/ustring.h"
#include "quarn/kernel/file_system.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <memory>

namespace quarn {

class CXmlFile_Impl;

// An XML document. Counted like the streams (a fresh document has count 0) and
// usually held through a dynamic_interface handle, but it may live on the stack.
// Nodes and node lists taken from it keep the parsed content alive on their own.
//
// Errors: a file that cannot be read and empty input are logged and answered with
// false. Malformed XML is a level-0 assert: the document is left empty and
// core::crush_exception is thrown.
class CXmlFile : public core::IReferrable, public core::referrable {
public:
    // How a constructor takes its text: 0 a file name to load, any other value the XML itself.
    enum ArgumentState : int { file_name = 0, xml_text = 1 };

    // An empty document with an empty name.
    CXmlFile();
    // file_name: the name becomes the text and the file is loaded. Otherwise the
    // name stays empty and the text is parsed.
    CXmlFile(const char* text, ArgumentState state);
    CXmlFile(const core::ustring& text, ArgumentState state);
    // Parses the stream from its current position; name is used in messages.
    CXmlFile(const read_data_handle& data, const char* name);
    ~CXmlFile() override;
    CXmlFile(const CXmlFile&) = delete;
    CXmlFile& operator=(const CXmlFile&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    // Reads the file through the file system and parses it; a document without
    // a name takes this one. False (logged) when the file cannot be read.
    bool Load(const char* name);
    // Writes the document to a disk path (not through the file system), one tab
    // per level, UTF-8. The bytes go to "<path>.tmp" first, which then replaces the
    // file, so a failed or interrupted save leaves the old file whole. False when
    // the file cannot be written.
    bool Save(const char* path);
    // Replaces the document by the stream's content from its current position.
    // False (logged) for a null or empty stream, which leaves the document as it was.
    bool SetData(const read_data_handle& data);
    // As SetData, but malformed XML is logged as an error and answered with
    // false, the document left empty: for files the program saved itself, which
    // a crash or a hand may have damaged and which must not stop the program.
    // name becomes the document's name; the error names it with the line and
    // offset, and quotes nothing of the text, which may hold a player's secrets.
    bool TrySetData(const read_data_handle& data, const char* name);
    // Writes the document into the stream, one tab per level, UTF-8. False only for
    // a null stream.
    bool GetData(const write_data_handle& data);

    // Empties the document and gives it one top element of that name.
    CXmlNode Create(const char* root_name);
    // The first top-level element with exactly that name (no XPath); invalid when none.
    CXmlNode SelectFirstNode(const char* name) const;
    // An XPath query over the document. A malformed query is logged and answers an
    // invalid, empty list.
    CXmlNodeList SelectNodes(const char* query) const;

private:
    bool SetText(const char* text);
    // SetData; fatal chooses the level-0 assert over a logged error for malformed XML.
    bool Parse(const read_data_handle& data, bool fatal);

    std::unique_ptr<CXmlFile_Impl> _impl;
};

} // namespace quarn
