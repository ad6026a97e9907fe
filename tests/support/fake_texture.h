#pragma once

#include "quarn/core/referrable.h"
#include "quarn/kernel/texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// A texture with a memory copy (words 0xAARRGGBB, all transparent at first) and
// nothing on the GPU. It counts its locks, precaches and discards, and may carry
// a transparency map.
class FakeTexture : public ITexture, public core::referrable {
public:
    // Storage as large as the picture.
    FakeTexture(int width, int height, std::string name = "")
        : _name(std::move(name))
        , _img { width, height }
        , _size { width, height }
        , pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)
    {
    }
    // Storage raised to powers of two, as the graphics system makes it for a picture.
    FakeTexture(std::string name, int width, int height)
        : _name(std::move(name))
        , _img { width, height }
        , _size { PowerOfTwo(width), PowerOfTwo(height) }
        , pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)
    {
    }

    // Gives the texture a map in which the picture pixel (x, y) is transparent where
    // transparent(x, y) is true.
    template <class Predicate> void SetMap(Predicate transparent)
    {
        _map.assign(static_cast<std::size_t>(_img.width * _img.height), false);
        for (int y = 0; y < _img.height; ++y)
            for (int x = 0; x < _img.width; ++x)
                _map[static_cast<std::size_t>(y * _img.width + x)] = transparent(x, y);
    }

    // Sets the alpha of one pixel (white).
    void SetAlpha(int x, int y, std::uint32_t alpha)
    {
        pixels[static_cast<std::size_t>(y * _img.width + x)] = (alpha << 24) | 0x00FFFFFFu;
    }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::string& GetName() const override { return _name; }
    bool IsGrayed() const override { return false; }
    const core::size2<int>& GetSize() const override { return _size; }
    int GetWidth() const override { return _size.width; }
    int GetHeight() const override { return _size.height; }
    const core::size2<int>& GetImgSize() const override { return _img; }
    int GetImgWidth() const override { return _img.width; }
    int GetImgHeight() const override { return _img.height; }
    std::uint32_t* Lock(bool, int, int, int, int) override
    {
        if (lock_fails)
            return nullptr;
        ++locks;
        return pixels.data();
    }
    void Unlock() override { ++unlocks; }
    bool IsTransparent(int x, int y) const override
    {
        if (_map.empty() || x < 0 || y < 0 || x >= _img.width || y >= _img.height)
            return true;
        return _map[static_cast<std::size_t>(y * _img.width + x)];
    }
    void Precache() override { ++precaches; }
    void Discard(bool) override { ++discards; }
    bool IsDelayedDiscard() const override { return false; }
    bool IsLoaded() const override { return true; }

    bool lock_fails = false;
    int locks = 0;
    int unlocks = 0;
    int precaches = 0;
    int discards = 0;

private:
    static int PowerOfTwo(int value)
    {
        int p = 1;
        while (p < value)
            p *= 2;
        return p;
    }

    std::string _name;
    core::size2<int> _img;
    core::size2<int> _size;
    std::vector<bool> _map;

public:
    std::vector<std::uint32_t> pixels;
};

} // namespace quarn::test
