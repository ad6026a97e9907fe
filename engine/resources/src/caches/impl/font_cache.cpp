#include "font_cache.h"

#include "quarn/kernel/log.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

namespace quarn::resources_impl {

namespace {

// What Get answers when it has no font to give.
const CBitmapFont& EmptyFont()
{
    static const CBitmapFont empty;
    return empty;
}

// The code point of a Letter: "ascii", or the first byte of "char" taken as a
// signed 8-bit number when "ascii" is 0 (so "char" serves ASCII letters only).
std::uint32_t LetterCode(const CXmlNode& letter)
{
    int code = letter.GetAttrAsInt("ascii", 0);
    if (code == 0) {
        const std::string text = letter.GetAttrAsString("char", " ");
        code = text.empty() ? 0 : static_cast<signed char>(text[0]);
    }
    return static_cast<std::uint32_t>(code);
}

} // namespace

std::unique_ptr<IFontCache> CreateFontCache(
    const xml_cache_handle& xml, const texture_cache_handle& textures, const char* script, bool precache)
{
    return std::make_unique<CFontCache>(xml, textures, script, precache);
}

CFontCache::CFontCache(
    const xml_cache_handle& xml, const texture_cache_handle& textures, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::none, AliasRule::first_wins, "//ResourceScript/Font")
    , _textures(textures)
{
    log_cache_line("Font cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CFontCache::~CFontCache()
{
    log_cache_line("Font cache destroying...");
}

bool CFontCache::ParseElement(const CXmlNode& node, std::string& alias, FontCacheEntry& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.file = node.GetAttrAsString("file", "");
    return true;
}

void CFontCache::LoadEntry(const std::string&, FontCacheEntry& entry)
{
    // Before its file is read a font has no texture alias to fetch.
    if (!_textures.get() || entry.texture.empty())
        return;
    entry.font.SetTexture(_textures->Get(entry.texture.c_str(), 0));
}

const CBitmapFont& CFontCache::Get(const char* alias)
{
    Item* item = Find(alias);
    if (!item)
        return EmptyFont();
    if (item->entry.font.HasNoLetters()) {
        // A copy: the entry's own file name is not to be read while entries are filled.
        const std::string file = item->entry.file;
        ReadFontFile(file);
    }
    if (!IsEntryLoaded(item->entry))
        LoadEntry(alias, item->entry);
    return item->entry.font;
}

void CFontCache::ReadFontFile(const std::string& file)
{
    // Font files are read directly, not kept by the XML cache.
    CXmlFile document;
    if (!document.Load(file.c_str()))
        return;
    const CXmlNodeList fonts = document.SelectNodes("//ResourceScript/Font");
    for (std::size_t i = 0; i < fonts.GetLength(); ++i) {
        const std::string alias = fonts[i].GetAttrAsString("alias", "");
        if (Item* item = Find(alias.c_str()))
            ParseResourceFont(fonts[i], item->entry);
    }
}

void ParseResourceFont(const CXmlNode& node, FontCacheEntry& entry)
{
    const std::string alias = node.GetAttrAsString("alias", "");
    entry.texture = node.GetAttrAsString("texture", "");
    if (entry.texture.empty()) {
        if (kernel::log.available())
            kernel::log->Error("Error: font %s texture not defined.", alias.c_str());
        return;
    }
    CBitmapFont& font = entry.font;
    font.SetTracking(node.GetAttrAsFloat("tracking", 1.0f));
    font.SetSpacing(node.GetAttrAsFloat("spacing", 0.0f));

    // Letters of a line lie side by side: each ends one column before the next
    // begins, the last one at the line's x_right.
    const CXmlNodeList lines = node.SelectNodes("Line");
    for (std::size_t l = 0; l < lines.GetLength(); ++l) {
        const CXmlNode& line = lines[l];
        const float top = static_cast<float>(line.GetAttrAsInt("y_top", 0));
        const float bottom = static_cast<float>(line.GetAttrAsInt("y_bottom", 0));
        const float right = static_cast<float>(line.GetAttrAsInt("x_right", 0));
        bool pending = false;
        std::uint32_t pending_code = 0;
        LetterDesc letter;
        const CXmlNodeList letters = line.SelectNodes("Letter");
        for (std::size_t i = 0; i < letters.GetLength(); ++i) {
            const std::uint32_t code = LetterCode(letters[i]);
            const float x = static_cast<float>(letters[i].GetAttrAsInt("pos_x", 0));
            if (pending && pending_code != 0) {
                letter.right = x - 1.0f;
                font.SetLetter(pending_code, letter);
            }
            pending = true;
            pending_code = code;
            letter.left = x;
            letter.top = top;
            letter.right = x;
            letter.bottom = bottom;
        }
        if (pending && pending_code != 0) {
            letter.right = right;
            font.SetLetter(pending_code, letter);
        }
    }

    const int unknown = node.GetAttrAsInt("unknown_letter", 0);
    if (unknown != 0) {
        const LetterDesc copy = font.GetLetter(static_cast<std::uint32_t>(unknown));
        font.SetUnknownLetter(copy);
    } else if (kernel::log.available()) {
        kernel::log->Warning("Warning: font %s unknown symbol not defined.", alias.c_str());
    }
}

} // namespace quarn::resources_impl
