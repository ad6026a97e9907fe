#include "quarn/resources/sprite_cache_entry.h"

#include <algorithm>
#include <iterator>

namespace quarn {

void SpriteCacheEntry::Clear()
{
    SpriteDesc fresh;
    std::copy(std::begin(kind.v), std::end(kind.v), std::begin(fresh.v));
    fresh.render_state = kind.render_state;
    kind = std::move(fresh);
    script = 0;
    texture.clear();
    render_mode.clear();
    frame_count = 0;
    frame_time = 0.0f;
    frames_by_count = false;
}

int SpriteCacheEntry::CalcFrames()
{
    if (!frames_by_count)
        return 0;
    kind.frames.clear();
    if (!kind.texture)
        return 0;
    const int count = std::min(frame_count, _s_max_frames);
    if (count <= 0)
        return 0;
    const float width = kind.rect.right - kind.rect.left;
    const float height = kind.rect.bottom - kind.rect.top;
    const auto image_width = static_cast<float>(kind.texture->GetImgWidth());
    kind.frames.reserve(static_cast<std::size_t>(count));
    float x = kind.rect.left;
    float y = kind.rect.top;
    for (int i = 0; i < count; ++i) {
        kind.frames.push_back({ x, y, x + width, y + height, 0.0f, 0.0f, frame_time });
        if (i + 1 == count)
            break;
        // A frame that would pass the picture's right edge starts the next row.
        if (x + 2.0f * width > image_width) {
            x = 0.0f;
            y += height;
        } else {
            x += width;
        }
    }
    return count;
}

} // namespace quarn
