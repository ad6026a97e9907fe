#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Shared vocabulary of the particle library.
namespace pfx {

// Names an open particle file or a loaded emitter. 0 is none; a handle whose
// object is gone never names another one.
using FileHandle = std::uint32_t;
using EmitterHandle = std::uint32_t;
inline constexpr std::uint32_t no_handle = 0;

// The format version this library reads.
inline constexpr int format_version = 1;

// Limits checked when a file is read; a file that passes them never makes the
// library allocate more than a few megabytes.
inline constexpr std::size_t max_file_bytes = 1 << 20;
inline constexpr int max_line_length = 1024;
inline constexpr int max_emitters_per_file = 256;
inline constexpr int max_folders_per_file = 64;
inline constexpr int max_folder_depth = 8;
inline constexpr int max_name_length = 63;
inline constexpr int max_image_name_length = 127;
inline constexpr int max_layers = 8;
inline constexpr int max_keyframes = 8;
inline constexpr int max_particles_per_layer = 4096;
inline constexpr int max_particles_per_emitter = 8192;
inline constexpr int max_frames = 64;
inline constexpr int max_frame_size = 1024;
inline constexpr int max_strip_width = 4096;
// Errors reported for one file; the rest are counted in the last line.
inline constexpr int max_errors_per_file = 32;

// What FindFirst lists.
enum FindKinds : int {
    find_folders = 1,
    find_emitters = 2,
    find_all = 3,
};

// One step of a walk over the current folder of a file. name and folder tell the
// entry found; the rest is the walk's own state.
struct FindRecord {
    const char* name = nullptr; // valid while the file is open
    bool folder = false;
    int folder_index = -1;
    int next = 0;
    int kinds = 0;
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// One corner of a particle: position in the caller's units, texture
// coordinates in the particle's atlas (0..1).
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// One particle to draw: corners top-left, top-right, bottom-right, bottom-left of
// the unrotated square, and its colour as 0xAARRGGBB.
struct ParticleQuad {
    Vertex corners[4];
    std::uint32_t colour = 0xFFFFFFFFu;
};

// The particles of one layer, ready to draw in order (oldest first). quads stays
// valid until the emitter is updated, filled again or unloaded.
struct RenderList {
    int count = 0;
    int atlas = -1; // index of the atlas the quads sample
    bool additive = false; // blend by adding; otherwise by the particle's alpha
    const ParticleQuad* quads = nullptr;
};

// Where an image goes in an atlas: the whole strip of its frames, side by side.
// The caller reads the file, scales it to width x height when its own size
// differs, and copies it to (x, y) of the atlas texture.
struct AtlasImage {
    std::string file;
    int frames = 1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The same place in texture coordinates.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct Atlas {
    int width = 0;
    int height = 0;
    std::vector<AtlasImage> images;
};

} // namespace pfx
