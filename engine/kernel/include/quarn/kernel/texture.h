#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/core/geometry.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/read_data.h"

#include <cstdint>
#include <string>

namespace quarn {

// A counted texture of the graphics system. Its pixels are uploaded to the GPU
// only when it is first drawn or precached. Storage sizes are powers of two for
// images; the picture sits at the storage's top left.
class ITexture : public core::IReferrable {
public:
    virtual ~ITexture() = default;

    // The alias it was named with; empty for none.
    virtual const std::string& GetName() const = 0;
    virtual bool IsGrayed() const = 0;
    // The storage size.
    virtual const core::size2<int>& GetSize() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The picture size inside the storage.
    virtual const core::size2<int>& GetImgSize() const = 0;
    virtual int GetImgWidth() const = 0;
    virtual int GetImgHeight() const = 0;
    // The memory copy's pixel (x, y), rows of storage-width words 0xAARRGGBB;
    // width = height = 0 means the whole storage. Null when the texture has no
    // memory copy, is a target's, is named and the lock is writable, or the
    // rectangle leaves the storage.
    virtual std::uint32_t* Lock(bool read_only, int x, int y, int width, int height) = 0;
    // Ends the lock; a writable lock of an uploaded texture sends the locked rows again.
    virtual void Unlock() = 0;
    // True where a hit test should pass through: outside the picture, without a
    // map, or where the map's bit is set.
    virtual bool IsTransparent(int x, int y) const = 0;
    // Loads it now when it can be loaded and is not.
    virtual void Precache() = 0;
    // Gives the GPU copy back (now) or marks it to be given back after the frame.
    // Only textures that can reload themselves (a reader) are ever discarded.
    virtual void Discard(bool now) = 0;
    virtual bool IsDelayedDiscard() const = 0;
    virtual bool IsLoaded() const = 0;
};

using texture_handle = core::dynamic_interface<ITexture>;

// A texture the graphics system can draw into.
class ITarget : public core::IReferrable {
public:
    virtual ~ITarget() = default;

    // The texture part; its references are the target's.
    virtual texture_handle GetTexture() = 0;
};

using target_handle = core::dynamic_interface<ITarget>;

// Supplies an image file's bytes whenever its texture must be (re)loaded.
class ITextureReader {
public:
    virtual ~ITextureReader() = default;

    // The whole file; null when there is none, empty when it could not be read.
    virtual core::dynamic_interface<IReadData> Read() const = 0;
};

} // namespace quarn
