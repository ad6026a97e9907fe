#include "sprite_cache.h"

#include "quarn/core/param.h"
#include "quarn/kernel/log.h"
#include "quarn/resources/impl/sprite_cache_factory.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <map>
#include <vector>

namespace quarn::resources_impl {

namespace {

constexpr float k_default_rate = 60.0f;

// The bound polygon "n x1 y1 ... xn yn": n must be non-zero and match the pairs that follow.
std::vector<core::point2<float>> ParseBound(const std::string& text)
{
    std::vector<std::string> tokens;
    const unsigned count = parsers::tokenize(tokens, text, " ,");
    if (count == 0)
        return {};
    const int n = core::param(tokens[0]).as_int();
    if (n == 0 || n != static_cast<int>((count - 1) / 2))
        return {};
    std::vector<core::point2<float>> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 1 + 2 * static_cast<std::size_t>(i);
        points.push_back({ core::param(tokens[at]).as_float(), core::param(tokens[at + 1]).as_float() });
    }
    return points;
}

// A count that content writes as an int; a negative one counts as 0.
std::uint32_t Count(int value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

// One coordinate of the kind's rectangle (frame 0) or of a frame (numbered from 1)
// outside 0..limit: edge is "left", "right", "top" or "bottom", side "width" or "height".
void LogCoordinate(const char* alias, int frame, const char* edge, float value, const char* side, float limit)
{
    if (!kernel::log.available())
        return;
    if (frame == 0)
        kernel::log->Error("Sprite kind '%s': %s coordinate (%f) out of texture %s (%f).", alias, edge,
            static_cast<double>(value), side, static_cast<double>(limit));
    else
        kernel::log->Error("Sprite kind '%s': frame %d %s coordinate (%f) out of texture %s (%f).", alias,
            frame, edge, static_cast<double>(value), side, static_cast<double>(limit));
}

} // namespace

const SpriteDesc CSpriteCache::zero {};

std::unique_ptr<ISpriteCache> CreateSpriteCache(const xml_cache_handle& xml,
    const core::static_interface<IRenderStateCache>& render_states,
    const core::static_interface<ITextureCache>& textures, const char* script, bool precache, float fps)
{
    return std::make_unique<CSpriteCache>(xml, render_states, textures, script, precache, fps);
}

void ParseResourceSpriteDesc(const CXmlNode& node, const std::string& default_texture, std::string& alias,
    SpriteCacheEntry& entry, float fps)
{
    SpriteDesc& kind = entry.kind;
    alias = node.GetAttrAsString("alias", "");
    entry.texture = node.GetAttrAsString("texture", default_texture.c_str());
    kind.rect = node.GetAttrAsRectLtwhFloat("rect", core::rect2<float>::zero);
    entry.render_mode = node.GetAttrAsString("render_mode", "");
    kind.hot_spot = node.GetAttrAsVectorFloat("hot_spot", core::vector2f::zero);

    const auto color = static_cast<std::uint32_t>(node.GetAttrAsInt("color", -1));
    const float z = node.GetAttrAsFloat("zorder", 0.5f);
    for (Vertex& vertex : kind.v) {
        vertex.color = color;
        vertex.z = z;
    }
    kind.flags |= sprite_uniform_color;
    if (node.GetAttrAsBool("h_flip", false))
        kind.flags |= sprite_flip_h;
    if (node.GetAttrAsBool("v_flip", false))
        kind.flags |= sprite_flip_v;

    kind.bound = ParseBound(node.GetAttrAsString("bound", ""));

    kind.ani_mode = parsers::ParseAniMode(node.GetAttrAsString("ani_mode", ""));
    kind.loops = Count(node.GetAttrAsInt("loops", 1));
    kind.start_frame = Count(node.GetAttrAsInt("start_frame", 0));

    const float rate = fps != 0.0f ? fps : k_default_rate;
    float frame_time = 1.0f / rate;
    const float own_fps = node.GetAttrAsFloat("fps", 0.0f);
    if (own_fps != 0.0f)
        frame_time = 1.0f / own_fps;
    const float ticks_per_frame = node.GetAttrAsFloat("ticks_per_frame", 0.0f);
    if (ticks_per_frame != 0.0f)
        frame_time = ticks_per_frame / rate;
    entry.frame_time = frame_time;

    const int frames = node.GetAttrAsInt("frames", 0);
    if (frames >= 1) {
        entry.frame_count = frames;
        if (frames > SpriteCacheEntry::_s_max_frames) {
            if (kernel::log.available())
                kernel::log->Error("Sprite kind '%s': %d frames cut to %d.", alias.c_str(), frames,
                    SpriteCacheEntry::_s_max_frames);
            entry.frame_count = SpriteCacheEntry::_s_max_frames;
        }
        entry.frames_by_count = true;
    }

    const CXmlNodeList children = node.SelectNodes("Frame");
    if (children.GetLength() > 0) {
        entry.frame_count = static_cast<int>(children.GetLength());
        entry.frames_by_count = false;
        kind.frames.clear();
        kind.frames.reserve(children.GetLength());
        for (std::size_t i = 0; i < children.GetLength(); ++i) {
            const CXmlNode child = children[i];
            const core::rect2<float> rect = child.GetAttrAsRectLtwhFloat("rect", core::rect2<float>::zero);
            const core::vector2f offset = child.GetAttrAsVectorFloat("offset", core::vector2f::zero);
            const float ticks = child.GetAttrAsFloat("ticks", rate * frame_time);
            kind.frames.push_back(
                { rect.left, rect.top, rect.right, rect.bottom, offset.x, offset.y, ticks / rate });
        }
    }
}

CSpriteCache::CSpriteCache(const xml_cache_handle& xml,
    const core::static_interface<IRenderStateCache>& render_states,
    const core::static_interface<ITextureCache>& textures, const char* script, bool precache, float fps)
    : AAliasCache(xml, IncludeRule::nested, AliasRule::last_wins, nullptr)
    , _render_states(render_states)
    , _textures(textures)
    , _fps(fps)
{
    log_cache_line("Sprite kind cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CSpriteCache::~CSpriteCache()
{
    log_cache_line("Sprite kind cache destroying...");
}

void CSpriteCache::ReadElements(ScriptId id, const std::string&, const CXmlFile& document)
{
    ReadSprites(id, document.SelectNodes("//ResourceScript/Sprite"), std::string());
    const CXmlNodeList textures = document.SelectNodes("//ResourceScript/Texture");
    for (std::size_t i = 0; i < textures.GetLength(); ++i) {
        const CXmlNode texture = textures[i];
        ReadSprites(id, texture.SelectNodes("Sprite"), texture.GetAttrAsString("alias", ""));
    }
}

void CSpriteCache::ReadSprites(ScriptId id, const CXmlNodeList& nodes, const std::string& default_texture)
{
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        std::string alias;
        SpriteCacheEntry entry;
        ParseResourceSpriteDesc(nodes[i], default_texture, alias, entry, _fps);
        if (alias.empty() || entry.texture.empty())
            continue;
        entry.script = id;
        Define(alias, id, std::move(entry));
    }
}

bool CSpriteCache::ParseElement(const CXmlNode& node, std::string& alias, SpriteCacheEntry& entry)
{
    ParseResourceSpriteDesc(node, std::string(), alias, entry, _fps);
    return !entry.texture.empty();
}

void CSpriteCache::LoadEntry(const std::string&, SpriteCacheEntry& entry)
{
    SpriteDesc& kind = entry.kind;
    kind.texture = _textures.get() ? _textures->Get(entry.texture.c_str(), 0) : texture_handle();
    kind.tex_width = kind.texture ? static_cast<float>(kind.texture->GetWidth()) : 0.0f;
    kind.tex_height = kind.texture ? static_cast<float>(kind.texture->GetHeight()) : 0.0f;
    kind.render_state = _render_states.get() ? _render_states->Get(entry.render_mode.c_str()) : 1u;
    entry.CalcFrames();
}

const SpriteDesc& CSpriteCache::Get(const char* alias)
{
    Item* item = Find(alias);
    if (!item)
        return zero;
    if (!IsEntryLoaded(item->entry)) {
        LoadEntry(alias, item->entry);
        DebugValidateCoords(alias, item->entry.kind);
    }
    return item->entry.kind;
}

void CSpriteCache::AddSpriteCacheEntry(const char* alias, const SpriteCacheEntry& entry)
{
    if (alias)
        Define(alias, entry.script, entry);
}

bool CSpriteCache::PurgeUnused()
{
    // How many loaded kinds use each texture.
    std::map<ITexture*, std::uint32_t> users;
    for (auto& [alias, item] : Entries().items()) {
        (void)alias;
        if (item.entry.kind.texture)
            ++users[item.entry.kind.texture.get()];
    }
    bool dropped = false;
    for (const auto& [texture, count] : users) {
        // The kinds, the texture cache and this test hold it: nobody else does.
        const std::uint32_t references = texture->AddRef();
        texture->Release();
        if (references != count + 2)
            continue;
        for (auto& [alias, item] : Entries().items()) {
            (void)alias;
            if (item.entry.kind.texture.get() == texture)
                item.entry.kind.texture.reset();
        }
        dropped = true;
    }
    return dropped;
}

bool CSpriteCache::DebugValidateCoords(const char* alias, const SpriteDesc& kind)
{
    if (!kind.texture)
        return true;
    const auto width = static_cast<float>(kind.texture->GetImgWidth());
    const auto height = static_cast<float>(kind.texture->GetImgHeight());
    bool valid = true;
    auto check = [&](int frame, float left, float top, float right, float bottom) {
        const struct {
            const char* edge;
            float value;
            const char* side;
            float limit;
        } coordinates[] = { { "left", left, "width", width }, { "right", right, "width", width },
            { "top", top, "height", height }, { "bottom", bottom, "height", height } };
        for (const auto& c : coordinates) {
            if (c.value >= 0.0f && c.value <= c.limit)
                continue;
            LogCoordinate(alias, frame, c.edge, c.value, c.side, c.limit);
            valid = false;
        }
    };
    check(0, kind.rect.left, kind.rect.top, kind.rect.right, kind.rect.bottom);
    int number = 0;
    for (const SpriteDesc::Frame& frame : kind.frames)
        check(++number, frame.left, frame.top, frame.right, frame.bottom);
    return valid;
}

} // namespace quarn::resources_impl
