#pragma once

#include "fake_texture.h"
#include "quarn/resources/bitmap_font.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/render_state_cache.h"
#include "quarn/resources/texture_cache.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn::test {

// Textures a test gives by alias, each one held by the cache too. Every Get is
// recorded as the name, with "|flags" when flags are given.
class FakeTextureCache : public ITextureCache {
public:
    std::map<std::string, texture_handle> textures;
    std::vector<std::string> requests;

    // How many requests named the texture (with any flags).
    long Count(const std::string& name) const
    {
        long n = 0;
        for (const std::string& r : requests)
            n += (r == name || r.rfind(name + "|", 0) == 0) ? 1 : 0;
        return n;
    }

    void AddTextureCacheEntry(const char*, const char*) override { }
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    std::uint32_t PurgeUnused() override { return 0; }
    std::uint32_t DiscardAll(bool) override { return 0; }
    std::uint32_t DiscardDelayed() override { return 0; }
    texture_handle Get(const char* name, int flags) override
    {
        requests.push_back(std::string(name ? name : "") + (flags != 0 ? "|" + std::to_string(flags) : ""));
        const auto found = textures.find(name ? name : "");
        return found == textures.end() ? texture_handle() : found->second;
    }
    texture_handle GetGrayed(const texture_handle&) override { return {}; }
    bool Remember(const texture_handle&) override { return false; }
    bool Forget(const texture_handle&) override { return false; }
    void DebugLogState(DebugLogType) override { }
    bool OffScript(std::uint32_t) override { return false; }
};

// Render-state ids by alias; 1 for the empty alias and aliases it does not know. Every Get
// is recorded.
class FakeRenderStateCache : public IRenderStateCache {
public:
    std::map<std::string, std::uint32_t> ids;
    std::vector<std::string> requests;

    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    std::uint32_t Get(const char* alias) override
    {
        requests.push_back(alias ? alias : "");
        const auto found = ids.find(alias ? alias : "");
        return found == ids.end() ? 1u : found->second;
    }
};

// A font of the printable ASCII letters, each a box `width` texels wide and 10
// high at the texture's top left.
inline CBitmapFont BoxFont(const texture_handle& texture, float width = 5.0f)
{
    CBitmapFont font;
    LetterDesc letter;
    letter.right = width;
    letter.bottom = 10.0f;
    for (std::uint32_t code = 32; code < 127; ++code)
        font.SetLetter(code, letter);
    font.SetTexture(texture);
    return font;
}

// The locale as labels see it: fonts by index (past the end: the first), styles
// and strings by alias. An unknown alias answers the default style, default_text
// and an empty layout.
class FakeLocaleCache : public ILocaleCache {
public:
    std::vector<CBitmapFont> fonts;
    std::map<std::string, LabelStyle> styles;
    std::map<std::string, StringDesc> strings;
    core::ustring default_text = "???";

    void AddString(
        const std::string& alias, const std::string& text, float height = 0.0f, core::vector2f offset = {})
    {
        StringDesc desc;
        desc.text = text;
        desc.height = height;
        desc.offset = offset;
        strings[alias] = desc;
    }

    std::uint32_t UseScript(const char*) override { return 0; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    const std::string& GetLanguage() const override { return _language; }
    const CBitmapFont& GetFont(std::uint32_t index) const override
    {
        return index < fonts.size() ? fonts[index] : fonts.at(0);
    }
    const LabelStyle& GetStyle(const std::string& alias) const override
    {
        const auto found = styles.find(alias);
        return found == styles.end() ? _default_style : found->second;
    }
    const core::ustring& GetString(const std::string& alias) const override
    {
        const auto found = strings.find(alias);
        return found == strings.end() ? default_text : found->second.text;
    }
    const StringDesc& GetStringLocalization(const std::string& alias) const override
    {
        const auto found = strings.find(alias);
        return found == strings.end() ? _zero : found->second;
    }
    const LabelStyle& GetDefaultStyle() const override { return _default_style; }

private:
    std::string _language = "en";
    LabelStyle _default_style;
    StringDesc _zero;
};

} // namespace quarn::test
