#include "media_system.h"

#include "quarn/core/frame_due.h"
#include "quarn/kernel/log.h"
#include "quarn/resources/music_cache.h"
#include "quarn/resources/sound_cache.h"

#include <algorithm>

namespace quarn::engine_impl {

core::static_interface<IMediaProvider> CreateMediaSystem()
{
    return CMediaSystem::Create();
}

CMediaSystem::CMediaSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Media system creating...");
}

CMediaSystem::~CMediaSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Media system destroying...");
    for (auto& [name, entry] : _musics) {
        (void)name;
        if (entry.state != state_freed && entry.state != state_stopped && entry.channel)
            entry.channel->Stop();
    }
}

bool CMediaSystem::IsPlaying(const MusicPlayData& entry)
{
    return entry.state == state_playing || IsFading(entry);
}

bool CMediaSystem::IsFading(const MusicPlayData& entry)
{
    return entry.state == state_fading_down || entry.state == state_fading_up;
}

bool CMediaSystem::IsLeaving(const MusicPlayData& entry)
{
    return IsFading(entry) && entry.action != action_play;
}

CMediaSystem::MusicPlayData* CMediaSystem::FindMusic(const std::string& name)
{
    const auto found = _musics.find(name);
    return found == _musics.end() ? nullptr : &found->second;
}

bool CMediaSystem::StartFade(MusicPlayData& entry, int target, int fade_ms)
{
    entry.action = action_play;
    if (fade_ms > 0 && target != entry.volume) {
        entry.state = target > entry.volume ? state_fading_up : state_fading_down;
        entry.target = target;
        entry.speed = static_cast<float>(target - entry.volume) / static_cast<float>(fade_ms);
        entry.fade_timer.restart();
        entry.fade_time = static_cast<std::uint32_t>(fade_ms);
        return true;
    }
    entry.state = state_playing;
    entry.volume = entry.target = target;
    entry.speed = 0.0f;
    return false;
}

void CMediaSystem::FadeDown(MusicPlayData& entry, int fade_ms, FadeAction action)
{
    entry.state = state_fading_down;
    entry.action = action;
    entry.target = 0;
    entry.speed = -static_cast<float>(entry.volume) / static_cast<float>(fade_ms);
    entry.fade_timer.restart();
    entry.fade_time = static_cast<std::uint32_t>(fade_ms);
}

void CMediaSystem::EndLowering(MusicPlayData& entry)
{
    entry.ducked = false;
    entry.duck_timer.stop();
}

void CMediaSystem::StartTrack(MusicPlayData& entry)
{
    entry.channel = entry.music ? entry.music->PlayEx(entry.volume, true, true) : channel_handle();
}

void CMediaSystem::StopChannel(MusicPlayData& entry)
{
    if (entry.channel)
        entry.channel->Stop();
    entry.channel.reset();
}

void CMediaSystem::PlayMusic(const std::string& name, int fade_ms, int volume)
{
    if (name.empty())
        return;
    auto found = _musics.find(name);
    if (found == _musics.end()) {
        MusicPlayData entry;
        if (engine::rm::music_cache.available())
            entry.music = engine::rm::music_cache->Get(name.c_str());
        found = _musics.emplace(name, std::move(entry)).first;
    }
    MusicPlayData& entry = found->second;
    if (volume == media_default_volume)
        volume = entry.music ? entry.music->GetDefaultVolume() : 100;

    const bool was_playing = IsPlaying(entry);
    EndLowering(entry);
    const bool fading = StartFade(entry, volume, fade_ms);
    if (!was_playing)
        StartTrack(entry); // a faded start rises from the volume it stood at
    else if (!fading && entry.channel)
        entry.channel->SetVolume(entry.volume);
}

void CMediaSystem::StopMusic(const std::string& name, int fade_ms)
{
    MusicPlayData* entry = FindMusic(name);
    if (!entry || !IsPlaying(*entry))
        return;
    EndLowering(*entry);
    if (fade_ms > 0 && entry->volume != 0) {
        FadeDown(*entry, fade_ms, action_stop);
        return;
    }
    entry->state = state_stopped;
    entry->volume = entry->target = 0;
    entry->action = action_stop;
    entry->speed = 0.0f;
    StopChannel(*entry);
}

void CMediaSystem::FreeMusic(const std::string& name, int fade_ms)
{
    const auto found = _musics.find(name);
    if (found == _musics.end())
        return;
    MusicPlayData& entry = found->second;
    if (IsPlaying(entry)) {
        EndLowering(entry);
        if (fade_ms > 0 && entry.volume != 0) {
            FadeDown(entry, fade_ms, action_free); // Update removes it when the fade ends
            return;
        }
        StopChannel(entry);
    }
    _musics.erase(found);
}

void CMediaSystem::FadeMusic(const std::string& name, int fade_ms, int volume, int hold_ms)
{
    if (MusicPlayData* entry = FindMusic(name))
        FadeEntry(*entry, fade_ms, volume, hold_ms);
}

void CMediaSystem::FadeEntry(MusicPlayData& entry, int fade_ms, int volume, int hold_ms)
{
    const bool stopped = entry.state == state_stopped;
    if (!IsPlaying(entry) && !(stopped && hold_ms == 0))
        return;
    // A negative time acts at once, as 0 does.
    fade_ms = std::max(fade_ms, 0);
    if (hold_ms > 0) {
        if (!entry.ducked) {
            entry.ducked = true;
            entry.saved_volume = entry.target;
        }
        entry.duck_fade = fade_ms;
        entry.duck_timer.restart();
        entry.duck_wait = static_cast<std::uint32_t>(fade_ms < hold_ms ? hold_ms - fade_ms : 0);
    } else {
        EndLowering(entry);
    }
    const bool fading = StartFade(entry, volume, fade_ms);
    if (stopped)
        StartTrack(entry);
    else if (!fading && entry.channel)
        entry.channel->SetVolume(entry.volume);
}

bool CMediaSystem::HasMusic(const std::string& name)
{
    return FindMusic(name) != nullptr;
}

bool CMediaSystem::IsMusicPlaying(const std::string& name)
{
    const MusicPlayData* entry = FindMusic(name);
    return entry && IsPlaying(*entry);
}

bool CMediaSystem::IsMusicFading(const std::string& name)
{
    const MusicPlayData* entry = FindMusic(name);
    return entry && IsFading(*entry);
}

int CMediaSystem::GetMusicVolume(const std::string& name)
{
    const MusicPlayData* entry = FindMusic(name);
    return entry && IsPlaying(*entry) ? entry->volume : 0;
}

void CMediaSystem::StabilizeVolume(bool freeze)
{
    for (auto& [name, entry] : _musics) {
        (void)name;
        if (!IsFading(entry))
            continue;
        if (freeze)
            entry.fade_timer.pause();
        else
            entry.fade_timer.unpause();
    }
}

sound_handle CMediaSystem::TakeSample(const std::string& name, MusicFadeData& fade)
{
    if (!engine::rm::sound_cache.available())
        return {};
    return engine::rm::sound_cache->Get(name.c_str(), &fade);
}

void CMediaSystem::FadeAllMusicsTemporary(const MusicFadeData& fade)
{
    if (fade.hold < 1)
        return;
    for (auto& [name, entry] : _musics) {
        (void)name;
        // A stop or free in progress is left alone: lowering it would turn it
        // into a fade that keeps the track playing.
        if (IsPlaying(entry) && !IsLeaving(entry) && entry.volume > fade.volume)
            FadeEntry(entry, fade.fade, fade.volume, fade.hold);
    }
}

channel_handle CMediaSystem::PlaySampleEx(const std::string& name, int volume, bool loop, int pan,
    float pitch, const MusicFadeData* fade, bool override)
{
    if (name.empty())
        return {};
    MusicFadeData own;
    const sound_handle sound = TakeSample(name, own);
    FadeAllMusicsTemporary(fade ? *fade : own);
    return sound ? sound->PlayEx(volume, loop, pan, pitch, override) : channel_handle();
}

void CMediaSystem::PlaySample(const std::string& name)
{
    PlaySample(name, media_default_volume, media_default_pan, media_default_pitch, nullptr, true);
}

void CMediaSystem::PlaySample(
    const std::string& name, int volume, int pan, float pitch, const MusicFadeData* fade, bool override)
{
    if (name.empty())
        return;
    MusicFadeData own;
    const sound_handle sound = TakeSample(name, own);
    FadeAllMusicsTemporary(fade ? *fade : own);
    if (sound)
        sound->Play(volume, pan, pitch, override);
}

void CMediaSystem::PlaySingle(const std::string& name)
{
    if (!name.empty())
        ++_singles[name];
}

void CMediaSystem::Update()
{
    for (auto it = _musics.begin(); it != _musics.end();) {
        MusicPlayData& entry = it->second;
        if (IsFading(entry)) {
            const int before = entry.volume;
            const std::uint32_t elapsed = entry.fade_timer.time();
            if (!entry.fade_timer.is_stopped() && elapsed >= entry.fade_time) {
                entry.state = entry.action;
                entry.volume = entry.target;
                if (entry.action == action_free || entry.action == action_stop)
                    StopChannel(entry);
            } else {
                const std::uint32_t left = elapsed < entry.fade_time ? entry.fade_time - elapsed : 0;
                entry.volume = entry.target - static_cast<int>(entry.speed * static_cast<float>(left));
            }
            if (entry.volume != before && entry.channel)
                entry.channel->SetVolume(entry.volume);
            // A fade steps the volume every frame, though the picture may be still.
            frame_due::within(0);
        }
        if (entry.ducked && entry.duck_timer.is_running()) {
            const std::uint32_t waited = entry.duck_timer.time();
            if (waited >= entry.duck_wait)
                FadeEntry(entry, entry.duck_fade, entry.saved_volume, 0);
            frame_due::within(waited >= entry.duck_wait ? 0 : entry.duck_wait - waited);
        }
        if (entry.state == state_freed)
            it = _musics.erase(it);
        else
            ++it;
    }

    for (auto& [name, count] : _singles) {
        if (count == 0)
            continue;
        count = 0;
        PlaySample(name);
    }
}

} // namespace quarn::engine_impl
