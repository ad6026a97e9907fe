// Movie bytes through the movie decoder: opened, every picture taken as its time
// comes and the sound read, as the engine's movie player does, in bounded time.
#include "vclip/clip.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Rounds of the player's clock, each a tenth of a second of the clip.
constexpr int k_rounds = 600;
constexpr double k_step = 0.1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vclip::Clip clip(data, size);
    std::vector<std::uint32_t> pixels;
    std::vector<float> sound(2 * 4096);
    double seconds = 0.0;
    for (int round = 0; round < k_rounds; ++round) {
        const vclip::State state = clip.state();
        if (state == vclip::State::failed || clip.Finished(seconds))
            break;
        if (state == vclip::State::opening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        pixels.resize(static_cast<std::size_t>(clip.width()) * static_cast<std::size_t>(clip.height()));
        if (clip.PictureDue(seconds))
            clip.TakePicture(seconds, pixels.data(), clip.width());
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (const std::shared_ptr<vclip::Sound> heard = clip.sound())
            heard->Read(sound.data(), 4096);
        seconds += k_step;
    }
    return 0;
}
