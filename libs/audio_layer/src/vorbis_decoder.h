#pragma once

#include "decoder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace alayer {

// Ogg Vorbis decoded packet by packet, from memory or from its own file handle.
// A cut file plays up to its last whole page.
//
// A chained file plays every link at the first link's rate and channel count:
// later links of another rate are resampled (linear interpolation), mono and
// stereo are converted into each other. The first link the layer cannot play
// (more than two channels, a broken header) ends the sound. length() counts
// exactly the frames that Read delivers; a link that ends early is filled up
// with silence so positions keep their place.
class VorbisDecoder final : public Decoder {
public:
    VorbisDecoder() = default;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;
    ~VorbisDecoder() override;

    // The memory must stay valid while the decoder lives.
    bool OpenMemory(const void* data, std::size_t size, Error* error);
    bool OpenFile(const std::string& path, Error* error);

    int Read(float* out, int frames) override;
    bool Seek(std::int64_t frame) override;

private:
    struct Link {
        int rate = 0;
        int channels = 0;
        std::int64_t source_start = 0; // vorbisfile's offset of its first frame
        std::int64_t source_frames = 0; // at its own rate
        std::int64_t start = 0; // its first frame at the stream's rate
        std::int64_t frames = 0; // at the stream's rate
    };

    bool Open(Error* error);
    void Close();
    bool ScanLinks();
    // Moves to output frame `at` of link `index`.
    bool Enter(std::size_t index, std::int64_t at, bool seek);
    // Output frames of the current link into out, from the window; stops when the
    // window holds too little.
    int Emit(float* out, int frames);
    // Reads more of the current link into the window, or marks the link done.
    void Refill();
    // Up to want frames of the current link into to, in the stream's channels; 0
    // when the link has nothing more (and is marked done).
    int ReadLink(float* to, int want);

    static std::size_t MemoryRead(void* to, std::size_t size, std::size_t count, void* self);
    static int MemorySeek(void* self, ogg_int64_t offset, int whence);
    static long MemoryTell(void* self);
    static std::size_t FileRead(void* to, std::size_t size, std::size_t count, void* self);
    static int FileSeek(void* self, ogg_int64_t offset, int whence);
    static long FileTell(void* self);

    OggVorbis_File _vorbis {};
    bool _open = false;
    const unsigned char* _memory = nullptr;
    std::size_t _memory_size = 0;
    std::size_t _memory_pos = 0;
    std::FILE* _file = nullptr;

    std::vector<Link> _links; // the links that play, in order
    std::size_t _link = 0;
    std::int64_t _emitted = 0; // output frames of the current link made so far
    bool _link_done = false; // the current link has delivered all it will
    bool _lost_place = false; // vorbisfile does not stand at the next link's start
    // Source frames of the current link, converted to the stream's channel count:
    // frames window_start .. window_start + window_count - 1 of the link.
    std::vector<float> _window;
    std::int64_t _window_start = 0;
    int _window_count = 0;
};

} // namespace alayer
