#pragma once

// The input of a widget fuzz target: a file in the target's memory-only file
// system, read as an XML document that is also the resource script of control
// kinds (a gui cache over it stands in the registry while the target runs).
// Malformed XML is a level-0 assert (crush_exception), which is what the
// program does: the input is then done.
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/xml/xml_file.h"
#include "scoped_slot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quarn::test {

// Calls run with the document and the gui cache read from the bytes.
template <class Run>
void WithDocumentKinds(MemoryOnlyFileSystem& fs, ITextureCache& textures, const char* name,
    const std::uint8_t* data, std::size_t size, Run run)
{
    bool available = true;
    fs.AddFile(name, std::string(reinterpret_cast<const char*>(data), size));
    try {
        CXmlFile file(name, CXmlFile::file_name);
        const std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
        const std::unique_ptr<IGuiCache> cache = resources_impl::CreateGuiCache(
            { xml.get(), &available }, { &textures, &available }, name, false);
        ScopedSlot<engine::rm::layer, IGuiCache> cache_slot(engine::rm::gui_cache, cache.get());
        run(file, *cache);
    } catch (const core::crush_exception&) {
        // Malformed XML stops the program with the crash box; here the input is done.
    }
}

// The next frame of a pointer sweeping across the screen: it presses the button
// on even frames and lets go on odd ones.
inline void SweepPointer(GuiRig& gui, int frame, btn::ButtonType button = btn::main)
{
    gui.Next();
    gui.mouse.MoveTo((frame * 97) % 1024, (frame * 61) % 768);
    if (frame % 2 == 0)
        gui.mouse.Press(button);
    else
        gui.mouse.Release(button);
}

} // namespace quarn::test
