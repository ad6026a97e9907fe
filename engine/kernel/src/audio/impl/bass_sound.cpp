#include "audio/impl/bass_sound.h"

#include "audio/impl/audio_levels.h"
#include "audio/impl/bass_channel.h"

#include <algorithm>

namespace quarn::kernel_impl {

CBassSound::CBassSound(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle)
    : _mixer(std::move(mixer))
    , _handle(_mixer ? handle : alayer::no_handle)
{
}

CBassSound::~CBassSound()
{
    if (_handle)
        _mixer->FreeSample(_handle);
}

void CBassSound::SetMaxChannels(int count)
{
    if (_handle)
        _mixer->SetSampleMaxCopies(_handle, count);
}

int CBassSound::GetMaxChannels()
{
    return _handle ? _mixer->GetSampleMaxCopies(_handle) : 0;
}

bool CBassSound::IsActive()
{
    return _handle && _mixer->GetSampleChannels(_handle) > 0;
}

void CBassSound::SetDefaultParams(int volume, int pan, float pitch)
{
    if (volume == default_volume)
        _default_volume = 100;
    else
        _default_volume = std::max(volume, 0);
    _default_pan = pan == default_pan ? 0 : std::clamp(pan, -100, 100);
    if (pitch == default_pitch)
        _default_pitch = 1.0f;
    else
        _default_pitch = pitch < 0.01f ? 0.01f : pitch;
}

alayer::Handle CBassSound::Start(int volume, bool loop, int pan, float pitch, bool override)
{
    if (volume == default_volume)
        volume = _default_volume;
    if (pan == default_pan)
        pan = _default_pan;
    if (pitch == default_pitch)
        pitch = _default_pitch;
    if (!_handle)
        return alayer::no_handle;

    const int rate = _mixer->GetSampleRate(_handle);
    const alayer::Handle channel = _mixer->SampleChannel(_handle, !override);
    if (!channel)
        return alayer::no_handle;
    _mixer->SetAttribute(channel, alayer::Attribute::rate, static_cast<float>(rate) * pitch);
    _mixer->SetAttribute(channel, alayer::Attribute::volume, static_cast<float>(volume) / 100.0f);
    _mixer->SetAttribute(channel, alayer::Attribute::pan, static_cast<float>(pan));
    _mixer->SetLoop(channel, loop);
    _mixer->Play(channel, true);
    return channel;
}

void CBassSound::Play(int volume, int pan, float pitch, bool override)
{
    Start(volume, false, pan, pitch, override);
}

channel_handle CBassSound::PlayEx(int volume, bool loop, int pan, float pitch, bool override)
{
    return channel_handle(new CBassChannel(_mixer, Start(volume, loop, pan, pitch, override)));
}

} // namespace quarn::kernel_impl
