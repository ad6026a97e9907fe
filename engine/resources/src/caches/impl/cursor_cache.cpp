#include "cursor_cache.h"

#include "quarn/kernel/log.h"
#include "quarn/resources/impl/cursor_cache_factory.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"

#include <vector>

namespace quarn::resources_impl {

namespace {

struct Word {
    const char* text;
    int value;
};

constexpr Word k_sprite_modes[] = { { "TAILED", cursor_sprite_tailed }, { "ANIMATE", cursor_sprite_animate },
    { "ANIMATEIDLE", cursor_sprite_animate_idle } };
constexpr Word k_emitter_modes[]
    = { { "ONTOP", cursor_emitter_on_top }, { "MOVEASWHOLE", cursor_emitter_move_as_whole } };
constexpr Word k_systems[] = { { "NONE", cursor_system_none }, { "ARROW", cursor_system_arrow },
    { "HELP", cursor_system_help }, { "IBEAM", cursor_system_ibeam }, { "WAIT", cursor_system_wait },
    { "HAND", cursor_system_hand }, { "CROSS", cursor_system_cross } };

template <std::size_t N> int ParseFlags(const std::string& text, const Word (&words)[N])
{
    std::vector<std::string> tokens;
    parsers::tokenize(tokens, text, " \t\r\n,|");
    int flags = 0;
    for (const std::string& token : tokens) {
        for (const Word& word : words) {
            if (token == word.text)
                flags |= word.value;
        }
    }
    return flags;
}

CursorDesc MakeZero()
{
    CursorDesc desc;
    desc.system = cursor_system_arrow;
    return desc;
}

} // namespace

const CursorDesc CCursorCache::zero = MakeZero();

int ParseCursorSpriteMode(const std::string& text)
{
    return ParseFlags(text, k_sprite_modes);
}

int ParseCursorEmitterMode(const std::string& text)
{
    return ParseFlags(text, k_emitter_modes);
}

int ParseCursorSystem(const std::string& text)
{
    for (const Word& word : k_systems) {
        if (text == word.text)
            return word.value;
    }
    return cursor_system_none;
}

std::unique_ptr<ICursorCache> CreateCursorCache(
    const xml_cache_handle& xml, const char* script, bool precache)
{
    return std::make_unique<CCursorCache>(xml, script, precache);
}

CCursorCache::CCursorCache(const xml_cache_handle& xml, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::none, AliasRule::last_wins, "//ResourceScript/Cursor")
{
    log_cache_line("Cursor cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CCursorCache::~CCursorCache()
{
    log_cache_line("Cursor cache destroying...");
}

bool CCursorCache::ParseElement(const CXmlNode& node, std::string& alias, CursorDesc& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.sprite = node.GetAttrAsString("sprite", "");
    entry.sprite_size = node.GetAttrAsSizeFloat("sprite_size", {});
    entry.sprite_mode = ParseCursorSpriteMode(node.GetAttrAsString("sprite_mode", ""));
    entry.ani_pause = node.GetAttrAsFloat("ani_pause", 0.0f);
    entry.emitter = node.GetAttrAsString("emitter", "");
    entry.emitter_mode = ParseCursorEmitterMode(node.GetAttrAsString("emitter_mode", ""));
    entry.emitter_offset = node.GetAttrAsVectorFloat("emitter_offset", {});
    entry.system = ParseCursorSystem(node.GetAttrAsString("system", ""));
    return true;
}

bool CCursorCache::Precache(const char*)
{
    if (kernel::log.available())
        kernel::log->Debug("CCursorCache::Precache() not implemented yet.");
    return true;
}

std::uint32_t CCursorCache::PurgeUnused()
{
    if (kernel::log.available())
        kernel::log->Debug("CCursorCache::PurgeUnused() not implemented yet.");
    return 0;
}

const CursorDesc& CCursorCache::Get(const char* alias)
{
    const Item* item = Find(alias);
    return item ? item->entry : zero;
}

} // namespace quarn::resources_impl
