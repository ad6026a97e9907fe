#include "quarn/xml/xml_file.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/log.h"
#include "xml_document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace quarn {

namespace {

const char* const k_indent = "\t";
constexpr unsigned k_write_flags = pugi::format_indent;
constexpr unsigned k_parse_options = pugi::parse_default;
// A stream's excerpt starts this many bytes before the error.
constexpr std::size_t k_stream_excerpt_lead = 10;

const char* safe(const char* text)
{
    return text ? text : "";
}

// Where the last parse failed, in bytes of its input.
std::size_t error_offset(const XmlDocument& doc)
{
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(doc.result.offset, 0));
}

// The line (from 1) of the byte at offset.
int error_line(const std::string& data, std::size_t offset)
{
    if (offset > data.size())
        return 1;
    return 1 + static_cast<int>(std::count(data.begin(), data.begin() + static_cast<long>(offset), '\n'));
}

// The message of a parse error. data holds the bytes as they were before
// parsing; the excerpt runs from excerpt_start to the end of them.
std::string parse_message(const XmlDocument& doc, const std::string& data, std::size_t excerpt_start)
{
    const int line = error_line(data, error_offset(doc));
    const std::string excerpt = excerpt_start < data.size() ? data.substr(excerpt_start) : std::string();

    return core::make_str("xml file '%s' - parse error '%s' \nError line: %d (error at [...",
               doc.name.c_str(), doc.result.description(), line)
        + excerpt + "]\n";
}

// Raises the level-0 assert for a parse error.
[[noreturn]] void fail_parse(const XmlDocument& doc, const std::string& data, std::size_t excerpt_start)
{
    QUARN_FAIL(core::assert_crash, parse_message(doc, data, excerpt_start));
    // A level-0 assert always throws; this keeps the promise if it ever returns.
    throw std::logic_error("xml parse error");
}

void log_empty(const XmlDocument& doc)
{
    if (kernel::log.available())
        kernel::log->Error("Error: xml '%s' - failed to set data because it's empty!", doc.name.c_str());
}

} // namespace

void quarn_xml_writer::write(const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const size_t most = std::numeric_limits<std::uint32_t>::max();
        const auto chunk = static_cast<std::uint32_t>(std::min(size, most));
        const std::uint32_t written = _out.Write(bytes, chunk);
        if (written == 0)
            return;
        bytes += written;
        size -= written;
    }
}

CXmlFile::CXmlFile()
    : _impl(std::make_unique<CXmlFile_Impl>())
{
}

CXmlFile::CXmlFile(const char* text, ArgumentState state)
    : CXmlFile()
{
    if (state == file_name) {
        _impl->document->name = safe(text);
        Load(text);
    } else {
        SetText(text);
    }
}

CXmlFile::CXmlFile(const core::ustring& text, ArgumentState state)
    : CXmlFile(text.c_str(), state)
{
}

CXmlFile::CXmlFile(const read_data_handle& data, const char* name)
    : CXmlFile()
{
    _impl->document->name = safe(name);
    SetData(data);
}

CXmlFile::~CXmlFile() = default;

bool CXmlFile::Load(const char* name)
{
    read_data_handle data;
    if (name && kernel::fs.available())
        data = kernel::fs->ReadFile(name);
    if (!data) {
        if (kernel::log.available())
            kernel::log->Error("Error: failed to open xml file '%s'!", safe(name));
        return false;
    }
    if (_impl->document->name.empty())
        _impl->document->name = safe(name);
    return SetData(data);
}

bool CXmlFile::SetText(const char* text)
{
    XmlDocument& doc = *_impl->document;
    const std::size_t size = text ? std::strlen(text) : 0;
    if (size == 0) {
        log_empty(doc);
        return false;
    }
    doc.result = doc.document.load_buffer(text, size, k_parse_options, pugi::encoding_auto);
    if (doc.result)
        return true;
    doc.document.reset();
    fail_parse(doc, std::string(text, size), error_offset(doc));
}

bool CXmlFile::SetData(const read_data_handle& data)
{
    return Parse(data, true);
}

bool CXmlFile::TrySetData(const read_data_handle& data, const char* name)
{
    _impl->document->name = safe(name);
    return Parse(data, false);
}

bool CXmlFile::Parse(const read_data_handle& data, bool fatal)
{
    XmlDocument& doc = *_impl->document;
    const std::uint32_t size = data ? data->GetSize() : 0;
    if (size == 0) {
        log_empty(doc);
        return false;
    }
    const std::uint32_t start = data->GetPos();
    void* block = pugi::get_memory_allocation_function()(size);
    if (!block) {
        if (kernel::log.available())
            kernel::log->Error("Error: xml '%s' - not enough memory for %u bytes!", doc.name.c_str(), size);
        return false;
    }
    // A stream read from a later position delivers fewer bytes; only those are parsed.
    const std::uint32_t delivered = data->Read(block, size);
    if (delivered == 0) {
        pugi::get_memory_deallocation_function()(block);
        log_empty(doc);
        return false;
    }
    // The document owns the block from here on, whatever the outcome.
    doc.result = doc.document.load_buffer_inplace_own(block, delivered, k_parse_options, pugi::encoding_auto);
    if (doc.result)
        return true;
    doc.document.reset();

    // Parsing in place rewrote the block, so the message is built from a fresh read.
    std::string original(delivered, '\0');
    data->Seek(static_cast<std::int32_t>(start), sys::seek_set);
    original.resize(data->Read(original.data(), delivered));
    const std::size_t offset = error_offset(doc);
    const std::size_t excerpt_start
        = offset > k_stream_excerpt_lead ? offset - k_stream_excerpt_lead : offset;
    if (fatal)
        fail_parse(doc, original, excerpt_start);
    if (kernel::log.available())
        kernel::log->Error("Error: xml file '%s' - parse error '%s' at line %d, offset %u", doc.name.c_str(),
            doc.result.description(), error_line(original, offset), static_cast<unsigned>(offset));
    return false;
}

bool CXmlFile::Save(const char* path)
{
    if (!path || !*path)
        return false;
    const std::string target = path;
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;

    struct file_writer : pugi::xml_writer {
        std::FILE* out;
        bool failed = false;
        explicit file_writer(std::FILE* f)
            : out(f)
        {
        }
        void write(const void* data, size_t size) override
        {
            if (std::fwrite(data, 1, size, out) != size)
                failed = true;
        }
    } writer(file);
    _impl->document->document.save(writer, k_indent, k_write_flags, pugi::encoding_auto);

    bool ok = !writer.failed && std::fflush(file) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

bool CXmlFile::GetData(const write_data_handle& data)
{
    if (!data)
        return false;
    quarn_xml_writer writer(*data);
    _impl->document->document.save(writer, k_indent, k_write_flags, pugi::encoding_auto);
    return true;
}

CXmlNode CXmlFile::Create(const char* root_name)
{
    XmlDocument& doc = *_impl->document;
    doc.document.reset();
    if (!root_name || !*root_name)
        return CXmlNode();
    return CXmlNode(std::make_shared<CXmlNode_Impl>(_impl->document, doc.document.append_child(root_name)));
}

CXmlNode CXmlFile::SelectFirstNode(const char* name) const
{
    if (!name)
        return CXmlNode();
    pugi::xml_node found = _impl->document->document.child(name);
    if (!found)
        return CXmlNode();
    return CXmlNode(std::make_shared<CXmlNode_Impl>(_impl->document, found));
}

CXmlNodeList CXmlFile::SelectNodes(const char* query) const
{
    return select_xml_nodes(_impl->document, _impl->document->document, query);
}

} // namespace quarn
