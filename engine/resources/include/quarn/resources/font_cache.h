#pragma once

#include "quarn/registry/rm.h"
#include "quarn/resources/bitmap_font.h"

#include <cstdint>

namespace quarn {

// Bitmap fonts by alias. A font script lists each font by alias and font file;
// a font file is read when one of its fonts is first asked for, and the font's
// texture is fetched from the texture cache then or when the fonts are precached.
// A repeated alias keeps its first definition.
class IFontCache {
public:
    // Reads the script's Font elements under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and its fonts; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    virtual bool OffScript(std::uint32_t id) = 0;
    virtual void OffScripts() = 0;
    // Fetches the textures of the script's fonts (null: of every font); letters are
    // not read. False when the name is not in use.
    virtual bool Precache(const char* file) = 0;
    // Nothing to do; true.
    virtual bool Purge(const char* file) = 0;
    // The font of the alias, its file read and texture fetched when they were not;
    // an empty font for a null, empty or unknown alias. The reference lives until
    // the font's script is dropped.
    virtual const CBitmapFont& Get(const char* alias) = 0;

    virtual ~IFontCache() = default;
};

} // namespace quarn
