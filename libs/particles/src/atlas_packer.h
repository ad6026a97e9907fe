#pragma once

#include "pfx/types.h"
#include "placement.h"

#include <string>
#include <vector>

namespace pfx {

// Lays out image strips in atlases of one size, in shelves, tallest first, one
// pixel apart; a strip larger than an atlas is shrunk to fit, keeping its shape.
class AtlasPacker {
public:
    struct Image {
        std::string file;
        int frames = 1;
        int width = 0; // the whole strip
        int height = 0;
    };

    AtlasPacker(int width, int height);

    // The atlases holding every image, and each image's place (in the order given).
    std::vector<Atlas> Pack(const std::vector<Image>& images, std::vector<Placement>* places) const;

private:
    int _width;
    int _height;
};

} // namespace pfx
