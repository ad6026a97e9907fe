#include "overlay_label.h"

#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"

#include <new>

namespace quarn::engine_impl {

std::shared_ptr<CLabel> MakeOverlayLabel(const LabelStyle& style, const char* format, float x, float y)
{
    try {
        std::shared_ptr<CLabel> label(new CLabel("", style, x, y, 0.0f, 0.0f, 0.0f));
        label->SetFormat(format);
        return label;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ILocaleCache* OverlayLocale()
{
    return engine::rm::locale_cache.available() ? engine::rm::locale_cache.get() : nullptr;
}

} // namespace quarn::engine_impl
