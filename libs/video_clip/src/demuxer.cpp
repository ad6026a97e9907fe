/*
 * Turns a movie held in memory into timed BGRA pictures and interleaved float sound. Open comes
 * first: it wraps the bytes in a custom FFmpeg input, finds the streams and opens a decoder for
 * the pictures and, where it can, one for the sound. Step then reads one packet at a time, and
 * Decode passes each frame that results to Picture or Samples. Flush draws out what the decoders
 * still hold, and Damage weighs the time decoded against the stated duration. One packet, frame,
 * scaler and resampler serve all these calls, so the calls must not overlap.
 */
#include "demuxer.h"

#include "ffmpeg_library.h"
#include "vclip/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vclip {

namespace {

// The demuxers and decoders a clip may use; anything else in the data is refused
// before it is parsed.
constexpr const char* k_formats = "matroska,webm,ogg,mov,mp4,m4a,3gp,3g2,mj2";
// FFmpeg matches this list against decoder names, not formats: a decoder named libopus is refused
// although opus is listed.
constexpr const char* k_codecs = "vp8,vp9,theora,h264,vorbis,opus,aac";
constexpr int k_io_buffer = 32768;
// How much of the head is read to find the streams.
constexpr std::int64_t k_probe_bytes = 1 << 20;
constexpr std::int64_t k_analyze_microseconds = 2 * 1000000;
// A picture's time may run ahead of the last one by at most this; a larger jump is
// a broken stamp, not a pause.
constexpr double k_max_gap = 5.0;
// Sound rates accepted; a sound outside leaves the clip silent.
constexpr int k_min_rate = 4000;
constexpr int k_max_rate = 384000;
// One decoded block of sound larger than this is dropped.
constexpr int k_max_block = 1 << 18;
// A clip whose pictures and sound end sooner than its stated duration by more
// than this (or two pictures' time, if longer) was cut short.
constexpr double k_short_by = 0.5;

// av_strerror writes a generic text for a code it does not know, so its result need not be looked
// at.
std::string Describe(const FfmpegLibrary& ff, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.strerror(code, text, sizeof text);
    return text;
}

// One decimal: 12.34 gives "12.3 s". snprintf cuts at the buffer's end, so a huge duration is
// shortened.
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// A container may name further resources to open. As the format's io_open, this answers each such
// request with EPERM.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// Opens the codec for the stream with the clip's whitelist; null when it cannot.
AVCodecContext* OpenCodec(const FfmpegLibrary& ff, const AVStream* stream, const AVCodec* decoder)
{
    AVCodecContext* codec = ff.avcodec_alloc_context3(decoder);
    if (!codec)
        return nullptr;
    bool ok = ff.avcodec_parameters_to_context(codec, stream->codecpar) >= 0;
    if (ok) {
        // Decoders read packet stamps in this unit, for instance to trim the samples skipped at a
        // sound's start.
        codec->pkt_timebase = stream->time_base;
        // One thread keeps decoding inside the calls below and adds no delay from frames decoded
        // in parallel.
        codec->thread_count = 1;
        // Holds for the whole stream, so it also covers a picture size that changes after
        // OpenPictures has checked the first.
        codec->max_pixels = max_area;
        AVDictionary* options = nullptr;
        ff.dict_set(&options, "codec_whitelist", k_codecs, 0);
        ok = ff.avcodec_open2(codec, decoder, &options) >= 0;
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        ff.dict_free(&options);
    }
    // Freeing also sets the pointer to null, which makes the return below report the failure.
    if (!ok)
        ff.avcodec_free_context(&codec);
    return codec;
}

} // namespace

Demuxer::Demuxer(const std::atomic<bool>& stop)
    : _stop(stop)
{
}

// Without _ff nothing was made. With it, Open may have stopped halfway, which is fine because
// FFmpeg's free calls accept null. The format goes before the input it reads through.
Demuxer::~Demuxer()
{
    if (!_ff)
        return;
    _ff->swr_free(&_resampler);
    _ff->sws_freeContext(_scaler);
    _ff->frame_free(&_frame);
    _ff->packet_free(&_packet);
    _ff->avcodec_free_context(&_audio);
    _ff->avcodec_free_context(&_video);
    _ff->avformat_close_input(&_format);
    // Closing a format with custom input leaves that input to its owner. The buffer is taken from
    // the context because FFmpeg may have replaced the one Open allocated.
    if (_io) {
        _ff->freep(&_io->buffer);
        _ff->avio_context_free(&_io);
    }
}

// FFmpeg's read callback. With 100 bytes, position 90 and size 32 it copies 10; the next call
// returns AVERROR_EOF, since 0 is not how FFmpeg expects the end to be told.
int Demuxer::Read(void* opaque, std::uint8_t* buffer, int size)
{
    Input& in = *static_cast<Input*>(opaque);
    if (in.position >= in.size || size <= 0)
        return AVERROR_EOF;
    const std::size_t n = std::min(static_cast<std::size_t>(size), in.size - in.position);
    std::memcpy(buffer, in.data + in.position, n);
    in.position += n;
    return static_cast<int>(n);
}

// FFmpeg's seek callback; a refused move leaves the position as it was. With 100 bytes and
// position 40, SEEK_CUR and -10 give 30. SEEK_END and 0 give 100, which is allowed: the next Read
// reports the end.
std::int64_t Demuxer::Seek(void* opaque, std::int64_t offset, int whence)
{
    Input& in = *static_cast<Input*>(opaque);
    const auto size = static_cast<std::int64_t>(in.size);
    if (whence == AVSEEK_SIZE)
        return size;
    std::int64_t base = 0;
    // AVSEEK_FORCE is a flag added to the origin and has to be masked off before the comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(in.position);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Both parts within the data's size, so the sum cannot overflow.
    if (offset < -size || offset > size || base + offset < 0 || base + offset > size)
        return AVERROR(EINVAL);
    in.position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// FFmpeg polls this during long operations and gives up on nonzero. Only the flag itself matters
// here, so a relaxed load is enough.
int Demuxer::Interrupted(void* opaque)
{
    return static_cast<const std::atomic<bool>*>(opaque)->load(std::memory_order_relaxed) ? 1 : 0;
}

// The bytes are not copied and must outlive the reading. On failure, what was already made stays
// in the members for the destructor. Call it once per object, as it overwrites those members.
bool Demuxer::Open(const std::uint8_t* data, std::size_t size, std::string* error)
{
    if (!data || size == 0) {
        *error = "the file is empty";
        return false;
    }
    _ff = FfmpegLibrary::Get(error);
    if (!_ff)
        return false;
    const FfmpegLibrary& ff = *_ff;
    _input = { data, size, 0 };
    _format = ff.avformat_alloc_context();
    _packet = ff.packet_alloc();
    _frame = ff.frame_alloc();
    if (auto* buffer = static_cast<std::uint8_t*>(ff.malloc(k_io_buffer))) {
        // The context keeps the address of _input, so the demuxer must stay where it is; its
        // copying is deleted. From here the buffer belongs to the context, and only a failure
        // leaves it to be freed directly.
        _io = ff.avio_alloc_context(buffer, k_io_buffer, 0, &_input, &Read, nullptr, &Seek);
        if (!_io)
            ff.free(buffer);
    }
    if (!_io || !_format || !_packet || !_frame) {
        *error = "out of memory";
        return false;
    }
    _format->pb = _io;
    _format->flags |= AVFMT_FLAG_CUSTOM_IO;
    _format->io_open = &RefuseOpen;
    _format->interrupt_callback.callback = &Interrupted;
    _format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&_stop);
    _format->probesize = k_probe_bytes;
    _format->max_analyze_duration = k_analyze_microseconds;

    AVDictionary* options = nullptr;
    ff.dict_set(&options, "format_whitelist", k_formats, 0);
    ff.dict_set(&options, "codec_whitelist", k_codecs, 0);
    // No name is passed because the data comes through pb. On failure the call also nulls _format,
    // so the destructor does not free it again.
    const int opened = ff.avformat_open_input(&_format, nullptr, nullptr, &options);
    ff.dict_free(&options);
    if (opened < 0) {
        // A failed open frees the format context, but not our input.
        *error = "not a movie that can be played here (" + Describe(ff, opened) + ")";
        return false;
    }
    // The sizes the container states: finding the streams decodes a picture, and
    // a decoder that refuses its size leaves none.
    for (unsigned i = 0; i < _format->nb_streams; ++i)
        _stated_sizes.emplace_back(
            _format->streams[i]->codecpar->width, _format->streams[i]->codecpar->height);
    // Packets read while probing are kept by FFmpeg and returned by read_frame later, so the
    // clip's beginning is not lost.
    const int found = ff.avformat_find_stream_info(_format, nullptr);
    if (found < 0) {
        *error = "its streams cannot be read (" + Describe(ff, found) + ")";
        return false;
    }
    if (!OpenPictures(error))
        return false;
    // No result is checked: a clip whose sound cannot be opened still plays, silently.
    OpenSound();
    return true;
}

bool Demuxer::OpenPictures(std::string* error)
{
    const AVCodec* decoder = nullptr;
    _video_stream = _ff->find_best_stream(_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (_video_stream < 0 || !decoder) {
        *error = "it holds no pictures that can be played here";
        return false;
    }
    const AVStream* stream = _format->streams[_video_stream];
    int w = stream->codecpar->width;
    int h = stream->codecpar->height;
    // Probing can add streams after the sizes were noted, hence the check of the index.
    if ((w <= 0 || h <= 0) && static_cast<std::size_t>(_video_stream) < _stated_sizes.size()) {
        w = _stated_sizes[static_cast<std::size_t>(_video_stream)].first;
        h = _stated_sizes[static_cast<std::size_t>(_video_stream)].second;
    }
    if (w <= 0 || h <= 0) {
        *error = "the size of its pictures cannot be read";
        return false;
    }
    if (w > max_side || h > max_side
        || static_cast<std::int64_t>(w) * h > static_cast<std::int64_t>(max_area)) {
        *error
            = "its pictures are " + std::to_string(w) + " x " + std::to_string(h) + ", beyond what is played";
        return false;
    }
    _video = OpenCodec(*_ff, stream, decoder);
    if (!_video) {
        *error = std::string("its pictures' codec (") + decoder->name + ") cannot be opened";
        return false;
    }
    // Fixed for the clip's life: Picture scales each frame to this size, even if the stream
    // changes its own.
    _width = w;
    _height = h;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // A rate of 25/1 gives 0.04 s, 1000/1 is held at 1/240 s and 1/10 at 1 s. Without a usable
    // rate the default of 0.04 s stays.
    if (rate.num > 0 && rate.den > 0)
        _frame_seconds = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240.0, 1.0);
    return true;
}

// Each early return leaves _audio null, _audio_stream at -1 and _sound_rate at 0, which together
// mean no sound.
void Demuxer::OpenSound()
{
    const AVCodec* decoder = nullptr;
    // Passing the picture stream makes FFmpeg prefer sound that belongs to the same program.
    const int index = _ff->find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, _video_stream, &decoder, 0);
    if (index < 0 || !decoder)
        return;
    AVCodecContext* codec = OpenCodec(*_ff, _format->streams[index], decoder);
    if (!codec)
        return;
    const int channels = codec->ch_layout.nb_channels;
    if (codec->sample_rate < k_min_rate || codec->sample_rate > k_max_rate || channels <= 0) {
        _ff->avcodec_free_context(&codec);
        return;
    }
    _audio = codec;
    _audio_stream = index;
    _sound_rate = codec->sample_rate;
    // More than two channels are mixed down by the resampler: six become two.
    _sound_channels = channels == 1 ? 1 : 2;
}

bool Demuxer::Step(PictureQueue& pictures, Sound* sound)
{
    if (_stop.load(std::memory_order_relaxed))
        return false;
    const int read = _ff->read_frame(_format, _packet);
    if (read < 0) {
        // The end of the data says nothing; anything else is damage.
        if (read != AVERROR_EOF && !_stop.load(std::memory_order_relaxed))
            _read_error = read;
        return false;
    }
    // Packets of other streams, and sound packets without a sink, are read and dropped. The last
    // argument tells Decode the kind: null means pictures.
    if (_packet->stream_index == _video_stream)
        Decode(_video, _packet, pictures, nullptr);
    else if (_packet->stream_index == _audio_stream && sound)
        Decode(_audio, _packet, pictures, sound);
    _ff->packet_unref(_packet);
    return !_stop.load(std::memory_order_relaxed);
}

// A null packet starts draining, which releases frames held back for reordering. A drained decoder
// takes no more packets, so this belongs after the last Step.
void Demuxer::Flush(PictureQueue& pictures, Sound* sound)
{
    if (_video)
        Decode(_video, nullptr, pictures, nullptr);
    if (_audio && sound)
        Decode(_audio, nullptr, pictures, sound);
}

void Demuxer::Decode(AVCodecContext* codec, const AVPacket* packet, PictureQueue& pictures, Sound* sound)
{
    // A packet the decoder refuses is skipped: the next may decode again.
    if (_ff->avcodec_send_packet(codec, packet) < 0)
        return;
    // One packet may yield no frame, one or several. Taking them until the call fails also empties
    // the decoder, so it can accept the next packet.
    while (!_stop.load(std::memory_order_relaxed) && _ff->avcodec_receive_frame(codec, _frame) >= 0) {
        if (sound)
            Samples(*sound);
        else
            Picture(pictures);
        _ff->frame_unref(_frame);
    }
}

// With 0.04 s per picture, stamps of 2.00, 2.04 and 9.00 s give 0, 0.04 and 0.08: the third would
// be 7.00, beyond 0.08 + 5, so the expected time replaces it. A missing stamp or one running
// backwards is replaced the same way.
double Demuxer::PictureTime()
{
    const std::int64_t stamp = _frame->best_effort_timestamp;
    const double base = av_q2d(_format->streams[_video_stream]->time_base);
    double seconds = stamp == AV_NOPTS_VALUE ? NAN : static_cast<double>(stamp) * base;
    if (!_timed && std::isfinite(seconds)) {
        _origin = seconds;
        _timed = true;
    }
    // A missing stamp is NaN and stays so through the subtraction, for the test below to catch.
    seconds -= _origin;
    const double next = _last < 0.0 ? 0.0 : _last + _frame_seconds;
    if (!std::isfinite(seconds) || seconds < _last || seconds > next + k_max_gap)
        seconds = next;
    _last = seconds;
    return seconds;
}

void Demuxer::Picture(PictureQueue& pictures)
{
    if (_frame->width <= 0 || _frame->height <= 0 || _frame->format < 0)
        return;
    // Taken before the steps that can fail, so a picture dropped below still moves the clock on.
    const double seconds = PictureTime();
    // Returns the same scaler while the frame's size and format stay the same, and otherwise frees
    // it and makes another.
    _scaler = _ff->sws_getCachedContext(_scaler, _frame->width, _frame->height,
        static_cast<AVPixelFormat>(_frame->format), _width, _height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
        nullptr, nullptr);
    if (!_scaler)
        return;
    // Waits here while all slots are in use, which holds decoding to the pace of showing; negative
    // once the queue is stopped.
    const int slot = pictures.Acquire();
    if (slot < 0)
        return;
    std::uint8_t* rows[4]
        = { reinterpret_cast<std::uint8_t*>(pictures.Pixels(slot)), nullptr, nullptr, nullptr };
    const int strides[4] = { _width * 4, 0, 0, 0 };
    if (_ff->sws_scale(_scaler, _frame->data, _frame->linesize, 0, _frame->height, rows, strides) <= 0) {
        // Without this the slot would be neither free nor queued, and lost to the queue.
        pictures.Release(slot);
        return;
    }
    pictures.Publish(slot, seconds, seconds + _frame_seconds);
}

void Demuxer::Samples(Sound& sound)
{
    const int format = _frame->format;
    const int rate = _frame->sample_rate;
    const int channels = _frame->ch_layout.nb_channels;
    // A stream may change midway, so each frame is checked rather than trusting what OpenSound
    // saw.
    if (format < 0 || rate < k_min_rate || rate > k_max_rate || channels <= 0 || _frame->nb_samples <= 0
        || _frame->nb_samples > k_max_block)
        return;
    if (!_resampler || _resampler_from[0] != format || _resampler_from[1] != rate
        || _resampler_from[2] != channels) {
        // The output keeps the rate and channels OpenSound settled, whatever the input turns into.
        _ff->swr_free(&_resampler);
        AVChannelLayout out {};
        _ff->channel_layout_default(&out, _sound_channels);
        const int made = _ff->swr_alloc_set_opts2(&_resampler, &out, AV_SAMPLE_FMT_FLT, _sound_rate,
            &_frame->ch_layout, static_cast<AVSampleFormat>(format), rate, 0, nullptr);
        _ff->channel_layout_uninit(&out);
        if (made < 0 || _ff->swr_init(_resampler) < 0) {
            // Left null, so the next block tries to make it again.
            _ff->swr_free(&_resampler);
            return;
        }
        _resampler_from[0] = format;
        _resampler_from[1] = rate;
        _resampler_from[2] = channels;
    }
    // An upper bound in frames that counts samples still held in the resampler; the real number
    // comes from swr_convert.
    const int room = _ff->swr_get_out_samples(_resampler, _frame->nb_samples);
    if (room <= 0 || room > 2 * k_max_block)
        return;
    const std::size_t wanted = static_cast<std::size_t>(room) * static_cast<std::size_t>(_sound_channels);
    // Grows to the largest block once; steady playback reuses it.
    if (_samples.size() < wanted)
        _samples.resize(wanted);
    std::uint8_t* out[1] = { reinterpret_cast<std::uint8_t*>(_samples.data()) };
    const int made = _ff->swr_convert(
        _resampler, out, room, const_cast<const std::uint8_t**>(_frame->extended_data), _frame->nb_samples);
    if (made > 0) {
        // Counts frames decoded, not those the ring had room for, because Damage measures the data
        // and not the playback.
        _sound_frames += made;
        sound.Write(_samples.data(), made);
    }
}

// Uses _format unchecked, so Open must have succeeded.
std::string Demuxer::Damage() const
{
    const double pictures = _last < 0.0 ? 0.0 : _last + _frame_seconds;
    const double sound = _sound_rate > 0 ? static_cast<double>(_sound_frames) / _sound_rate : 0.0;
    const double decoded = std::max(pictures, sound);
    if (_read_error != 0)
        return "reading it failed after " + Seconds(decoded) + " (" + Describe(*_ff, _read_error) + ")";
    if (_format->duration == AV_NOPTS_VALUE || _format->duration <= 0)
        return {};
    const double stated = static_cast<double>(_format->duration) / AV_TIME_BASE;
    // With 10.0 s stated and 0.04 s per picture the margin is 0.5 s: 9.6 s decoded passes as
    // whole, 9.2 s is reported. At 1 s per picture the margin is 2 s.
    if (decoded < stated - std::max(k_short_by, 2.0 * _frame_seconds))
        return "it ends after " + Seconds(decoded) + " of its " + Seconds(stated);
    return {};
}

} // namespace vclip
