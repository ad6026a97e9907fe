#pragma once

#include "image.h"

#include <string>
#include <vector>

namespace quarn::tools {

// The engine demonstration's clip: the title card's sunset skyline panned slowly
// from left to right, faded in from black and out again, over a soft chord with
// bells.
class CSkylineClip {
public:
    static constexpr int width = 480;
    static constexpr int height = 270;
    static constexpr int fps = 25;
    static constexpr int pictures = 100;
    static constexpr int sound_rate = 44100;

    CSkylineClip();

    // Picture n of the clip (0 <= n < pictures), RGBA rows.
    CImage Picture(int n) const;
    // The whole sound, mono, as long as the pictures.
    std::vector<float> Sound() const;

    // Writes the clip as WebM; false with the reason in error.
    bool Write(const std::string& path, std::string& error) const;

private:
    // The card painted wider than a picture, so the pictures can pan across it.
    CImage _card;
};

} // namespace quarn::tools
