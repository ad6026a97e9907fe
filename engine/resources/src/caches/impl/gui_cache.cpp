#include "gui_cache.h"

#include "quarn/kernel/log.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <cstring>
#include <string>
#include <utility>

namespace quarn::resources_impl {

namespace {

// The name of the fallback kind.
const char k_fallback[] = "0";

// Starts an entry as the parsers of every kind do: its "kind", else its place.
void NameKind(const CXmlNode& node, std::string& name, std::uint32_t index)
{
    name = node.GetAttrAsString("kind", "");
    if (name.empty())
        name = std::to_string(index);
}

// Reads every element of one list of the document and files each kind under its name.
template <class Desc, class Parse>
void ReadKinds(const CXmlFile& document, const char* path, ScriptId id,
    std::map<std::string, GuiKindEntry<Desc>>& map, Parse parse)
{
    const CXmlNodeList nodes = document.SelectNodes(path);
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        GuiKindEntry<Desc> entry;
        std::string name;
        if (!parse(nodes[i], name, entry, static_cast<std::uint32_t>(i)))
            continue;
        entry.script = id;
        map[name] = std::move(entry);
    }
}

} // namespace

bool ParseResourceGuiPanel(
    const CXmlNode& node, std::string& name, GuiPanelCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    parsers::ParseGuiPanelDesc(node, entry.desc);
    return true;
}

bool ParseResourceGuiGlyph(
    const CXmlNode& node, std::string& name, GuiGlyphCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    return parsers::ParseGuiGlyphDesc(node, entry.desc);
}

bool ParseResourceGuiButton(
    const CXmlNode& node, std::string& name, GuiButtonCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    return parsers::ParseGuiButtonDesc(node, entry.desc);
}

bool ParseResourceGuiTrackBar(
    const CXmlNode& node, std::string& name, GuiTrackBarCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    return parsers::ParseGuiTrackBarDesc(node, entry.desc);
}

bool ParseResourceGuiProgressBar(
    const CXmlNode& node, std::string& name, GuiProgressBarCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    parsers::ParseGuiProgressBarDesc(node, entry.desc);
    return true;
}

bool ParseResourceGuiCheckBox(
    const CXmlNode& node, std::string& name, GuiCheckBoxCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    return parsers::ParseGuiCheckBoxDesc(node, entry.desc);
}

bool ParseResourceGuiIndicator(
    const CXmlNode& node, std::string& name, GuiIndicatorCacheEntry& entry, std::uint32_t index)
{
    NameKind(node, name, index);
    parsers::ParseGuiIndicatorDesc(node, entry.desc);
    return true;
}

std::unique_ptr<IGuiCache> CreateGuiCache(const xml_cache_handle& xml,
    const core::static_interface<ITextureCache>& textures, const char* script, bool precache)
{
    return std::make_unique<CGuiCache>(xml, textures, script, precache);
}

CGuiCache::CGuiCache(const xml_cache_handle& xml, const core::static_interface<ITextureCache>& textures,
    const char* script, bool precache)
    : AScriptCache(xml, IncludeRule::nested)
    , _textures(textures)
{
    log_cache_line("Gui control types cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CGuiCache::~CGuiCache()
{
    log_cache_line("Gui control types cache destroying...");
}

void CGuiCache::ReadElements(ScriptId id, const std::string&, const CXmlFile& document)
{
    ReadKinds(document, "//ResourceScript/Panels/Panel", id, _panels, &ParseResourceGuiPanel);
    ReadKinds(document, "//ResourceScript/Glyphs/Glyph", id, _glyphs, &ParseResourceGuiGlyph);
    ReadKinds(document, "//ResourceScript/Buttons/Button", id, _buttons, &ParseResourceGuiButton);
    ReadKinds(document, "//ResourceScript/TrackBars/TrackBar", id, _track_bars, &ParseResourceGuiTrackBar);
    ReadKinds(document, "//ResourceScript/ProgressBars/ProgressBar", id, _progress_bars,
        &ParseResourceGuiProgressBar);
    ReadKinds(document, "//ResourceScript/CheckBoxes/CheckBox", id, _check_boxes, &ParseResourceGuiCheckBox);
    ReadKinds(document, "//ResourceScript/Indicators/Indicator", id, _indicators, &ParseResourceGuiIndicator);
}

template <class Map> void CGuiCache::PurgeCacheFromScript(Map& map, ScriptId id)
{
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.script == id)
            it = map.erase(it);
        else
            ++it;
    }
}

void CGuiCache::EraseScriptEntries(ScriptId id)
{
    PurgeCacheFromScript(_panels, id);
    PurgeCacheFromScript(_glyphs, id);
    PurgeCacheFromScript(_buttons, id);
    PurgeCacheFromScript(_track_bars, id);
    PurgeCacheFromScript(_progress_bars, id);
    PurgeCacheFromScript(_check_boxes, id);
    PurgeCacheFromScript(_indicators, id);
}

void CGuiCache::EraseAllEntries()
{
    _panels.clear();
    _glyphs.clear();
    _buttons.clear();
    _track_bars.clear();
    _progress_bars.clear();
    _check_boxes.clear();
    _indicators.clear();
}

template <class Desc> Desc* CGuiCache::Find(KindMap<Desc>& map, const char* kind, const char* family)
{
    const auto found = map.find(kind);
    if (found != map.end())
        return &found->second.desc;
    if (kernel::log.available())
        kernel::log->Error("Error: invalid %s kind: %s!", family, kind);
    return nullptr;
}

template <class Desc> Desc* CGuiCache::Lookup(KindMap<Desc>& map, const char* kind, const char* family)
{
    if (!kind || !*kind)
        return nullptr;
    if (Desc* desc = Find(map, kind, family))
        return desc;
    if (std::strcmp(kind, k_fallback) == 0)
        return nullptr;
    return Lookup(map, k_fallback, family);
}

const GuiPanelDesc* CGuiCache::GetPanel(const char* kind)
{
    GuiPanelDesc* desc = Lookup(_panels, kind, "panel");
    if (desc && !desc->texture_handle && _textures.get())
        desc->texture_handle = _textures->Get(desc->texture.c_str(), 0);
    return desc;
}

const GuiGlyphDesc* CGuiCache::GetGlyph(const char* kind)
{
    return Lookup(_glyphs, kind, "glyph");
}

const GuiButtonDesc* CGuiCache::GetButton(const char* kind)
{
    return Lookup(_buttons, kind, "button");
}

const GuiTrackBarDesc* CGuiCache::GetTrackBar(const char* kind)
{
    return Lookup(_track_bars, kind, "track bar");
}

const GuiProgressBarDesc* CGuiCache::GetProgressBar(const char* kind)
{
    return Lookup(_progress_bars, kind, "progress bar");
}

const GuiCheckBoxDesc* CGuiCache::GetCheckBox(const char* kind)
{
    return Lookup(_check_boxes, kind, "check box");
}

const GuiIndicatorDesc* CGuiCache::GetIndicator(const char* kind)
{
    return Lookup(_indicators, kind, "indicator");
}

} // namespace quarn::resources_impl
