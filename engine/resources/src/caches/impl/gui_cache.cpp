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

// Reads one kind element into name and entry (blank ones) with the kind's
// parser: name is the element's "kind", or its place in its list when it has
// none. False when the element lacks a required part (logged by the parser).
template <class Desc>
bool ParseResourceGuiKind(const CXmlNode& node, std::string& name, GuiKindEntry<Desc>& entry,
    std::uint32_t index, bool (*parse)(const CXmlNode&, Desc&))
{
    name = node.GetAttrAsString("kind", "");
    if (name.empty())
        name = std::to_string(index);
    return parse(node, entry.desc);
}

// Reads every element of one list of the document and files each kind under its name.
template <class Desc>
void ReadKinds(const CXmlFile& document, const char* path, ScriptId id,
    std::map<std::string, GuiKindEntry<Desc>>& map, bool (*parse)(const CXmlNode&, Desc&))
{
    const CXmlNodeList nodes = document.SelectNodes(path);
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        GuiKindEntry<Desc> entry;
        std::string name;
        if (!ParseResourceGuiKind(nodes[i], name, entry, static_cast<std::uint32_t>(i), parse))
            continue;
        entry.script = id;
        map[name] = std::move(entry);
    }
}

// The parsers of the kinds that have no required part, in the shape of the others.
bool ParsePanel(const CXmlNode& node, GuiPanelDesc& desc)
{
    parsers::ParseGuiPanelDesc(node, desc);
    return true;
}

bool ParseProgressBar(const CXmlNode& node, GuiProgressBarDesc& desc)
{
    parsers::ParseGuiProgressBarDesc(node, desc);
    return true;
}

bool ParseIndicator(const CXmlNode& node, GuiIndicatorDesc& desc)
{
    parsers::ParseGuiIndicatorDesc(node, desc);
    return true;
}

} // namespace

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
    ReadKinds(document, "//ResourceScript/Panels/Panel", id, _panels, &ParsePanel);
    ReadKinds(document, "//ResourceScript/Glyphs/Glyph", id, _glyphs, &parsers::ParseGuiGlyphDesc);
    ReadKinds(document, "//ResourceScript/Buttons/Button", id, _buttons, &parsers::ParseGuiButtonDesc);
    ReadKinds(
        document, "//ResourceScript/TrackBars/TrackBar", id, _track_bars, &parsers::ParseGuiTrackBarDesc);
    ReadKinds(document, "//ResourceScript/ProgressBars/ProgressBar", id, _progress_bars, &ParseProgressBar);
    ReadKinds(
        document, "//ResourceScript/CheckBoxes/CheckBox", id, _check_boxes, &parsers::ParseGuiCheckBoxDesc);
    ReadKinds(document, "//ResourceScript/Indicators/Indicator", id, _indicators, &ParseIndicator);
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
