#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/kernel/music.h"
#include "quarn/kernel/sound.h"
#include "quarn/systems/impl/media_provider.h"

#include <cstdint>
#include <map>
#include <string>

namespace quarn::engine_impl {

// Keeps one MusicPlayData per music name and moves its volume on the loop's
// clock: a fade is a line from the volume at its start to its target over its
// time, so it ends on time whatever the frame rate.
class CMediaSystem : public IMedia,
                     public IMediaInternal,
                     public IMediaProvider,
                     public core::singleton<CMediaSystem> {
public:
    static core::static_interface<IMediaProvider> Create() { return create<IMediaProvider>(); }

    CMediaSystem();
    ~CMediaSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IMedia> GetMediaSystem() override { return face<IMedia>(); }
    core::static_interface<IMediaInternal> GetMediaInternalSystem() override
    {
        return face<IMediaInternal>();
    }

    void PlayMusic(const std::string& name, int fade_ms, int volume) override;
    void StopMusic(const std::string& name, int fade_ms) override;
    void FreeMusic(const std::string& name, int fade_ms) override;
    void FadeMusic(const std::string& name, int fade_ms, int volume, int hold_ms) override;
    bool HasMusic(const std::string& name) override;
    bool IsMusicPlaying(const std::string& name) override;
    bool IsMusicFading(const std::string& name) override;
    int GetMusicVolume(const std::string& name) override;
    void StabilizeVolume(bool freeze) override;
    channel_handle PlaySampleEx(const std::string& name, int volume, bool loop, int pan, float pitch,
        const MusicFadeData* fade, bool override) override;
    void PlaySample(const std::string& name) override;
    void PlaySample(const std::string& name, int volume, int pan, float pitch, const MusicFadeData* fade,
        bool override) override;
    void PlaySingle(const std::string& name) override;

    void Update() override;

private:
    enum MusicState : int {
        state_new = 0,
        state_freed = 1, // the entry goes at the end of this update
        state_stopped = 2,
        state_playing = 3,
        state_fading_down = 4,
        state_fading_up = 5,
    };
    // What a fade leaves the track in when it ends.
    enum FadeAction : int { action_free = 1, action_stop = 2, action_play = 3 };

    using timer = core::elapse_timer<app_time>;

    struct MusicPlayData {
        music_handle music; // null when no cache knew the name
        channel_handle channel; // null while not playing
        int state = state_new;
        int volume = 0;
        int target = 0;
        int action = 0;
        float speed = 0.0f; // volume units per ms, signed
        timer fade_timer;
        std::uint32_t fade_time = 0; // ms; above 0 while fading
        // A lowering while a sample plays: after duck_wait ms the volume fades
        // back to saved_volume over duck_fade ms.
        bool ducked = false;
        int saved_volume = 0;
        int duck_fade = 0;
        timer duck_timer;
        std::uint32_t duck_wait = 0;
    };

    static bool IsPlaying(const MusicPlayData& entry);
    static bool IsFading(const MusicPlayData& entry);
    // Fading toward a stop or a free: the track is on its way out.
    static bool IsLeaving(const MusicPlayData& entry);

    MusicPlayData* FindMusic(const std::string& name);
    // Moves the volume toward target over fade_ms (above 0) with the given
    // after-fade action, or sets it at once (playing, action_play) when there is
    // no time or nothing to move; answers whether a fade started.
    static bool StartFade(MusicPlayData& entry, int target, int fade_ms);
    static void FadeDown(MusicPlayData& entry, int fade_ms, FadeAction action);
    static void EndLowering(MusicPlayData& entry);
    static void StartTrack(MusicPlayData& entry);
    static void StopChannel(MusicPlayData& entry);
    void FadeEntry(MusicPlayData& entry, int fade_ms, int volume, int hold_ms);
    // Lowers every playing track louder than the fade's volume for its hold;
    // tracks on their way out are left to go.
    void FadeAllMusicsTemporary(const MusicFadeData& fade);
    // The sample from the cache, with its music fade written into fade (left as
    // it is for a sample no script defines); null without a cache.
    static sound_handle TakeSample(const std::string& name, MusicFadeData& fade);

    std::map<std::string, MusicPlayData> _musics;
    // Requests of this frame by sample name. Names stay with a count of 0 after
    // they played, so a frame's requests allocate nothing once a name is known.
    std::map<std::string, int> _singles;
};

} // namespace quarn::engine_impl
