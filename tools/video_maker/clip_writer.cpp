#include "clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace quarn::tools {

namespace {

std::string Describe(const char* what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

} // namespace

struct CClipWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* block = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int width = 0;
    int height = 0;
    int channels = 1;
    std::int64_t pictures = 0;
    std::int64_t samples = 0;
    std::vector<float> waiting; // interleaved sound not yet a whole block
    bool open = false;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&block);
        av_frame_free(&picture);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (format && open)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends the frame (null: the end) and writes every packet that comes out.
    int Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
    {
        int result = avcodec_send_frame(codec, frame);
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(format, packet);
        }
        return result;
    }

    // Encodes whole blocks of the waiting sound; with `all`, the rest too.
    int EncodeSound(bool all)
    {
        const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
        std::size_t used = 0;
        const std::size_t ch = static_cast<std::size_t>(channels);
        while (
            waiting.size() - used >= static_cast<std::size_t>(size) * ch || (all && waiting.size() > used)) {
            const int n = static_cast<int>(std::min<std::size_t>(size, (waiting.size() - used) / ch));
            block->nb_samples = n;
            if (av_frame_make_writable(block) < 0)
                return AVERROR(ENOMEM);
            for (int c = 0; c < channels; ++c) {
                auto* plane = reinterpret_cast<float*>(block->data[c]);
                for (int i = 0; i < n; ++i)
                    plane[i] = waiting[used + static_cast<std::size_t>(i) * ch + static_cast<std::size_t>(c)];
            }
            block->pts = samples;
            samples += n;
            used += static_cast<std::size_t>(n) * ch;
            if (const int result = Encode(audio, audio_stream, block); result < 0)
                return result;
        }
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(used));
        return 0;
    }
};

CClipWriter::CClipWriter(
    const std::string& path, int width, int height, int fps, int sound_rate, int sound_channels)
    : _impl(std::make_unique<Impl>())
{
    Impl& m = *_impl;
    m.width = width;
    m.height = height;
    m.channels = sound_channels == 2 ? 2 : 1;
    if (avformat_alloc_output_context2(&m.format, nullptr, "webm", path.c_str()) < 0 || !m.format) {
        _error = "no WebM muxer";
        return;
    }
    const AVCodec* vp8 = avcodec_find_encoder_by_name("libvpx");
    if (!vp8) {
        _error = "no VP8 encoder (libvpx)";
        return;
    }
    m.video = avcodec_alloc_context3(vp8);
    m.video->width = width;
    m.video->height = height;
    m.video->time_base = AVRational { 1, fps };
    m.video->framerate = AVRational { fps, 1 };
    m.video->pix_fmt = AV_PIX_FMT_YUV420P;
    m.video->gop_size = fps * 2;
    m.video->bit_rate = 900000;
    m.video->thread_count = 1;
    av_opt_set(m.video->priv_data, "deadline", "good", 0);
    av_opt_set_int(m.video->priv_data, "cpu-used", 2, 0);
    av_opt_set_int(m.video->priv_data, "crf", 8, 0);
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
        m.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int result = avcodec_open2(m.video, vp8, nullptr); result < 0) {
        _error = Describe("VP8 encoder", result);
        return;
    }
    m.video_stream = avformat_new_stream(m.format, nullptr);
    m.video_stream->time_base = m.video->time_base;
    avcodec_parameters_from_context(m.video_stream->codecpar, m.video);

    if (sound_rate > 0) {
        const AVCodec* vorbis = avcodec_find_encoder_by_name("libvorbis");
        if (!vorbis) {
            _error = "no Vorbis encoder (libvorbis)";
            return;
        }
        m.audio = avcodec_alloc_context3(vorbis);
        m.audio->sample_rate = sound_rate;
        m.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&m.audio->ch_layout, m.channels);
        m.audio->time_base = AVRational { 1, sound_rate };
        // A quality rather than a rate: it suits every sample rate.
        m.audio->flags |= AV_CODEC_FLAG_QSCALE;
        m.audio->global_quality = 4 * FF_QP2LAMBDA;
        if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
            m.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int result = avcodec_open2(m.audio, vorbis, nullptr); result < 0) {
            _error = Describe("Vorbis encoder", result);
            return;
        }
        m.audio_stream = avformat_new_stream(m.format, nullptr);
        m.audio_stream->time_base = m.audio->time_base;
        avcodec_parameters_from_context(m.audio_stream->codecpar, m.audio);
        m.block = av_frame_alloc();
        m.block->format = AV_SAMPLE_FMT_FLTP;
        m.block->sample_rate = sound_rate;
        av_channel_layout_copy(&m.block->ch_layout, &m.audio->ch_layout);
        m.block->nb_samples = m.audio->frame_size > 0 ? m.audio->frame_size : 1024;
        if (av_frame_get_buffer(m.block, 0) < 0) {
            _error = "out of memory";
            return;
        }
    }

    m.picture = av_frame_alloc();
    m.packet = av_packet_alloc();
    m.picture->format = AV_PIX_FMT_YUV420P;
    m.picture->width = width;
    m.picture->height = height;
    if (av_frame_get_buffer(m.picture, 0) < 0) {
        _error = "out of memory";
        return;
    }
    m.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!m.scaler) {
        _error = "no picture converter";
        return;
    }
    if (const int result = avio_open(&m.format->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0) {
        _error = Describe(path.c_str(), result);
        return;
    }
    m.open = true;
    if (const int result = avformat_write_header(m.format, nullptr); result < 0)
        _error = Describe("WebM header", result);
}

CClipWriter::~CClipWriter() = default;

bool CClipWriter::AddPicture(const std::uint8_t* rgba)
{
    Impl& m = *_impl;
    if (!ok())
        return false;
    if (av_frame_make_writable(m.picture) < 0) {
        _error = "out of memory";
        return false;
    }
    const std::uint8_t* rows[1] = { rgba };
    const int strides[1] = { m.width * 4 };
    sws_scale(m.scaler, rows, strides, 0, m.height, m.picture->data, m.picture->linesize);
    m.picture->pts = m.pictures++;
    if (const int result = m.Encode(m.video, m.video_stream, m.picture); result < 0)
        _error = Describe("VP8 encoding", result);
    return ok();
}

bool CClipWriter::AddSound(const float* frames, int count)
{
    Impl& m = *_impl;
    if (!ok() || !m.audio || count < 0)
        return false;
    m.waiting.insert(m.waiting.end(), frames, frames + static_cast<std::size_t>(count) * m.channels);
    if (const int result = m.EncodeSound(false); result < 0)
        _error = Describe("Vorbis encoding", result);
    return ok();
}

bool CClipWriter::Finish()
{
    Impl& m = *_impl;
    if (!ok() || !m.open)
        return false;
    int result = m.Encode(m.video, m.video_stream, nullptr);
    if (result >= 0 && m.audio) {
        result = m.EncodeSound(true);
        if (result >= 0)
            result = m.Encode(m.audio, m.audio_stream, nullptr);
    }
    if (result >= 0)
        result = av_write_trailer(m.format);
    if (result < 0)
        _error = Describe("finishing the clip", result);
    m.open = false;
    if (avio_closep(&m.format->pb) < 0 && ok())
        _error = "the clip could not be written whole";
    return ok();
}

} // namespace quarn::tools
