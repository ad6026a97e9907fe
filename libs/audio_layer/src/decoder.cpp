#include "decoder.h"

#include "pcm_decoder.h"
#include "vorbis_decoder.h"

#include <SDL.h>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace alayer {

namespace {

enum class Format { unknown, wav, ogg };

Format Sniff(const unsigned char* head, std::size_t size)
{
    if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return Format::wav;
    if (size >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return Format::ogg;
    return Format::unknown;
}

bool SniffFile(const std::string& path, Format* format)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char head[12] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    *format = Sniff(head, got);
    return true;
}

// Loads a whole WAV at its own rate, keeping mono as mono and folding anything
// wider to stereo: 16-bit mono or stereo as its words, anything else converted to
// floats. Takes ownership of rw.
bool LoadWav(SDL_RWops* rw, Pcm* pcm, Error* error)
{
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buffer, &length)) {
        *error = Error::format;
        return false;
    }
    const int channels = wav_format.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
        AUDIO_F32SYS, channels, wav_format.freq);
    if (built < 0 || wav_format.freq <= 0 || wav_format.freq > max_sample_rate || wav_format.channels == 0
        || !buffer || length == 0) {
        SDL_FreeWAV(buffer);
        *error = Error::format;
        return false;
    }
    if (wav_format.format == AUDIO_S16SYS && wav_format.channels == channels) {
        const std::size_t count = length / sizeof(std::int16_t) / static_cast<std::size_t>(channels)
            * static_cast<std::size_t>(channels);
        if (count == 0 || count > max_decoded_samples) {
            SDL_FreeWAV(buffer);
            *error = count == 0 ? Error::format : Error::memory;
            return false;
        }
        pcm->words.resize(count);
        std::memcpy(pcm->words.data(), buffer, count * sizeof(std::int16_t));
        SDL_FreeWAV(buffer);
        pcm->samples.clear();
        pcm->rate = wav_format.freq;
        pcm->channels = channels;
        pcm->frames = static_cast<std::uint32_t>(count / static_cast<std::size_t>(channels));
        return true;
    }
    const std::size_t multiplier = built ? static_cast<std::size_t>(cvt.len_mult) : 1;
    const std::size_t work_size = static_cast<std::size_t>(length) * multiplier;
    if (work_size / sizeof(float) > max_decoded_samples || length > static_cast<Uint32>(INT_MAX)) {
        SDL_FreeWAV(buffer);
        *error = Error::memory;
        return false;
    }
    // The floats the conversion ends with, written as bytes. Left uninitialised:
    // every byte read back is written first, and clearing a long sound's block
    // was half of its load.
    const std::unique_ptr<float[]> work(new float[work_size / sizeof(float) + 1]);
    auto* work_bytes = reinterpret_cast<Uint8*>(work.get());
    std::memcpy(work_bytes, buffer, length);
    SDL_FreeWAV(buffer);

    std::size_t bytes = length;
    if (built) {
        cvt.buf = work_bytes;
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            *error = Error::format;
            return false;
        }
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    const std::size_t frames = bytes / (sizeof(float) * static_cast<std::size_t>(channels));
    if (frames == 0) {
        *error = Error::format;
        return false;
    }
    pcm->samples.assign(work.get(), work.get() + frames * static_cast<std::size_t>(channels));
    pcm->rate = wav_format.freq;
    pcm->channels = channels;
    pcm->frames = static_cast<std::uint32_t>(frames);
    return true;
}

std::uint32_t ReadLe32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

// SDL reads a chunk into a block of the length its header states before it reads
// the chunk, so a file of a few bytes could claim gigabytes. The chunks are walked
// here: a copy is given in which the first chunk longer than what follows it is cut
// to that, which SDL then takes as any cut file; empty when every length holds.
std::vector<unsigned char> CutOverlongChunk(const unsigned char* data, std::size_t size)
{
    std::size_t at = 12; // after "RIFF", its length and "WAVE"
    while (size - at >= 8) {
        const std::size_t left = size - at - 8;
        const std::uint32_t length = ReadLe32(data + at + 4);
        if (length > left) {
            std::vector<unsigned char> cut(data, data + size);
            const auto held = static_cast<std::uint32_t>(left);
            for (int i = 0; i < 4; ++i)
                cut[at + 4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(held >> (8 * i));
            return cut;
        }
        // Chunks are padded to an even length.
        const std::size_t next = std::size_t(length) + (length & 1u);
        if (next >= left)
            break;
        at += 8 + next;
    }
    return {};
}

// A whole WAV held in memory, decoded by LoadWav once its chunk lengths hold.
bool LoadWavMemory(const void* data, std::size_t size, Pcm* pcm, Error* error)
{
    if (size > static_cast<std::size_t>(INT_MAX)) {
        *error = Error::memory;
        return false;
    }
    const std::vector<unsigned char> cut = CutOverlongChunk(static_cast<const unsigned char*>(data), size);
    SDL_RWops* rw = SDL_RWFromConstMem(cut.empty() ? data : cut.data(), static_cast<int>(size));
    if (!rw) {
        *error = Error::memory;
        return false;
    }
    return LoadWav(rw, pcm, error);
}

// A WAV file read whole, then decoded as one held in memory.
bool LoadWavFile(const std::string& path, Pcm* pcm, Error* error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = Error::file;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        if (bytes.size() + got > static_cast<std::size_t>(INT_MAX)) {
            std::fclose(file);
            *error = Error::memory;
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    if (!read) {
        *error = Error::file;
        return false;
    }
    return LoadWavMemory(bytes.data(), bytes.size(), pcm, error);
}

} // namespace

std::unique_ptr<Decoder> OpenDecoder(const Source& source, Error* error)
{
    Format format = Format::unknown;
    if (source.data) {
        format = Sniff(static_cast<const unsigned char*>(source.data), source.size);
    } else if (!SniffFile(source.path, &format)) {
        *error = Error::file;
        return nullptr;
    }

    if (format == Format::ogg) {
        auto decoder = std::make_unique<VorbisDecoder>();
        const bool opened = source.data ? decoder->OpenMemory(source.data, source.size, error)
                                        : decoder->OpenFile(source.path, error);
        if (!opened)
            return nullptr;
        return decoder;
    }
    if (format == Format::wav) {
        Pcm pcm;
        const bool loaded = source.data ? LoadWavMemory(source.data, source.size, &pcm, error)
                                        : LoadWavFile(source.path, &pcm, error);
        if (!loaded)
            return nullptr;
        return std::make_unique<PcmDecoder>(std::move(pcm));
    }
    *error = Error::format;
    return nullptr;
}

bool DecodeAll(const void* data, std::size_t size, Pcm* pcm, Error* error)
{
    const Format format = Sniff(static_cast<const unsigned char*>(data), size);
    if (format == Format::wav)
        return LoadWavMemory(data, size, pcm, error);
    if (format != Format::ogg) {
        *error = Error::format;
        return false;
    }

    VorbisDecoder decoder;
    if (!decoder.OpenMemory(data, size, error))
        return false;
    const int channels = decoder.channels();
    constexpr int chunk = 4096;
    std::vector<float> samples;
    if (decoder.length() > 0 && static_cast<std::size_t>(decoder.length()) * channels <= max_decoded_samples)
        samples.reserve(static_cast<std::size_t>(decoder.length()) * channels);
    std::size_t used = 0;
    for (;;) {
        if (used + static_cast<std::size_t>(chunk) * channels > max_decoded_samples) {
            *error = Error::memory;
            return false;
        }
        samples.resize(used + static_cast<std::size_t>(chunk) * channels);
        const int got = decoder.Read(samples.data() + used, chunk);
        used += static_cast<std::size_t>(got) * channels;
        if (got == 0)
            break;
    }
    samples.resize(used);
    if (used == 0) {
        *error = Error::format;
        return false;
    }
    pcm->samples = std::move(samples);
    pcm->rate = decoder.rate();
    pcm->channels = channels;
    pcm->frames = static_cast<std::uint32_t>(used / channels);
    return true;
}

} // namespace alayer
