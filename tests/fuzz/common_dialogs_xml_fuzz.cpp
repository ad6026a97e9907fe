// One XML document read as the trophy room's and the intro's files: each
// "TrophyRoomDialog" of a "Dialogs" element (that node beside it) is built
// as the room, opened, run over frames with its buttons clicked, redrawn from a
// new adventure and saved into an image and read back; each "IntroDialog" is
// built, opened and run over frames with clicks asking for skips. Without a
// player the room skips what needs one. No exchange starts: the room sends
// only from an open submission dialog, which only its "ID_SUBMIT" opens, and
// the clicks here reach each page's own dialog.
// Malformed XML is a level-0 assert (crush_exception), which is what the
// program does.
#include "fake_caches.h"
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "null_graphics.h"
#include "null_media.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/param.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/music_cache.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/impl/values_provider.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

using namespace quarn;

namespace {

constexpr const char* k_file = "settings/fuzz_common_dialogs.xml";
constexpr std::size_t k_max_dialogs = 4;

// No music: every track asked for is missing.
class NoMusic : public IMusicCache {
public:
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return false; }
    std::uint32_t PurgeUnused() override { return 0; }
    music_handle Get(const char*) override { return {}; }
};

struct Rig {
    Rig()
    {
        controls_provider = engine_impl::CreateControlsSystem();
        engine::controls.fill(controls_provider->GetControlsSystem());
        values_provider = engine_impl::CreateValuesSystem();
        engine::values.fill(values_provider->GetValuesSystem());
        observers_provider = engine_impl::CreateObserversSystem();
        engine::observers.fill(observers_provider->GetObserversSystem());
        engine::values->Create("vlm1", core::param(0));
        // The submission's dialogs are reached only with the switch on.
        engine::values->Create("send_trophies", core::param(1));
    }

    test::GuiRig gui;
    // Only the input exists: an Include naming another file reads nothing.
    test::MemoryOnlyFileSystem fs;
    test::NullGraphics graphics;
    test::FakeTextureCache textures;
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    test::ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    test::NullMedia media;
    NoMusic music;
    test::ScopedSlot<engine::layer, IMedia> media_slot { engine::media, &media };
    test::ScopedSlot<engine::rm::layer, IMusicCache> music_slot { engine::rm::music_cache, &music };
    core::static_interface<engine_impl::IControlsProvider> controls_provider;
    core::static_interface<engine_impl::IValuesProvider> values_provider;
    core::static_interface<engine_impl::IObserversProvider> observers_provider;
    bool available = true;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

constexpr float k_frame = 0.25f;

// Clicks every control of the container and of its pages' dialogs, once.
void ClickAll(CGuiDialog& receiver, const AWidgetContainer& in, int depth)
{
    if (depth > 3)
        return;
    for (const std::shared_ptr<AWidget>& child : std::vector<std::shared_ptr<AWidget>>(in.GetWidgets())) {
        if (auto* control = dynamic_cast<CGuiControl*>(child.get()))
            receiver.OnControlClick(control);
        if (auto* dialog = dynamic_cast<CGuiDialog*>(child.get()))
            ClickAll(*dialog, *dialog, depth + 1);
        else if (auto* container = dynamic_cast<AWidgetContainer*>(child.get()))
            ClickAll(receiver, *container, depth + 1);
    }
}

void Frames(Rig& rig, AWidgetContainer& dialog, int count)
{
    for (int frame = 0; frame < count; ++frame) {
        rig.gui.Next();
        dialog.Update(k_frame);
        dialog.Render();
    }
}

void RunRoom(Rig& rig, const CXmlNode& node, const CXmlNode& dialogs)
{
    const auto room = std::make_shared<CTrophyRoomDialog>(node, dialogs);
    room->Open();
    Frames(rig, *room, 8);
    ClickAll(*room, *room, 0);
    Frames(rig, *room, 2);
    room->OnEvent(103, core::param(), core::param());
    room->OpenUserProfile(false);
    std::stringstream image;
    {
        boost::archive::binary_oarchive out(image, boost::archive::no_header);
        out << *room;
    }
    {
        boost::archive::bounded_binary_iarchive in(image, boost::archive::no_header);
        in >> *room;
    }
    room->Close();
    Frames(rig, *room, 8);
}

void RunIntro(Rig& rig, const CXmlNode& node)
{
    const auto intro = std::make_shared<CIntroDialog>(node, nullptr);
    intro->Open();
    for (int frame = 0; frame < 40 && !intro->IsClosed(); ++frame) {
        if (frame % 5 == 0)
            ClickAll(*intro, *intro, 0);
        Frames(rig, *intro, 1);
    }
    intro->DiscardResources();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs.AddFile(k_file, std::string(reinterpret_cast<const char*>(data), size));
    rig.gui.journal.muted = true;
    try {
        CXmlFile file(k_file, CXmlFile::file_name);
        const std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
        const std::unique_ptr<IGuiCache> cache = resources_impl::CreateGuiCache(
            { xml.get(), &rig.available }, { &rig.textures, &rig.available }, k_file, false);
        test::ScopedSlot<engine::rm::layer, IGuiCache> cache_slot(engine::rm::gui_cache, cache.get());

        const CXmlNodeList dialogs = file.SelectNodes("//Dialogs");
        for (std::size_t i = 0; i < dialogs.GetLength() && i < k_max_dialogs; ++i) {
            const CXmlNode room = dialogs[i].SelectFirstNode("TrophyRoomDialog");
            if (room.IsValid())
                RunRoom(rig, room, dialogs[i]);
        }
        const CXmlNodeList intros = file.SelectNodes("//IntroDialog");
        for (std::size_t i = 0; i < intros.GetLength() && i < k_max_dialogs; ++i)
            RunIntro(rig, intros[i]);
    } catch (const core::crush_exception&) {
        // Malformed XML stops the program with the crash box; here the input is done.
    } catch (const boost::archive::archive_exception&) {
        // An image the room cannot read is the profiles store's to report.
    }
    rig.gui.log.Clear();
    return 0;
}
