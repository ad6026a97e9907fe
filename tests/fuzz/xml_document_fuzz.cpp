// An XML document read through the file system as content is, every element
// queried with each typed getter, then written out and read back: what the
// program saves it must be able to load again. Malformed XML is a level-0
// assert (crush_exception), which is what the program does.
#include "memory_only_file_system.h"
#include "quarn/core/buffer.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quarn;

namespace {

// Elements queried from one document at most.
constexpr std::size_t k_max_nodes = 256;

// Attribute names the content uses with the typed getters.
const char* const k_attributes[]
    = { "name", "alias", "x", "y", "pos", "rect", "size", "scale", "color", "value", "file", "id" };

struct Rig {
    test::RecordingLog log;
    test::MemoryOnlyFileSystem fs;
    test::ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void Query(const CXmlNode& node)
{
    std::string text;
    node.GetValue(text);
    for (const char* name : k_attributes) {
        node.GetAttrAsString(name, "");
        node.GetAttrAsInt(name, 7);
        node.GetAttrAsHex(name, 7);
        node.GetAttrAsFloat(name, 1.0f);
        node.GetAttrAsBool(name, true);
        node.GetAttrAsRectLtwhFloat(name, {});
        node.GetAttrAsRectLtwhInt(name, {});
        node.GetAttrAsRectLtrbFloat(name, {});
        node.GetAttrAsVectorFloat(name, {});
        node.GetAttrAsPointFloat(name, {});
        node.GetAttrAsPointInt(name, {});
        node.GetAttrAsSizeFloat(name, {});
        node.GetAttrAsSizeInt(name, {});
        node.GetAttrAsScaleFloat(name, {});
        int number = 0;
        bool flag = false;
        node.GetAttr(name, text, "");
        node.GetAttr(name, number, 0);
        node.GetAttr(name, flag, false);
    }
    GuiLabelDesc label;
    parsers::ParseGuiLabelDesc(node, label);
    node.SelectFirstNode("Item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs.AddFile("fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    try {
        CXmlFile document;
        if (document.Load("fuzz.xml")) {
            const CXmlNodeList nodes = document.SelectNodes("//*");
            for (std::size_t i = 0; i < nodes.GetLength() && i < k_max_nodes; ++i)
                Query(nodes[i]);
            document.SelectNodes("/ResourceScript/Include");

            buffer_handle saved(new core::buffer);
            document.GetData(rig.fs.WriteData(saved));
            if (saved->size() > 0) {
                try {
                    CXmlFile again(rig.fs.ReadData(saved), "saved.xml");
                } catch (const core::crush_exception&) {
                    std::fprintf(stderr, "a saved document does not load again\n");
                    std::abort();
                }
            }
        }
    } catch (const core::crush_exception&) {
    }
    rig.log.Clear();
    return 0;
}
