#include "ffmpeg_library.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <cstddef>
#include <dlfcn.h>

namespace vclip {

namespace {

// The libraries the headers were built against: only their major versions keep
// the calls' forms.
std::string Soname(const char* name, int major)
{
    return std::string("lib") + name + ".so." + std::to_string(major);
}

template <typename Call> bool Find(void* library, const char* name, Call& call, std::string* error)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (!call)
        *error = std::string("FFmpeg's call ") + name + " is missing";
    return call != nullptr;
}

} // namespace

const FfmpegLibrary* FfmpegLibrary::Get(std::string* error)
{
    static FfmpegLibrary library;
    static const bool opened = library.Open(&library._error);
    if (!opened)
        *error = library._error;
    return opened ? &library : nullptr;
}

bool FfmpegLibrary::Open(std::string* error)
{
    // Each stays loaded for the rest of the process: decoders may run at exit.
    const struct {
        const char* name;
        int major;
    } k_libraries[] = {
        { "avutil", LIBAVUTIL_VERSION_MAJOR },
        { "swresample", LIBSWRESAMPLE_VERSION_MAJOR },
        { "swscale", LIBSWSCALE_VERSION_MAJOR },
        { "avcodec", LIBAVCODEC_VERSION_MAJOR },
        { "avformat", LIBAVFORMAT_VERSION_MAJOR },
    };
    constexpr std::size_t k_count = sizeof k_libraries / sizeof k_libraries[0];
    void* handles[k_count] = {};
    for (std::size_t i = 0; i < k_count; ++i) {
        const std::string soname = Soname(k_libraries[i].name, k_libraries[i].major);
        handles[i] = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            *error
                = "FFmpeg's library " + soname + " cannot be opened" + (why ? std::string(": ") + why : "");
            return false;
        }
    }
    void* const util = handles[0];
    void* const resample = handles[1];
    void* const scale = handles[2];
    void* const codec = handles[3];
    void* const format = handles[4];
    const bool found = Find(util, "av_strerror", strerror, error)
        && Find(util, "av_log_set_level", log_set_level, error) && Find(util, "av_malloc", malloc, error)
        && Find(util, "av_free", free, error) && Find(util, "av_freep", freep, error)
        && Find(util, "av_dict_set", dict_set, error) && Find(util, "av_dict_free", dict_free, error)
        && Find(util, "av_frame_alloc", frame_alloc, error) && Find(util, "av_frame_free", frame_free, error)
        && Find(util, "av_frame_unref", frame_unref, error)
        && Find(util, "av_channel_layout_default", channel_layout_default, error)
        && Find(util, "av_channel_layout_uninit", channel_layout_uninit, error)
        && Find(codec, "avcodec_alloc_context3", avcodec_alloc_context3, error)
        && Find(codec, "avcodec_free_context", avcodec_free_context, error)
        && Find(codec, "avcodec_parameters_to_context", avcodec_parameters_to_context, error)
        && Find(codec, "avcodec_open2", avcodec_open2, error)
        && Find(codec, "avcodec_send_packet", avcodec_send_packet, error)
        && Find(codec, "avcodec_receive_frame", avcodec_receive_frame, error)
        && Find(codec, "av_packet_alloc", packet_alloc, error)
        && Find(codec, "av_packet_free", packet_free, error)
        && Find(codec, "av_packet_unref", packet_unref, error)
        && Find(format, "avformat_alloc_context", avformat_alloc_context, error)
        && Find(format, "avformat_open_input", avformat_open_input, error)
        && Find(format, "avformat_find_stream_info", avformat_find_stream_info, error)
        && Find(format, "avformat_close_input", avformat_close_input, error)
        && Find(format, "av_find_best_stream", find_best_stream, error)
        && Find(format, "av_read_frame", read_frame, error)
        && Find(format, "avio_alloc_context", avio_alloc_context, error)
        && Find(format, "avio_context_free", avio_context_free, error)
        && Find(scale, "sws_getCachedContext", sws_getCachedContext, error)
        && Find(scale, "sws_scale", sws_scale, error)
        && Find(scale, "sws_freeContext", sws_freeContext, error)
        && Find(resample, "swr_alloc_set_opts2", swr_alloc_set_opts2, error)
        && Find(resample, "swr_init", swr_init, error) && Find(resample, "swr_free", swr_free, error)
        && Find(resample, "swr_get_out_samples", swr_get_out_samples, error)
        && Find(resample, "swr_convert", swr_convert, error);
    if (found) {
        // FFmpeg's own messages would go to standard error; the clip reports its errors.
        log_set_level(AV_LOG_QUIET);
    }
    return found;
}

} // namespace vclip
