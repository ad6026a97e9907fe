// A resource script read by every script-driven cache, as the resource manager
// builds them, then every alias and control kind the script names asked of each,
// the script dropped and read again. Malformed XML is a level-0 assert
// (crush_exception), which is what the program does.
#include "alias_list.h"
#include "fake_texture.h"
#include "memory_only_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/cursor_cache_factory.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/resources/impl/render_state_cache_factory.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/resources/impl/sprite_cache_factory.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/music_fade_data.h"
#include "recording_log.h"
#include "registry_graphics.h"
#include "scoped_slot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace quarn;
using namespace quarn::resources_impl;

namespace {

// The input is stored under this one name, and the same name goes to each factory, OffScript and
// UseScript call, so a reread finds the same bytes.
constexpr const char* k_script = "settings/fuzz.xml";
// Aliases asked for from one script at most.
constexpr std::size_t k_max_aliases = 64;

// Loads every texture as a small fake one, so sprites and fonts have pictures.
class TextureGraphics : public test::RegistryGraphics {
public:
    using test::RegistryGraphics::LoadTexture;
    // The arguments are ignored and each call makes a new texture, so any file name in a script
    // loads.
    texture_handle LoadTexture(const char*, std::uint32_t, int, const char*, int) override
    {
        return texture_handle(new test::FakeTexture("", 64, 32));
    }
};

// The log, file system and graphics are declared before the slots because the slots are given
// their addresses; members are initialised in declaration order.
struct Rig {
    test::RecordingLog log;
    test::MemoryOnlyFileSystem fs;
    TextureGraphics graphics;
    test::ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    test::ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    // Each cache handle holds the address of this flag, so it must outlive every Caches; nothing
    // here sets it to false.
    bool available = true;
};

Rig& TheRig()
{
    // Never deleted, so the kernel slots stay filled for the whole run and no destructor runs at
    // exit. State left in the rig carries over to the next input.
    static Rig* rig = new Rig;
    return *rig;
}

// Every cache over the script, built in the resource manager's order.
struct Caches {
    explicit Caches(Rig& rig)
    {
        // The order matters: handles take raw pointers to caches already built. Sprites need
        // render states and textures, fonts and gui need textures, and locale needs render states
        // and fonts; an earlier get() would give null.
        xml = CreateXmlCache(false);
        const xml_cache_handle xml_handle { xml.get(), &rig.available };
        render_states = CreateRenderStateCache(xml_handle, k_script, false);
        textures = CreateTextureCache(xml_handle, k_script, true);
        sounds = CreateSoundCache(xml_handle, k_script, true);
        musics = CreateMusicCache(xml_handle, k_script, true);
        sprites = CreateSpriteCache(xml_handle, { render_states.get(), &rig.available },
            { textures.get(), &rig.available }, k_script, true, 30.0f);
        fonts = CreateFontCache(xml_handle, { textures.get(), &rig.available }, k_script, true);
        locale = CreateLocaleCache(xml_handle, { render_states.get(), &rig.available },
            { fonts.get(), &rig.available }, k_script, true, "");
        gui = CreateGuiCache(xml_handle, { textures.get(), &rig.available }, k_script, true);
        cursors = CreateCursorCache(xml_handle, k_script, true);
    }

    void AskFor(const std::string& alias)
    {
        // Every cache gets the alias, whichever element it came from, so lookups of names a cache
        // does not hold are covered too. One alias makes 14 calls, so 64 aliases make at most 896.
        const char* name = alias.c_str();
        xml->Get(name);
        render_states->Get(name);
        textures->Get(name, 0);
        textures->Get(name, 2);
        sounds->Get(name, nullptr);
        // The same sound is asked for without fade data and then with it, to take both paths.
        MusicFadeData fade;
        sounds->Get(name, &fade);
        musics->Get(name);
        // The answer is not used, so Get also runs for names the cache lacks.
        sprites->Has(name);
        sprites->Get(name);
        fonts->Get(name);
        locale->GetString(alias);
        locale->GetStyle(alias);
        locale->GetStringLocalization(alias);
        cursors->Get(name);
    }

    // Control kinds are named by their "kind".
    void AskForKind(const std::string& kind)
    {
        // The kind is asked for as all seven control types, whichever element named it.
        const char* name = kind.c_str();
        gui->GetPanel(name);
        gui->GetGlyph(name);
        gui->GetButton(name);
        gui->GetTrackBar(name);
        gui->GetProgressBar(name);
        gui->GetCheckBox(name);
        gui->GetIndicator(name);
    }

    // Every cache drops the script and reads it again, then drops everything.
    void Reread()
    {
        // Render states, textures, sprites, fonts and gui are read again here; sounds, musics and
        // cursors are only dropped.
        render_states->OffScript(k_script);
        render_states->UseScript(k_script);
        textures->OffScript(k_script);
        textures->UseScript(k_script);
        sprites->OffScript(k_script);
        sprites->UseScript(k_script);
        sprites->PurgeUnused();
        fonts->OffScript(k_script);
        fonts->UseScript(k_script);
        sounds->OffScript(k_script);
        sounds->PurgeUnused(0);
        musics->OffScript(k_script);
        musics->PurgeUnused();
        textures->PurgeUnused();
        textures->DiscardAll(true);
        gui->OffScript(k_script);
        gui->UseScript(k_script);
        cursors->OffScript(k_script);
        cursors->PurgeUnused();
        // From here users go before what they use: gui, locale, fonts and sprites, then textures
        // and render states.
        cursors->OffScripts();
        gui->OffScripts();
        locale->OffScripts();
        fonts->OffScripts();
        sprites->OffScripts();
        textures->OffScripts();
        render_states->OffScripts();
    }

    // Members are destroyed in reverse order, so each cache goes before those its handles point
    // to, and xml goes last.
    std::unique_ptr<IXmlCache> xml;
    std::unique_ptr<IRenderStateCache> render_states;
    std::unique_ptr<ITextureCache> textures;
    std::unique_ptr<ISoundCache> sounds;
    std::unique_ptr<IMusicCache> musics;
    std::unique_ptr<ISpriteCache> sprites;
    std::unique_ptr<IFontCache> fonts;
    std::unique_ptr<ILocaleCache> locale;
    std::unique_ptr<IGuiCache> gui;
    std::unique_ptr<ICursorCache> cursors;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs.AddFile(k_script, std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> aliases = test::AliasList(k_script, "//*[@alias]", k_max_aliases);
    // Kinds have their own limit of 64, apart from the aliases.
    const std::vector<std::string> kinds = test::AliasList(k_script, "//*[@kind]", k_max_aliases, "kind");
    try {
        // Built inside the try: a throw from any step skips the rest, Reread included, and
        // unwinding destroys the caches already made.
        Caches caches(rig);
        for (const std::string& alias : aliases)
            caches.AskFor(alias);
        for (const std::string& kind : kinds)
            caches.AskForKind(kind);
        // Indices 0 to 3 are asked for however many fonts the script defines.
        for (std::uint32_t index = 0; index < 4; ++index)
            caches.locale->GetFont(index);
        caches.Reread();
    } catch (const core::crush_exception&) {
    }
    // Runs after a caught assert too; the log lives as long as the rig and would otherwise grow
    // with each input.
    rig.log.Clear();
    return 0;
}
