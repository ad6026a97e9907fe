#pragma once

#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/locale_cache.h"

#include <map>
#include <string>
#include <vector>

namespace quarn::resources_impl {

class CLocaleCache : public ILocaleCache, private AScriptCache {
public:
    CLocaleCache(const xml_cache_handle& xml, const render_state_cache_handle& render_states,
        const font_cache_handle& fonts, const char* script, bool precache, const std::string& language);
    ~CLocaleCache() override;

    std::uint32_t UseScript(const char* file) override { return AScriptCache::UseScript(file); }
    void OffScripts() override { AScriptCache::OffScripts(); }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    const std::string& GetLanguage() const override { return _language; }
    const CBitmapFont& GetFont(std::uint32_t index) const override;
    const LabelStyle& GetStyle(const std::string& alias) const override;
    const core::ustring& GetString(const std::string& alias) const override;
    const StringDesc& GetStringLocalization(const std::string& alias) const override;
    const LabelStyle& GetDefaultStyle() const override { return _default_style; }

    // Each stores only what is new: a font index without a texture yet, an alias
    // not defined before. Answers whether it stored.
    bool Add(std::uint32_t index, const CBitmapFont& font);
    bool Add(const std::string& alias, const LabelStyle& style);
    bool Add(const std::string& alias, const StringDesc& text);

    // Font indexes from this one up are refused: content cannot make the font
    // table allocate without bound.
    static constexpr std::uint32_t _s_font_index_limit = 1024;

private:
    // The Locale children of the document's root, includes already read: the
    // first language met becomes the cache's language; elements of it are read.
    void ReadElements(ScriptId id, const std::string& name, const CXmlFile& document) override;
    // Entries do not remember their script; only OffScripts drops them.
    void EraseScriptEntries(ScriptId) override { }
    void EraseAllEntries() override;
    void ParseLocaleNode(const CXmlNode& node);

    std::string _language;
    CBitmapFont _fallback_font;
    StringDesc _zero_layout;
    core::ustring _default_text;
    LabelStyle _default_style;
    std::vector<CBitmapFont> _fonts;
    std::map<std::string, LabelStyle> _styles;
    std::map<std::string, StringDesc> _strings;
    render_state_cache_handle _render_states;
    font_cache_handle _font_cache;
};

// A style element's attributes over def: each absent attribute keeps def's value,
// except the render state, which is 1 unless the element names one.
LabelStyle ParseResourceLabelStyle(
    const CXmlNode& node, const LabelStyle& def, const render_state_cache_handle& render_states);

} // namespace quarn::resources_impl
