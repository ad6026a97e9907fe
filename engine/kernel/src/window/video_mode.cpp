#include "quarn/kernel/window.h"

namespace quarn {

core::size2<int> GetVideoModeSize(int mode)
{
    switch (mode) {
    case video_mode_800x600:
    case video_mode_800x600_alt:
        return { 800, 600 };
    case video_mode_1024x768:
    case video_mode_1024x768_alt:
        return { 1024, 768 };
    case video_mode_320x480:
    case video_mode_320x480_alt:
        return { 320, 480 };
    case video_mode_480x480:
    case video_mode_480x480_alt:
        return { 480, 480 };
    case video_mode_640x640:
    case video_mode_640x640_alt:
        return { 640, 640 };
    default:
        return { 0, 0 };
    }
}

} // namespace quarn
