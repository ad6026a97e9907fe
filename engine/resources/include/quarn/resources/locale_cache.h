#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/ustring.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/bitmap_font.h"
#include "quarn/xml/label_style.h"

#include <cstdint>
#include <string>

namespace quarn {

// One localised text and its layout numbers: the offset moves the drawn text,
// the height is added to the style's letter height; the size is carried along.
struct StringDesc {
    core::ustring text;
    core::vector2f offset;
    core::size2<float> size;
    float height = 0.0f;
};

// Everything language-dependent that labels need: fonts by number, label styles
// by alias and texts by alias, from the Locale elements of one language in the
// locale scripts. Lookups always answer: a missing alias or index is logged and
// answered with the default style, the default text, zero layout numbers or the
// first font. Every reference handed out lives until OffScripts.
class ILocaleCache {
public:
    // Reads the script (its includes first) under a new id; 0 for a null or empty
    // name. A file already in use is read again under a new id.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Forgets every script and what they defined, and the language.
    virtual void OffScripts() = 0;
    // Nothing to do; true.
    virtual bool Precache(const char* file) = 0;
    virtual bool Purge(const char* file) = 0;
    // The language whose Locale elements are read; empty until one is met.
    virtual const std::string& GetLanguage() const = 0;
    // The font at the index (an empty font fills gaps); out of range: logged, font 0.
    virtual const CBitmapFont& GetFont(std::uint32_t index) const = 0;
    // The named style; the default style for an empty alias, logged for an unknown one.
    virtual const LabelStyle& GetStyle(const std::string& alias) const = 0;
    // The named text; the default text for an empty alias, logged for an unknown one.
    virtual const core::ustring& GetString(const std::string& alias) const = 0;
    // The named text's layout numbers; zero ones for an empty alias, logged for an
    // unknown one. Only offset, size and height of the answer are meaningful.
    virtual const StringDesc& GetStringLocalization(const std::string& alias) const = 0;
    virtual const LabelStyle& GetDefaultStyle() const = 0;

    virtual ~ILocaleCache() = default;
};

} // namespace quarn
