// Sound bytes (WAV or Ogg Vorbis) through the audio layer's decoders: decoded
// whole as samples are, and streamed as music is, with seeks before, inside and
// past the end.
#include "decoder.h"
#include "module_sniff.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int k_block_frames = 4096;
// Frames streamed from one input at most, so a long sound stays quick.
constexpr std::int64_t k_max_frames = 1 << 20;

void Stream(alayer::Decoder& decoder)
{
    std::vector<float> block(static_cast<std::size_t>(k_block_frames) * 2);
    std::int64_t frames = 0;
    for (int got = 1; got > 0 && frames < k_max_frames; frames += got)
        got = decoder.Read(block.data(), k_block_frames);
    const std::int64_t length = decoder.length();
    for (const std::int64_t at :
        { std::int64_t(0), length / 2, length - 1, length, length + 1000, std::int64_t(-1) }) {
        if (decoder.Seek(at))
            decoder.Read(block.data(), k_block_frames);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    alayer::IsTrackerModule(data, size);

    alayer::Pcm pcm;
    alayer::Error error = alayer::Error::ok;
    alayer::DecodeAll(data, size, &pcm, &error);

    alayer::Source source;
    source.data = data;
    source.size = size;
    if (const std::unique_ptr<alayer::Decoder> decoder = alayer::OpenDecoder(source, &error))
        Stream(*decoder);
    return 0;
}
