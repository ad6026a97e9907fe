#include "audio/impl/bass_stream.h"

#include "audio/impl/audio_levels.h"
#include "audio/impl/bass_channel.h"

#include <algorithm>

namespace quarn::kernel_impl {

namespace {

// Holding a running fade at the new level: long enough to outlast any track.
constexpr std::uint32_t k_hold_slide_ms = 100000;

} // namespace

CBassStream::CBassStream(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle, read_data_handle data)
    : _mixer(std::move(mixer))
    , _handle(_mixer ? handle : alayer::no_handle)
    , _data(std::move(data))
    , _plays(std::make_shared<std::uint32_t>(0))
{
}

CBassStream::~CBassStream()
{
    // The layer reads the data until the stream is freed.
    if (_handle)
        _mixer->FreeStream(_handle);
    _data.reset();
}

void CBassStream::SetDefaultVolume(int volume)
{
    _default_volume = volume == default_volume ? 100 : std::max(volume, 0);
}

void CBassStream::Play(int volume, bool restart)
{
    _Play(volume == default_volume ? _default_volume : volume, false, restart);
}

channel_handle CBassStream::PlayEx(int volume, bool loop, bool restart)
{
    const alayer::Handle channel = _Play(volume == default_volume ? _default_volume : volume, loop, restart);
    return channel_handle(new CBassChannel(_mixer, channel, _plays, *_plays));
}

alayer::Handle CBassStream::_Play(int volume, bool loop, bool restart)
{
    if (!_handle)
        return alayer::no_handle;
    ++*_plays;
    // Setting the volume ends a running slide; a resumed track that was fading
    // keeps a slide running, held at the new level.
    const bool was_sliding = _mixer->IsSliding(_handle, alayer::Attribute::volume);
    alayer::ChannelInfo info;
    _mixer->GetInfo(_handle, &info);
    const float level = static_cast<float>(volume) / 100.0f;
    _mixer->SetAttribute(_handle, alayer::Attribute::rate, static_cast<float>(info.rate));
    _mixer->SetAttribute(_handle, alayer::Attribute::volume, level);
    _mixer->SetAttribute(_handle, alayer::Attribute::pan, 0.0f);
    _mixer->SetLoop(_handle, loop);
    _mixer->Play(_handle, restart);
    if (!restart && was_sliding)
        _mixer->SlideAttribute(_handle, alayer::Attribute::volume, level, k_hold_slide_ms);
    return _handle;
}

} // namespace quarn::kernel_impl
