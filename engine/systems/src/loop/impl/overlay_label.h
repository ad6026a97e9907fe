#pragma once

#include <memory>

namespace quarn {
class CLabel;
class ILocaleCache;
struct LabelStyle;
} // namespace quarn

namespace quarn::engine_impl {

// A label of the loop's overlay showing a literal format, or null when memory is
// exhausted: the overlay then goes without it.
std::shared_ptr<CLabel> MakeOverlayLabel(const LabelStyle& style, const char* format, float x, float y);

// The locale cache the overlay takes its styles from; null while there is none.
ILocaleCache* OverlayLocale();

} // namespace quarn::engine_impl
