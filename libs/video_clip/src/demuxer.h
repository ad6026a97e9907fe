#pragma once

#include "picture_queue.h"
#include "vclip/sound.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;
struct SwrContext;

namespace vclip {

class FfmpegLibrary;

// The FFmpeg side of a clip, run on the clip's thread: a demuxer over bytes in
// memory (only the containers and codecs the clip names, nothing else opened),
// the picture decoder scaling into the picture queue's slots and the sound
// decoder converting into the sound's ring.
class Demuxer {
public:
    // stop: set by the owner to end any call early.
    explicit Demuxer(const std::atomic<bool>& stop);
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    // Reads the head and opens the decoders; false with the reason in error.
    bool Open(const std::uint8_t* data, std::size_t size, std::string* error);
    int width() const { return _width; }
    int height() const { return _height; }
    // 0 without sound.
    int sound_rate() const { return _sound_rate; }
    int sound_channels() const { return _sound_channels; }

    // Handles the next packet; false at the end of the data, on a read error or
    // once stopped.
    bool Step(PictureQueue& pictures, Sound* sound);
    // Drains both decoders at the end.
    void Flush(PictureQueue& pictures, Sound* sound);
    // After the last step: why the data ended early (a read error, or pictures
    // and sound well short of the container's duration); empty for a whole clip.
    std::string Damage() const;

private:
    struct Input {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::size_t position = 0;
    };

    static int Read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
    static int Interrupted(void* opaque);

    bool OpenPictures(std::string* error);
    void OpenSound();
    void Decode(AVCodecContext* codec, const AVPacket* packet, PictureQueue& pictures, Sound* sound);
    void Picture(PictureQueue& pictures);
    void Samples(Sound& sound);
    // The picture's time from the first one on, kept in order and near its neighbours.
    double PictureTime();

    const std::atomic<bool>& _stop;
    // Set by Open; null until then, or when FFmpeg cannot be opened.
    const FfmpegLibrary* _ff = nullptr;
    Input _input;
    AVIOContext* _io = nullptr;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _video = nullptr;
    AVCodecContext* _audio = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    SwsContext* _scaler = nullptr;
    SwrContext* _resampler = nullptr;
    int _video_stream = -1;
    int _audio_stream = -1;
    int _width = 0;
    int _height = 0;
    int _sound_rate = 0;
    int _sound_channels = 0;
    // What the resampler was made for: format, rate and channels of its input.
    int _resampler_from[3] = { -1, 0, 0 };
    // Each stream's picture size as the container states it, before any decoding.
    std::vector<std::pair<int, int>> _stated_sizes;
    std::vector<float> _samples;
    double _frame_seconds = 0.04;
    double _origin = 0.0;
    double _last = -1.0;
    bool _timed = false;
    // Sound frames decoded, and the read error that ended the data (0 for none).
    std::int64_t _sound_frames = 0;
    int _read_error = 0;
};

} // namespace vclip
