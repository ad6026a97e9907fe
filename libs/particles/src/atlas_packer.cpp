#include "atlas_packer.h"

#include <algorithm>
#include <numeric>

namespace pfx {

namespace {

constexpr int gap = 1;

} // namespace

AtlasPacker::AtlasPacker(int width, int height)
    : _width(width)
    , _height(height)
{
}

std::vector<Atlas> AtlasPacker::Pack(const std::vector<Image>& images, std::vector<Placement>* places) const
{
    places->assign(images.size(), Placement());
    std::vector<std::size_t> order(images.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (images[a].height != images[b].height)
            return images[a].height > images[b].height;
        return images[a].width > images[b].width;
    });

    std::vector<Atlas> atlases;
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (std::size_t index : order) {
        const Image& image = images[index];
        int width = image.width;
        int height = image.height;
        if (width > _width || height > _height) {
            const double fit
                = std::min(static_cast<double>(_width) / width, static_cast<double>(_height) / height);
            width = std::max(1, static_cast<int>(width * fit));
            height = std::max(1, static_cast<int>(height * fit));
        }
        if (!atlases.empty() && x + width > _width) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        if (atlases.empty() || y + height > _height) {
            atlases.push_back({ _width, _height, {} });
            x = 0;
            y = 0;
            shelf = 0;
        }
        AtlasImage placed;
        placed.file = image.file;
        placed.frames = image.frames;
        placed.x = x;
        placed.y = y;
        placed.width = width;
        placed.height = height;
        placed.left = static_cast<float>(x) / _width;
        placed.top = static_cast<float>(y) / _height;
        placed.right = static_cast<float>(x + width) / _width;
        placed.bottom = static_cast<float>(y + height) / _height;
        atlases.back().images.push_back(placed);
        (*places)[index]
            = { static_cast<int>(atlases.size()) - 1, placed.left, placed.top, placed.right, placed.bottom };
        x += width + gap;
        shelf = std::max(shelf, height);
    }
    return atlases;
}

} // namespace pfx
