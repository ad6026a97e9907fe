#include "audio/impl/bass_channel.h"

#include "quarn/core/frame_due.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quarn::kernel_impl {

namespace {

// Seconds as whole milliseconds; a negative or unreadable time is no time at all.
std::uint32_t SlideMilliseconds(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (!(ms > 0.0))
        return 0;
    if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms);
}

} // namespace

CBassChannel::CBassChannel(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle,
    std::shared_ptr<const std::uint32_t> latest, std::uint32_t serial)
    : _mixer(std::move(mixer))
    , _handle(_mixer ? handle : alayer::no_handle)
    , _latest(std::move(latest))
    , _serial(serial)
{
}

CBassChannel::~CBassChannel()
{
    if (_handle && (!_latest || *_latest == _serial))
        _mixer->Stop(_handle);
}

int CBassChannel::OwnRate() const
{
    alayer::ChannelInfo info;
    return _mixer->GetInfo(_handle, &info) ? info.rate : 0;
}

void CBassChannel::SetVolume(int volume)
{
    if (_handle)
        _mixer->SetAttribute(_handle, alayer::Attribute::volume, static_cast<float>(volume) / 100.0f);
}

void CBassChannel::SetPanning(int pan)
{
    if (_handle)
        _mixer->SetAttribute(_handle, alayer::Attribute::pan, static_cast<float>(pan));
}

void CBassChannel::SetPitch(float pitch)
{
    if (_handle)
        _mixer->SetAttribute(_handle, alayer::Attribute::rate, static_cast<float>(OwnRate()) * pitch);
}

int CBassChannel::GetVolume()
{
    float volume = 0.0f;
    if (!_handle || !_mixer->GetAttribute(_handle, alayer::Attribute::volume, &volume))
        return 0;
    // Rounded: a level set as n / 100 does not always come back as n when cut.
    return static_cast<int>(std::lround(volume * 100.0f));
}

int CBassChannel::GetPanning()
{
    float pan = 0.0f;
    if (!_handle || !_mixer->GetAttribute(_handle, alayer::Attribute::pan, &pan))
        return 0;
    return static_cast<int>(pan);
}

float CBassChannel::GetPitch()
{
    float rate = 0.0f;
    if (!_handle || !_mixer->GetAttribute(_handle, alayer::Attribute::rate, &rate))
        return 1.0f;
    const int own = OwnRate();
    return own ? rate / static_cast<float>(own) : 1.0f;
}

float CBassChannel::GetTime()
{
    if (!_handle)
        return 0.0f;
    const double seconds = _mixer->GetPosition(_handle);
    return seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
}

void CBassChannel::SetTime(float seconds)
{
    if (_handle)
        _mixer->SetPosition(_handle, seconds);
}

void CBassChannel::Pause()
{
    if (_handle)
        _mixer->Pause(_handle);
}

void CBassChannel::Resume()
{
    if (_handle)
        _mixer->Play(_handle, false);
}

void CBassChannel::Stop()
{
    if (_handle)
        _mixer->Stop(_handle);
}

bool CBassChannel::IsActive()
{
    double left = -1.0;
    if (!_handle || _mixer->GetState(_handle, &left) == alayer::State::stopped)
        return false;
    AskForTheEnd(left);
    return true;
}

bool CBassChannel::IsPlaying()
{
    double left = -1.0;
    if (!_handle || _mixer->GetState(_handle, &left) != alayer::State::playing)
        return false;
    AskForTheEnd(left);
    return true;
}

void CBassChannel::AskForTheEnd(double left)
{
    if (left >= 0.0)
        frame_due::within_seconds(static_cast<float>(left));
}

void CBassChannel::SlideTo(float seconds, int volume, int pan, float pitch)
{
    if (!_handle)
        return;
    const std::uint32_t ms = SlideMilliseconds(seconds);
    // -100 reaches the layer as -1.0: fade out, then stop.
    if ((volume >= 0 && volume <= 100) || volume == -100)
        _mixer->SlideAttribute(_handle, alayer::Attribute::volume, static_cast<float>(volume) / 100.0f, ms);
    if (pitch > 0.0f) {
        const float rate = std::trunc(static_cast<float>(OwnRate()) * pitch);
        _mixer->SlideAttribute(_handle, alayer::Attribute::rate, rate, ms);
    }
    if (pan >= -100 && pan <= 100)
        _mixer->SlideAttribute(_handle, alayer::Attribute::pan, static_cast<float>(pan), ms);
}

bool CBassChannel::IsSliding()
{
    if (!_handle)
        return false;
    return _mixer->IsSliding(_handle, alayer::Attribute::rate)
        || _mixer->IsSliding(_handle, alayer::Attribute::volume)
        || _mixer->IsSliding(_handle, alayer::Attribute::pan);
}

} // namespace quarn::kernel_impl
