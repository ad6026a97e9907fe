/*
 * Plays a described sound and keeps its channel record, through which later calls stop, mute or
 * advance it while the channel is active.
 */
#include "velmora/scenes/common/sound_effect.h"

CSoundEffect::CSoundEffect(const quarn::CXmlNode& node)
{
    _desc.Load(node);
}

void CSoundEffect::PlayAsMusic()
{
    EnvChannel record = _desc.PlayAsMusic();
    // A failed start keeps the earlier record, so that sound can still be stopped; Play replaces
    // it regardless.
    if (record._channel)
        _record = record;
}

void CSoundEffect::Play()
{
    _record = _desc.PlayEx();
}

void CSoundEffect::Stop()
{
    if (!IsActive())
        return;
    if (_record._fade == 0)
        _record._channel->SetVolume(0);
    else
        _record._channel->SlideTo(static_cast<float>(_record._fade) * 0.001f, 0, -101, -1.0f);
}

void CSoundEffect::Muffle(bool on)
{
    if (IsActive())
        _record._channel->SetVolume(on ? 0 : 100);
}

void CSoundEffect::FastAdvance(float dt)
{
    if (IsActive())
        _record._channel->SetTime(_record._channel->GetTime() + dt);
}

bool CSoundEffect::IsActive() const
{
    return _record._channel && _record._channel->IsActive();
}
