/*
 * Loads the description of an environment sound, decides when it is due and plays it. Start sets
 * the first delay, IsDue compares it with the timer, and Repeat draws the next delay or marks the
 * sound done. Play only fires the sample, while PlayEx and PlayAsMusic return a record with the
 * channel, timer and fade that EnvChannel::Update works from.
 */
#include "velmora/widgets/env_sound_desc.h"

#include "quarn/kernel/music.h"
#include "quarn/kernel/sound.h"
#include "quarn/resources/music_cache.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>

namespace {

// A missing attribute reads as empty text, which splits into no items and leaves the range as it
// was.
void LoadRange(const quarn::CXmlNode& node, const char* name, bool integer, int multiplier, ParamRange& range)
{
    range.Load(ParamRange::SplitItems(node.GetAttrAsString(name, "")), integer, multiplier);
}

int PanOf(const ParamRange& pan)
{
    return pan.HasRanges() ? pan.GetValue() : quarn::media_default_pan;
}

float PitchOf(const ParamRange& freq)
{
    // The attribute is a percentage: 150 becomes a pitch of about 1.5.
    return freq.HasRanges() ? static_cast<float>(freq.GetValue()) * 0.01f : quarn::media_default_pitch;
}

} // namespace

void EnvSoundDesc::Load(const quarn::CXmlNode& node)
{
    // An invalid node marks the sound done, so IsDue stays false unless Start is called.
    if (!node.IsValid()) {
        _done = true;
        return;
    }
    alias = node.GetAttrAsString("alias", "");
    LoadRange(node, "volume", true, 1, volume);
    LoadRange(node, "pan", true, 1, pan);
    LoadRange(node, "freq", true, 1, freq);
    loop = node.GetAttrAsBool("loop", false);
    // Times are written in seconds and kept in milliseconds: "1.5" loads as 1500.
    LoadRange(node, "play_time", false, 1000, play_time);
    fade_time = static_cast<int>(node.GetAttrAsFloat("fade_time", 0.0f) * 1000.0f);
    LoadRange(node, "start_delay", false, 1000, start_delay);
    LoadRange(node, "repeat_delay", false, 1000, repeat_delay);
    music_fade = node.GetAttrAsBool("music_fade", false);
    play_as_music = node.GetAttrAsBool("play_as_music", false);
    _first = true;
    _done = false;
}

void EnvSoundDesc::Start()
{
    _first = true;
    _done = false;
    // The start delay wins over the repeat delay; with neither, the sound is due at once.
    if (start_delay.HasRanges())
        _delay = start_delay.GetValue();
    else if (repeat_delay.HasRanges())
        _delay = repeat_delay.GetValue();
    else
        _delay = 0;
    _timer.restart();
}

void EnvSoundDesc::Repeat()
{
    if (_done)
        return;
    if (_first) {
        _first = false;
        // Without a repeat delay the first call ends the sound, so it plays once per Start.
        _done = !repeat_delay.HasRanges();
    }
    if (repeat_delay.HasRanges()) {
        // A new delay is drawn each time, so a range gives uneven gaps.
        _delay = repeat_delay.GetValue();
        _timer.restart();
    }
}

bool EnvSoundDesc::IsDue() const
{
    return !_done && !_timer.is_stopped() && static_cast<int>(_timer.time()) >= _delay;
}

void EnvSoundDesc::Play() const
{
    const int level = volume.HasRanges() ? volume.GetValue() : quarn::media_default_volume;
    quarn::engine::media->PlaySample(alias, level, PanOf(pan), PitchOf(freq), nullptr, true);
}

EnvChannel EnvSoundDesc::Prepare() const
{
    EnvChannel record;
    record._play_time = play_time.GetValue();
    // The fade can't outlast the play time: 3000 with a play time of 2000 becomes 2000. No play
    // time reads as 0 and so means no fade either.
    record._fade = std::min(record._play_time, fade_time);
    record._volume = volume.HasRanges() ? volume.GetValue() : quarn::media_default_volume;
    return record;
}

EnvChannel EnvSoundDesc::PlayEx() const
{
    EnvChannel record = Prepare();
    quarn::MusicFadeData fade_data;
    fade_data.volume = 0;
    fade_data.hold = record._play_time;
    fade_data.fade = record._fade;
    // A sound that fades in starts silent, and the slide below raises it to its volume.
    const int start_volume = record._fade != 0 ? 0 : record._volume;
    record._channel = quarn::engine::media->PlaySampleEx(
        alias, start_volume, loop, PanOf(pan), PitchOf(freq), music_fade ? &fade_data : nullptr, true);
    record._timer.restart();
    if (record._channel && record._fade != 0) {
        // The default volume is a marker, not a level to slide to, so the sound's own default
        // replaces it where the sound is found.
        if (record._volume == quarn::media_default_volume) {
            const quarn::sound_handle sound = quarn::engine::rm::sound_cache->Get(alias.c_str(), nullptr);
            if (sound)
                record._volume = sound->GetDefaultVolume();
        }
        record._channel->SlideTo(static_cast<float>(record._fade) / 1000.0f, record._volume, -101, -1.0f);
    }
    return record;
}

EnvChannel EnvSoundDesc::PlayAsMusic() const
{
    EnvChannel record = Prepare();
    const quarn::music_handle music = quarn::engine::rm::music_cache->Get(alias.c_str());
    // Without the music the record goes back with no channel started and its timer not restarted.
    if (!music)
        return record;
    const int start_volume = record._fade != 0 ? 0 : record._volume;
    record._channel = music->PlayEx(start_volume, loop, false);
    record._timer.restart();
    if (record._channel && record._fade != 0) {
        if (record._volume == quarn::media_default_volume)
            record._volume = music->GetDefaultVolume();
        record._channel->SlideTo(static_cast<float>(record._fade) / 1000.0f, record._volume, -101, -1.0f);
    }
    return record;
}
