#include "skyline_clip.h"

#include "art_canvas.h"
#include "clip_writer.h"
#include "synth.h"
#include "title_card_painter.h"

#include <algorithm>
#include <cmath>

namespace quarn::tools {

namespace {

// The painted card is this much wider than a picture.
constexpr int k_card_width = CSkylineClip::width * 3 / 2;
// Pictures of the fade in at the start and the fade out at the end.
constexpr int k_fade = 10;

} // namespace

CSkylineClip::CSkylineClip()
{
    const CArtCanvas canvas(k_card_width, height);
    if (canvas.ok()) {
        CTitleCardPainter(canvas).Paint();
        _card = canvas.ToImage();
    }
}

CImage CSkylineClip::Picture(int n) const
{
    CImage picture(width, height);
    if (_card.empty())
        return picture;
    // An eased pan, so it starts and stops gently; fractional steps are blended.
    const double t = static_cast<double>(n) / (pictures - 1);
    const double offset = t * t * (3.0 - 2.0 * t) * (k_card_width - width);
    const int whole = static_cast<int>(offset);
    const double part = offset - whole;
    const double light = std::clamp(std::min(n, pictures - 1 - n) / static_cast<double>(k_fade), 0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int left = std::min(x + whole, k_card_width - 1);
            const int right = std::min(left + 1, k_card_width - 1);
            const std::uint8_t* a = _card.at(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(y));
            const std::uint8_t* b
                = _card.at(static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(y));
            std::uint8_t* out = picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::lround((a[c] * (1.0 - part) + b[c] * part) * light));
            out[3] = 255;
        }
    return picture;
}

std::vector<float> CSkylineClip::Sound() const
{
    using namespace sound_maker;
    const double seconds = static_cast<double>(pictures) / fps;
    Buffer sound = Silence(seconds);
    // A held A minor chord swelling in and out under the pan.
    for (const int note : { 57, 60, 64, 69 }) {
        LowPass soft;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            const double at = static_cast<double>(i) / rate;
            const double x = Triangle(NoteHz(note) * at) * Gate(at, 1.2, seconds - 2.2, 1.0);
            sound[i] += static_cast<float>(0.2 * soft.Run(static_cast<float>(x), 1200.0));
        }
    }
    // Bells as the towers pass.
    const double bells[][2] = { { 0.5, 76 }, { 1.2, 79 }, { 1.9, 81 }, { 2.6, 84 }, { 3.1, 81 } };
    for (const auto& bell : bells)
        AddBell(sound, bell[0], NoteHz(bell[1]), 0.25, 0.5);
    Normalise(sound, 0.7f);
    Soften(sound, 0.05, 0.3);
    return sound;
}

bool CSkylineClip::Write(const std::string& path, std::string& error) const
{
    if (_card.empty()) {
        error = "the title card could not be painted";
        return false;
    }
    CClipWriter writer(path, width, height, fps, sound_rate, 1);
    const std::vector<float> sound = Sound();
    writer.AddSound(sound.data(), static_cast<int>(sound.size()));
    for (int n = 0; n < pictures && writer.ok(); ++n)
        writer.AddPicture(Picture(n).pixels().data());
    if (!writer.Finish()) {
        error = writer.error();
        return false;
    }
    return true;
}

} // namespace quarn::tools
