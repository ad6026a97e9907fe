#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quarn::tools {

// Writes a WebM movie: VP8 pictures at a fixed rate and, when asked for, Vorbis
// sound, encoded with FFmpeg's libraries. Shared by the video maker and the tests'
// clips.
class CClipWriter {
public:
    // sound_rate 0: a clip without sound; sound_channels 1 or 2.
    CClipWriter(
        const std::string& path, int width, int height, int fps, int sound_rate = 0, int sound_channels = 1);
    ~CClipWriter();
    CClipWriter(const CClipWriter&) = delete;
    CClipWriter& operator=(const CClipWriter&) = delete;

    // False once anything failed; error() says what.
    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }

    // The next picture: height rows of width straight RGBA pixels (bytes R, G, B, A).
    bool AddPicture(const std::uint8_t* rgba);
    // Sound frames, interleaved floats of the channels.
    bool AddSound(const float* frames, int count);
    // Encodes what waits and closes the file; false when the file is not whole.
    bool Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
};

} // namespace quarn::tools
