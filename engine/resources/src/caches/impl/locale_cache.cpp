#include "locale_cache.h"

#include "quarn/kernel/log.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

namespace quarn::resources_impl {

std::unique_ptr<ILocaleCache> CreateLocaleCache(const xml_cache_handle& xml,
    const render_state_cache_handle& render_states, const font_cache_handle& fonts, const char* script,
    bool precache, const std::string& language)
{
    return std::make_unique<CLocaleCache>(xml, render_states, fonts, script, precache, language);
}

CLocaleCache::CLocaleCache(const xml_cache_handle& xml, const render_state_cache_handle& render_states,
    const font_cache_handle& fonts, const char* script, bool precache, const std::string& language)
    : AScriptCache(xml, IncludeRule::first_root)
    , _language(language)
    , _render_states(render_states)
    , _font_cache(fonts)
{
    log_cache_line("Locale cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CLocaleCache::~CLocaleCache()
{
    log_cache_line("Locale cache destroying...");
}

void CLocaleCache::ReadElements(ScriptId, const std::string& name, const CXmlFile& document)
{
    const CXmlNodeList locales = document.SelectFirstNode("ResourceScript").SelectNodes("Locale");
    for (std::size_t i = 0; i < locales.GetLength(); ++i) {
        const CXmlNode node = locales[i];
        const std::string language = node.GetAttrAsString("language", "");
        if (language.empty()) {
            if (kernel::log.available())
                kernel::log->Error("Script %s - locale without language encountered.", name.c_str());
            continue;
        }
        if (_language.empty())
            _language = language;
        if (language == _language)
            ParseLocaleNode(node);
    }
}

void CLocaleCache::EraseAllEntries()
{
    _language.clear();
    _fonts.clear();
    _styles.clear();
    _strings.clear();
}

void CLocaleCache::ParseLocaleNode(const CXmlNode& node)
{
    const CXmlNodeList fonts = node.SelectNodes("Fonts/Font");
    for (std::size_t i = 0; i < fonts.GetLength(); ++i) {
        const std::string alias = fonts[i].GetAttrAsString("alias", "");
        const int index = fonts[i].GetAttrAsInt("index", -1);
        if (index == -1)
            continue;
        if (index < 0 || static_cast<std::uint32_t>(index) >= _s_font_index_limit) {
            if (kernel::log.available())
                kernel::log->Error("Error: font %s index %d out of range.", alias.c_str(), index);
            continue;
        }
        if (_font_cache.get())
            Add(static_cast<std::uint32_t>(index), _font_cache->Get(alias.c_str()));
        else
            Add(static_cast<std::uint32_t>(index), CBitmapFont());
    }

    // Every Locale element read replaces the default style and text, with or
    // without its own: the last one read decides.
    LabelStyle default_style;
    const CXmlNodeList defaults = node.SelectNodes("Styles/Default");
    if (defaults.GetLength() > 0)
        default_style = ParseResourceLabelStyle(defaults[0], LabelStyle(), _render_states);
    _default_style = default_style;

    const CXmlNodeList styles = node.SelectNodes("Styles/Style");
    for (std::size_t i = 0; i < styles.GetLength(); ++i) {
        Add(styles[i].GetAttrAsString("alias", ""),
            ParseResourceLabelStyle(styles[i], _default_style, _render_states));
    }

    core::ustring default_text;
    const CXmlNodeList default_texts = node.SelectNodes("Strings/Default");
    if (default_texts.GetLength() > 0)
        default_texts[0].GetValue(default_text);
    _default_text = default_text;

    const CXmlNodeList strings = node.SelectNodes("Strings/String");
    for (std::size_t i = 0; i < strings.GetLength(); ++i) {
        const CXmlNode string = strings[i];
        StringDesc text;
        string.GetValue(text.text);
        text.offset = string.GetAttrAsVectorFloat("offset", core::vector2f {});
        text.size = string.GetAttrAsSizeFloat("size", core::size2<float> {});
        text.height = string.GetAttrAsFloat("height", 0.0f);
        Add(string.GetAttrAsString("alias", ""), text);
    }
}

bool CLocaleCache::Add(std::uint32_t index, const CBitmapFont& font)
{
    if (index >= _s_font_index_limit)
        return false;
    if (index >= _fonts.size())
        _fonts.resize(index + 1);
    if (_fonts[index].GetTexture())
        return false;
    _fonts[index] = font;
    return true;
}

bool CLocaleCache::Add(const std::string& alias, const LabelStyle& style)
{
    return _styles.emplace(alias, style).second;
}

bool CLocaleCache::Add(const std::string& alias, const StringDesc& text)
{
    return _strings.emplace(alias, text).second;
}

const CBitmapFont& CLocaleCache::GetFont(std::uint32_t index) const
{
    if (index < _fonts.size())
        return _fonts[index];
    if (kernel::log.available())
        kernel::log->Error("Error: font id %d not found!", static_cast<int>(index));
    return _fonts.empty() ? _fallback_font : _fonts[0];
}

const LabelStyle& CLocaleCache::GetStyle(const std::string& alias) const
{
    if (alias.empty())
        return _default_style;
    const auto found = _styles.find(alias);
    if (found != _styles.end())
        return found->second;
    if (kernel::log.available())
        kernel::log->Error("Style with alias '%s' not found.", alias.c_str());
    return _default_style;
}

const core::ustring& CLocaleCache::GetString(const std::string& alias) const
{
    if (alias.empty())
        return _default_text;
    const auto found = _strings.find(alias);
    if (found != _strings.end())
        return found->second.text;
    if (kernel::log.available())
        kernel::log->Error("String with alias '%s' not found.", alias.c_str());
    return _default_text;
}

const StringDesc& CLocaleCache::GetStringLocalization(const std::string& alias) const
{
    if (alias.empty())
        return _zero_layout;
    const auto found = _strings.find(alias);
    if (found != _strings.end())
        return found->second;
    if (kernel::log.available())
        kernel::log->Error("String with alias '%s' not found.", alias.c_str());
    return _zero_layout;
}

LabelStyle ParseResourceLabelStyle(
    const CXmlNode& node, const LabelStyle& def, const render_state_cache_handle& render_states)
{
    LabelStyle style = def;
    style.font = static_cast<std::uint32_t>(node.GetAttrAsInt("font", static_cast<int>(def.font)));
    style.height = node.GetAttrAsFloat("height", def.height);
    std::string text;
    // Colours are written AARRGGBB and kept as vertex words; an inherited one is one already.
    if (node.GetAttr("color", text, ""))
        style.color = parsers::ParseColor(text);
    style.z_order = node.GetAttrAsFloat("z_order", def.z_order);
    style.tracking = node.GetAttrAsFloat("tracking", def.tracking);
    style.spacing = node.GetAttrAsFloat("spacing", def.spacing);
    style.h_align = parsers::ParseAlign(node.GetAttrAsString("h_align", ""), def.h_align);
    style.v_align = parsers::ParseAlign(node.GetAttrAsString("v_align", ""), def.v_align);
    style.shadow = node.GetAttrAsBool("shadow", def.shadow);
    if (node.GetAttr("shadow_color", text, ""))
        style.shadow_color = parsers::ParseColor(text);
    style.shadow_offset = node.GetAttrAsVectorFloat("shadow_offset", def.shadow_offset);
    // The render state is never inherited.
    style.render_state = 1;
    if (node.GetAttr("render_state", text, "") && render_states.get())
        style.render_state = render_states->Get(text.c_str());
    return style;
}

} // namespace quarn::resources_impl
