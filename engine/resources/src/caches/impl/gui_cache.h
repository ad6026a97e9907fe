#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/texture_cache.h"

#include <cstdint>
#include <map>
#include <string>

namespace quarn::resources_impl {

// One kind as the cache keeps it: the record and the script that defined it last.
template <class Desc> struct GuiKindEntry {
    ScriptId script = 0;
    Desc desc;
};

using GuiPanelCacheEntry = GuiKindEntry<GuiPanelDesc>;
using GuiGlyphCacheEntry = GuiKindEntry<GuiGlyphDesc>;
using GuiButtonCacheEntry = GuiKindEntry<GuiButtonDesc>;
using GuiTrackBarCacheEntry = GuiKindEntry<GuiTrackBarDesc>;
using GuiProgressBarCacheEntry = GuiKindEntry<GuiProgressBarDesc>;
using GuiCheckBoxCacheEntry = GuiKindEntry<GuiCheckBoxDesc>;
using GuiIndicatorCacheEntry = GuiKindEntry<GuiIndicatorDesc>;

class CGuiCache : public IGuiCache, private AScriptCache {
public:
    CGuiCache(const xml_cache_handle& xml, const core::static_interface<ITextureCache>& textures,
        const char* script, bool precache);
    ~CGuiCache() override;

    std::uint32_t UseScript(const char* file) override { return AScriptCache::UseScript(file); }
    bool OffScript(const char* file) override { return AScriptCache::OffScript(file); }
    bool OffScript(std::uint32_t id) override { return AScriptCache::OffScript(id); }
    void OffScripts() override { AScriptCache::OffScripts(); }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }

    const GuiPanelDesc* GetPanel(const char* kind) override;
    const GuiGlyphDesc* GetGlyph(const char* kind) override;
    const GuiButtonDesc* GetButton(const char* kind) override;
    const GuiTrackBarDesc* GetTrackBar(const char* kind) override;
    const GuiProgressBarDesc* GetProgressBar(const char* kind) override;
    const GuiCheckBoxDesc* GetCheckBox(const char* kind) override;
    const GuiIndicatorDesc* GetIndicator(const char* kind) override;

private:
    template <class Desc> using KindMap = std::map<std::string, GuiKindEntry<Desc>>;

    void ReadElements(ScriptId id, const std::string& name, const CXmlFile& document) override;
    void EraseScriptEntries(ScriptId id) override;
    void EraseAllEntries() override;

    // Erases every entry of the map that the script defined last.
    template <class Map> static void PurgeCacheFromScript(Map& map, ScriptId id);
    // The record of the name; logs "Error: invalid <family> kind: <name>!" for a
    // name the map lacks.
    template <class Desc> static Desc* Find(KindMap<Desc>& map, const char* kind, const char* family);
    // What every getter answers: null for no name, the kind, else the kind "0".
    template <class Desc> static Desc* Lookup(KindMap<Desc>& map, const char* kind, const char* family);

    KindMap<GuiPanelDesc> _panels;
    KindMap<GuiGlyphDesc> _glyphs;
    KindMap<GuiButtonDesc> _buttons;
    KindMap<GuiTrackBarDesc> _track_bars;
    KindMap<GuiProgressBarDesc> _progress_bars;
    KindMap<GuiCheckBoxDesc> _check_boxes;
    KindMap<GuiIndicatorDesc> _indicators;
    core::static_interface<ITextureCache> _textures;
};

} // namespace quarn::resources_impl
