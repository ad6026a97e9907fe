#include "vorbis_decoder.h"

#include <algorithm>
#include <cstring>

namespace alayer {

namespace {

// Source frames of a link held at once.
constexpr int window_frames = 4096;
// Longer links are taken as damaged (and keep the frame arithmetic in range).
constexpr std::int64_t max_link_frames = std::int64_t(1) << 40;

} // namespace

VorbisDecoder::~VorbisDecoder()
{
    Close();
    if (_file)
        std::fclose(_file);
}

bool VorbisDecoder::OpenMemory(const void* data, std::size_t size, Error* error)
{
    _memory = static_cast<const unsigned char*>(data);
    _memory_size = size;
    return Open(error);
}

bool VorbisDecoder::OpenFile(const std::string& path, Error* error)
{
    _file = std::fopen(path.c_str(), "rb");
    if (!_file) {
        *error = Error::file;
        return false;
    }
    return Open(error);
}

// The file is never handed to vorbisfile to close: the destructor closes it.
bool VorbisDecoder::Open(Error* error)
{
    const ov_callbacks callbacks = _file ? ov_callbacks { &FileRead, &FileSeek, nullptr, &FileTell }
                                         : ov_callbacks { &MemoryRead, &MemorySeek, nullptr, &MemoryTell };
    if (ov_open_callbacks(this, &_vorbis, nullptr, 0, callbacks) != 0) {
        *error = Error::format;
        return false;
    }
    _open = true;
    // No whole audio page (length 0) is as broken as a bad header. vorbisfile may
    // stand past a short first link once it has opened a chain: start explicitly.
    if (!ScanLinks() || _length <= 0) {
        *error = Error::format;
        return false;
    }
    _window.resize(static_cast<std::size_t>(window_frames) * static_cast<std::size_t>(_channels));
    if (!Enter(0, 0, true)) {
        *error = Error::format;
        return false;
    }
    return true;
}

void VorbisDecoder::Close()
{
    if (_open)
        ov_clear(&_vorbis);
    _open = false;
}

bool VorbisDecoder::ScanLinks()
{
    const long count = ov_streams(&_vorbis);
    std::int64_t source_start = 0;
    std::int64_t start = 0;
    for (long i = 0; i < count; ++i) {
        const vorbis_info* info = ov_info(&_vorbis, static_cast<int>(i));
        const ogg_int64_t total = ov_pcm_total(&_vorbis, static_cast<int>(i));
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0
            || info->rate > max_sample_rate || total < 0 || total > max_link_frames)
            break;
        if (_links.empty()) {
            _rate = static_cast<int>(info->rate);
            _channels = info->channels;
        }
        Link link;
        link.rate = static_cast<int>(info->rate);
        link.channels = info->channels;
        link.source_start = source_start;
        link.source_frames = total;
        link.start = start;
        // Every source frame's time is covered: the last output frame lies before the link's end.
        link.frames = (total * _rate + link.rate - 1) / link.rate;
        if (link.frames > max_link_frames)
            break;
        _links.push_back(link);
        source_start += total;
        start += link.frames;
    }
    _length = start;
    return !_links.empty();
}

bool VorbisDecoder::Enter(std::size_t index, std::int64_t at, bool seek)
{
    _link = index;
    _emitted = at;
    _link_done = false;
    _lost_place = false;
    _window_count = 0;
    _window_start = 0;
    if (index >= _links.size())
        return true;
    const Link& link = _links[index];
    _window_start = link.rate == _rate ? at : at * link.rate / _rate;
    if (at >= link.frames) {
        // At the link's end: nothing to read; the next link finds its own place.
        _link_done = true;
        _lost_place = true;
        return true;
    }
    return !seek || ov_pcm_seek(&_vorbis, link.source_start + _window_start) == 0;
}

int VorbisDecoder::Read(float* out, int frames)
{
    int done = 0;
    while (_open && done < frames && _link < _links.size()) {
        const Link& link = _links[_link];
        if (_emitted >= link.frames) {
            // vorbisfile stands at the next link's start unless the link broke off.
            if (!Enter(_link + 1, 0, _lost_place)) {
                _link = _links.size();
                break;
            }
            continue;
        }
        float* to = out + static_cast<std::ptrdiff_t>(done) * _channels;
        if (link.rate == _rate && _window_count == 0 && !_link_done) {
            // At the stream's rate nothing is held back: decode straight into out.
            const int want
                = static_cast<int>(std::min<std::int64_t>(frames - done, link.source_frames - _emitted));
            const int got = ReadLink(to, want);
            done += got;
            _emitted += got;
            _window_start = _emitted;
            if (_emitted >= link.source_frames)
                _link_done = true;
            continue;
        }
        const int made = Emit(to, frames - done);
        done += made;
        if (made == 0)
            Refill(); // adds frames or ends the link, after which Emit always makes some
    }
    return done;
}

int VorbisDecoder::Emit(float* out, int frames)
{
    const Link& link = _links[_link];
    const std::int64_t received = _window_start + _window_count;
    const std::size_t channels = static_cast<std::size_t>(_channels);
    int made = 0;
    if (link.rate == _rate) {
        while (made < frames && _emitted < link.frames) {
            const std::int64_t left = std::min<std::int64_t>(frames - made, link.frames - _emitted);
            float* to = out + static_cast<std::size_t>(made) * channels;
            int run = 0;
            if (_emitted < received) {
                run = static_cast<int>(std::min(left, received - _emitted));
                std::memcpy(to, &_window[static_cast<std::size_t>(_emitted - _window_start) * channels],
                    static_cast<std::size_t>(run) * channels * sizeof(float));
            } else if (_link_done) {
                run = static_cast<int>(left);
                std::fill(to, to + static_cast<std::size_t>(run) * channels, 0.0f);
            } else {
                break;
            }
            made += run;
            _emitted += run;
        }
        return made;
    }

    for (; made < frames && _emitted < link.frames; ++made, ++_emitted) {
        float* to = out + static_cast<std::size_t>(made) * channels;
        const std::int64_t position = _emitted * link.rate;
        const std::int64_t i0 = position / _rate;
        std::int64_t i1 = i0 + 1;
        if (i1 >= received) {
            if (!_link_done)
                break;
            if (i0 >= received) {
                std::fill(to, to + channels, 0.0f);
                continue;
            }
            i1 = i0; // the link's last frame is held
        }
        const float t = static_cast<float>(position % _rate) / static_cast<float>(_rate);
        const float* a = &_window[static_cast<std::size_t>(i0 - _window_start) * channels];
        const float* b = &_window[static_cast<std::size_t>(i1 - _window_start) * channels];
        for (std::size_t c = 0; c < channels; ++c)
            to[c] = a[c] + (b[c] - a[c]) * t;
    }
    return made;
}

void VorbisDecoder::Refill()
{
    const Link& link = _links[_link];
    if (_link_done)
        return;
    // Keep the frames from the oldest one still needed.
    const std::int64_t needed = link.rate == _rate ? _emitted : _emitted * link.rate / _rate;
    const int drop = static_cast<int>(std::clamp<std::int64_t>(needed - _window_start, 0, _window_count));
    if (drop > 0) {
        const std::size_t channels = static_cast<std::size_t>(_channels);
        std::memmove(_window.data(), _window.data() + static_cast<std::size_t>(drop) * channels,
            static_cast<std::size_t>(_window_count - drop) * channels * sizeof(float));
        _window_start += drop;
        _window_count -= drop;
    }
    const std::int64_t received = _window_start + _window_count;
    if (received >= link.source_frames) {
        _link_done = true;
        return;
    }
    const int want = static_cast<int>(
        std::min<std::int64_t>(window_frames - _window_count, link.source_frames - received));
    const int got = ReadLink(
        &_window[static_cast<std::size_t>(_window_count) * static_cast<std::size_t>(_channels)], want);
    _window_count += got;
    if (received + got >= link.source_frames)
        _link_done = true;
}

int VorbisDecoder::ReadLink(float* to, int want)
{
    const int channels = _links[_link].channels;
    int holes = 0;
    for (;;) {
        float** planes = nullptr;
        int section = 0;
        const long got = ov_read_float(&_vorbis, &planes, want, &section);
        if (got == OV_HOLE && ++holes < 8)
            continue;
        if (got <= 0 || got > want || section != static_cast<int>(_link)) {
            // The link breaks off (or what came belongs to another one).
            _link_done = true;
            _lost_place = true;
            return 0;
        }
        const int n = static_cast<int>(got);
        if (channels == 1 && _channels == 1) {
            std::memcpy(to, planes[0], static_cast<std::size_t>(n) * sizeof(float));
        } else if (channels == 2 && _channels == 2) {
            for (int i = 0; i < n; ++i) {
                to[2 * i] = planes[0][i];
                to[2 * i + 1] = planes[1][i];
            }
        } else if (_channels == 2) {
            for (int i = 0; i < n; ++i)
                to[2 * i] = to[2 * i + 1] = planes[0][i];
        } else {
            for (int i = 0; i < n; ++i)
                to[i] = 0.5f * (planes[0][i] + planes[1][i]);
        }
        return n;
    }
}

bool VorbisDecoder::Seek(std::int64_t frame)
{
    if (!_open || frame < 0 || frame > _length)
        return false;
    std::size_t index = 0;
    while (index + 1 < _links.size() && frame >= _links[index + 1].start)
        ++index;
    if (Enter(index, frame - _links[index].start, true))
        return true;
    _link = _links.size(); // nothing more until the next good seek
    return false;
}

std::size_t VorbisDecoder::MemoryRead(void* to, std::size_t size, std::size_t count, void* self)
{
    auto* me = static_cast<VorbisDecoder*>(self);
    if (size == 0)
        return 0;
    const std::size_t want = std::min(count, (me->_memory_size - me->_memory_pos) / size);
    std::memcpy(to, me->_memory + me->_memory_pos, want * size);
    me->_memory_pos += want * size;
    return want;
}

int VorbisDecoder::MemorySeek(void* self, ogg_int64_t offset, int whence)
{
    auto* me = static_cast<VorbisDecoder*>(self);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(me->_memory_pos);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(me->_memory_size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(me->_memory_size))
        return -1;
    me->_memory_pos = static_cast<std::size_t>(target);
    return 0;
}

long VorbisDecoder::MemoryTell(void* self)
{
    return static_cast<long>(static_cast<VorbisDecoder*>(self)->_memory_pos);
}

std::size_t VorbisDecoder::FileRead(void* to, std::size_t size, std::size_t count, void* self)
{
    return std::fread(to, size, count, static_cast<VorbisDecoder*>(self)->_file);
}

int VorbisDecoder::FileSeek(void* self, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<VorbisDecoder*>(self)->_file, static_cast<off_t>(offset), whence);
}

long VorbisDecoder::FileTell(void* self)
{
    return static_cast<long>(ftello(static_cast<VorbisDecoder*>(self)->_file));
}

} // namespace alayer
