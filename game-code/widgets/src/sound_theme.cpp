#include "velmora/widgets/sound_theme.h"

#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <algorithm>

namespace {

float Seconds(int ms)
{
    return static_cast<float>(ms) / 1000.0f;
}

} // namespace

CSoundTheme::CSoundTheme() = default;

CSoundTheme::~CSoundTheme() = default;

void CSoundTheme::Load(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode music = node.SelectFirstNode("Music");
    _music_alias = music.GetAttrAsString("alias", "");
    _music_volume = music.GetAttrAsInt("volume", quarn::media_default_volume);
    _music_pan = music.GetAttrAsInt("pan", 0);
    _music_fade = static_cast<int>(music.GetAttrAsFloat("fade_time", 0.0f) * 1000.0f);
    const quarn::CXmlNodeList samples = node.SelectNodes("Environment/Sample");
    _samples.clear();
    _samples.resize(samples.GetLength());
    for (std::size_t i = 0; i < _samples.size(); ++i)
        _samples[i].Load(samples[i]);
}

void CSoundTheme::Start()
{
    if (!_paused) {
        _channels.clear();
        quarn::engine::media->PlayMusic(_music_alias, _music_fade, _music_volume);
        for (EnvSoundDesc& sample : _samples)
            sample.Start();
        return;
    }
    quarn::engine::media->FadeMusic(_music_alias, _music_fade, 100, 0);
    for (EnvChannel& record : _channels) {
        if (!record._playing)
            continue;
        if (record._channel)
            record._channel->SlideTo(Seconds(record._fade), record._volume, -101, -1.0f);
        record._timer.start();
    }
    _paused = false;
}

void CSoundTheme::Update()
{
    if (_paused)
        return;
    _channels.erase(
        std::remove_if(_channels.begin(), _channels.end(),
            [](const EnvChannel& record) { return !record._channel || !record._channel->IsActive(); }),
        _channels.end());
    for (EnvChannel& record : _channels)
        record.Update();
    for (EnvSoundDesc& sample : _samples) {
        if (!sample.IsDue())
            continue;
        if (!sample.loop && !sample.play_time.HasRanges()) {
            sample.Play();
        } else {
            if (sample.music_fade)
                quarn::engine::media->FadeMusic(_music_alias, _music_fade, 0, sample.play_time.GetValue());
            _channels.push_back(sample.PlayAsMusic());
        }
        sample.Repeat();
    }
}

void CSoundTheme::Stop()
{
    quarn::engine::media->StopMusic(_music_alias, _music_fade);
    for (EnvChannel& record : _channels) {
        if (!record._playing)
            continue;
        if (record._channel)
            record._channel->SlideTo(Seconds(record._fade), -100, -101, -1.0f);
        record._playing = false;
    }
}

void CSoundTheme::Pause()
{
    if (_paused || _music_alias.empty())
        return;
    quarn::engine::media->FadeMusic(_music_alias, _music_fade, 0, 0);
    for (EnvChannel& record : _channels) {
        if (!record._playing)
            continue;
        if (record._channel)
            record._channel->SlideTo(Seconds(record._fade), 0, -101, -1.0f);
        record._timer.stop();
    }
    _paused = true;
}

void CSoundTheme::Restart()
{
    _paused = false;
    if (quarn::engine::media->HasMusic(_music_alias))
        quarn::engine::media->FreeMusic(_music_alias, 0);
    Stop();
    Start();
}

void CSoundTheme::Retrack(const std::string& alias)
{
    if (alias == _music_alias)
        return;
    const bool playing = quarn::engine::media->IsMusicPlaying(_music_alias);
    if (quarn::engine::media->HasMusic(_music_alias))
        quarn::engine::media->FreeMusic(_music_alias, _music_fade);
    _music_alias = alias;
    if (playing)
        quarn::engine::media->PlayMusic(_music_alias, _music_fade, _music_volume);
}
