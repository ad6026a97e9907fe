#include "audio_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vorbis/vorbisenc.h>

namespace sound_maker {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    return std::ferror(f.get()) == 0;
}

} // namespace

std::string EncodeWav(const std::vector<float>& samples, int channels, int sample_rate)
{
    const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    Put32(out, 36 + data_size);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(sample_rate));
    Put32(out, static_cast<std::uint32_t>(sample_rate * channels * 2));
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, data_size);
    for (float x : samples)
        Put16(out,
            static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

std::string EncodeOgg(
    const std::vector<float>& samples, int channels, int sample_rate, float quality, std::uint32_t serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sample_rate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "velmora sound_maker");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    ogg_page page;
    ogg_packet packet;

    std::string out;
    auto put = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
    };
    ogg_packet head, head_comment, head_code;
    vorbis_analysis_headerout(&dsp, &comment, &head, &head_comment, &head_code);
    ogg_stream_packetin(&stream, &head);
    ogg_stream_packetin(&stream, &head_comment);
    ogg_stream_packetin(&stream, &head_code);
    while (ogg_stream_flush(&stream, &page))
        put(page);

    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    put(page);
            }
        }
    };
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < frames;) {
        const int n = static_cast<int>(std::min<std::size_t>(4096, frames - at));
        float** planes = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                planes[c][i] = samples[(at + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels)
                    + static_cast<std::size_t>(c)];
        vorbis_analysis_wrote(&dsp, n);
        drain();
        at += static_cast<std::size_t>(n);
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        put(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteWav(const std::string& path, const Buffer& samples, int channels)
{
    return WriteBytes(path, EncodeWav(samples, channels, rate));
}

bool WriteOgg(const std::string& path, const Buffer& samples, int channels, float quality)
{
    const std::string bytes = EncodeOgg(samples, channels, rate, quality);
    return !bytes.empty() && WriteBytes(path, bytes);
}

} // namespace sound_maker
