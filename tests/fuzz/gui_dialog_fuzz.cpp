// One XML document read as the GUI reads its content: as a resource script of
// control kinds (every kind it names asked of the GUI cache, every element run
// through every kind parser), and as dialogs (each "Dialog" element, and the
// root, built with its controls, transformations and hints, then opened, driven
// by the pointer and the keys, drawn, copied and closed). Malformed XML is a
// level-0 assert (crush_exception), which is what the program does.
#include "document_kinds.h"
#include "fake_caches.h"
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "null_graphics.h"
#include "quarn/core/crush_exception.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/xml/xml_node_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarn;

namespace {

constexpr const char* k_file = "settings/fuzz_dialog.xml";
// Bounds on the work one input may ask for.
constexpr std::size_t k_max_kinds = 64;
constexpr std::size_t k_max_elements = 256;
constexpr std::size_t k_max_dialogs = 8;
constexpr int k_frames = 12;

struct Rig {
    Rig()
    {
        controls_provider = engine_impl::CreateControlsSystem();
        engine::controls.fill(controls_provider->GetControlsSystem());
        engine::controls->Register("TEST", &test::TestControl::CreateControl);
    }

    test::GuiRig gui;
    // Only the input exists: an Include naming another file reads nothing.
    test::MemoryOnlyFileSystem fs;
    test::NullGraphics graphics;
    test::FakeTextureCache textures;
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    test::ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    core::static_interface<engine_impl::IControlsProvider> controls_provider;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

// Every kind the document names, asked of every list; every element through every parser.
void ReadKinds(IGuiCache& cache, const CXmlFile& file)
{
    const CXmlNodeList named = file.SelectNodes("//*[@kind]");
    for (std::size_t i = 0; i < named.GetLength() && i < k_max_kinds; ++i) {
        const std::string kind = named[i].GetAttrAsString("kind", "");
        const char* name = kind.c_str();
        cache.GetPanel(name);
        cache.GetGlyph(name);
        cache.GetButton(name);
        cache.GetTrackBar(name);
        cache.GetProgressBar(name);
        cache.GetCheckBox(name);
        cache.GetIndicator(name);
    }
    cache.GetPanel("0");
    const CXmlNodeList elements = file.SelectNodes("//*");
    for (std::size_t i = 0; i < elements.GetLength() && i < k_max_elements; ++i) {
        const CXmlNode node = elements[i];
        GuiPanelDesc panel;
        parsers::ParseGuiPanelDesc(node, panel);
        GuiGlyphDesc glyph;
        parsers::ParseGuiGlyphDesc(node, glyph);
        GuiButtonDesc button;
        parsers::ParseGuiButtonDesc(node, button);
        GuiTrackBarDesc track_bar;
        parsers::ParseGuiTrackBarDesc(node, track_bar);
        GuiProgressBarDesc progress_bar;
        parsers::ParseGuiProgressBarDesc(node, progress_bar);
        GuiCheckBoxDesc check_box;
        parsers::ParseGuiCheckBoxDesc(node, check_box);
        GuiIndicatorDesc indicator;
        parsers::ParseGuiIndicatorDesc(node, indicator);
    }
}

// A dialog inside a container, opened, pressed and held, keyed, drawn, copied and closed.
void RunDialog(Rig& rig, const CXmlNode& node)
{
    test::GuiRig& gui = rig.gui;
    auto scene = std::make_shared<test::TestContainer>(
        gui.journal, "scene", keyboard_focusable, mouse_input_pointer);
    scene->SetSize(1024, 768);
    auto dialog = std::make_shared<CGuiDialogEx>(node, nullptr, view_closed);
    scene->AttachWidget(dialog);
    dialog->OpenEx();
    gui.loop.delta = 0.1f;
    for (int frame = 0; frame < k_frames; ++frame) {
        gui.Next();
        // The pointer sweeps the screen; the main button is held over a few frames.
        gui.mouse.MoveTo((frame * 97) % 1024, (frame * 61) % 768);
        if (frame % 4 == 0)
            gui.mouse.Press();
        else if (frame % 4 == 3)
            gui.mouse.Release();
        if (frame % 3 == 0)
            gui.keyboard.Press(key::tab);
        gui.keyboard.chars = { 'a' };
        scene->ProcessInput(gui.loop.delta);
        scene->Update(gui.loop.delta);
        scene->Render();
        if (frame == k_frames / 2)
            dialog->CloseEx();
    }
    if (const std::shared_ptr<CGuiDialog> copy = dialog->Clone())
        copy->Render();
    dialog->InstantClose();
    scene->DetachAllWidgets();
    gui.mouse.Reset();
    gui.keyboard.held.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.gui.journal.muted = true;
    test::WithDocumentKinds(
        rig.fs, rig.textures, k_file, data, size, [&rig](const CXmlFile& file, IGuiCache& cache) {
            ReadKinds(cache, file);
            const CXmlNodeList dialogs = file.SelectNodes("//Dialog");
            for (std::size_t i = 0; i < dialogs.GetLength() && i < k_max_dialogs; ++i)
                RunDialog(rig, dialogs[i]);
            const CXmlNodeList roots = file.SelectNodes("/*");
            if (roots.GetLength() > 0)
                RunDialog(rig, roots[0]);
        });
    rig.gui.log.Clear();
    return 0;
}
