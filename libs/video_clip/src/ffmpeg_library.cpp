/*
 * Loads FFmpeg's shared libraries at run time and fills a table of function pointers with the
 * calls the clip uses. Get is the way in: its static holder runs Open and hands out the table.
 * Open loads the libraries first, then looks up the calls in them, and succeeds only if everything
 * was found. A caller that receives a table can therefore use its pointers without checking each
 * for null.
 */
#include "ffmpeg_library.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include "dl_calls/call_loader.h"
#include "dl_calls/opened_once.h"

#include <cstddef>

namespace vclip {

namespace {

// The libraries the headers were built against: only their major versions keep
// the calls' forms.
std::string Soname(const char* name, int major)
{
    // For example, "avcodec" with major 60 gives "libavcodec.so.60".
    return std::string("lib") + name + ".so." + std::to_string(major);
}

} // namespace

// A local static is initialised once even if several threads arrive together. Open is private, but
// the lambda may call it because it is written inside a member.
const FfmpegLibrary* FfmpegLibrary::Get(std::string* error)
{
    static const dl_calls::OpenedOnce<FfmpegLibrary> library(
        [](FfmpegLibrary& calls, std::string* why) { return calls.Open(why); });
    return library.Get(error);
}

bool FfmpegLibrary::Open(std::string* error)
{
    // Dependencies come first: the others need avutil, and avformat needs avcodec. The handles are
    // picked by position further down, so a change of order here has to be made there too.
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
    const dl_calls::CallLoader loader("FFmpeg", error);
    void* handles[k_count] = {};
    for (std::size_t i = 0; i < k_count; ++i) {
        handles[i] = loader.Open(Soname(k_libraries[i].name, k_libraries[i].major));
        // The loader was given the same error string, so its text is kept behind the prefix.
        if (!handles[i]) {
            *error = "FFmpeg's library " + *error;
            return false;
        }
    }
    void* const util = handles[0];
    void* const resample = handles[1];
    void* const scale = handles[2];
    void* const codec = handles[3];
    void* const format = handles[4];
    // The chain stops at the first call that is missing and leaves the later pointers null. Each
    // call is sought in the library that exports it; the packet calls, for instance, belong to
    // avcodec and not avutil. A new call needs both a member in the class and a lookup here.
    const bool found = loader.Find(util, "av_strerror", strerror)
        && loader.Find(util, "av_log_set_level", log_set_level) && loader.Find(util, "av_malloc", malloc)
        && loader.Find(util, "av_free", free) && loader.Find(util, "av_freep", freep)
        && loader.Find(util, "av_dict_set", dict_set) && loader.Find(util, "av_dict_free", dict_free)
        && loader.Find(util, "av_frame_alloc", frame_alloc) && loader.Find(util, "av_frame_free", frame_free)
        && loader.Find(util, "av_frame_unref", frame_unref)
        && loader.Find(util, "av_channel_layout_default", channel_layout_default)
        && loader.Find(util, "av_channel_layout_uninit", channel_layout_uninit)
        && loader.Find(codec, "avcodec_alloc_context3", avcodec_alloc_context3)
        && loader.Find(codec, "avcodec_free_context", avcodec_free_context)
        && loader.Find(codec, "avcodec_parameters_to_context", avcodec_parameters_to_context)
        && loader.Find(codec, "avcodec_open2", avcodec_open2)
        && loader.Find(codec, "avcodec_send_packet", avcodec_send_packet)
        && loader.Find(codec, "avcodec_receive_frame", avcodec_receive_frame)
        && loader.Find(codec, "av_packet_alloc", packet_alloc)
        && loader.Find(codec, "av_packet_free", packet_free)
        && loader.Find(codec, "av_packet_unref", packet_unref)
        && loader.Find(format, "avformat_alloc_context", avformat_alloc_context)
        && loader.Find(format, "avformat_open_input", avformat_open_input)
        && loader.Find(format, "avformat_find_stream_info", avformat_find_stream_info)
        && loader.Find(format, "avformat_close_input", avformat_close_input)
        && loader.Find(format, "av_find_best_stream", find_best_stream)
        && loader.Find(format, "av_read_frame", read_frame)
        && loader.Find(format, "avio_alloc_context", avio_alloc_context)
        && loader.Find(format, "avio_context_free", avio_context_free)
        && loader.Find(scale, "sws_getCachedContext", sws_getCachedContext)
        && loader.Find(scale, "sws_scale", sws_scale)
        && loader.Find(scale, "sws_freeContext", sws_freeContext)
        && loader.Find(resample, "swr_alloc_set_opts2", swr_alloc_set_opts2)
        && loader.Find(resample, "swr_init", swr_init) && loader.Find(resample, "swr_free", swr_free)
        && loader.Find(resample, "swr_get_out_samples", swr_get_out_samples)
        && loader.Find(resample, "swr_convert", swr_convert);
    if (found) {
        // FFmpeg's own messages would go to standard error; the clip reports its errors.
        log_set_level(AV_LOG_QUIET);
    }
    return found;
}

} // namespace vclip
