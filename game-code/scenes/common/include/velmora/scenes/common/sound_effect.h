#pragma once

#include "velmora/widgets/env_channel.h"
#include "velmora/widgets/env_sound_desc.h"

namespace quarn {
class CXmlNode;
}

// The music or sample an intro event plays, with the record of its last play.
class CSoundEffect {
public:
    // An invalid node gives a description that plays nothing.
    explicit CSoundEffect(const quarn::CXmlNode& node);

    // From the music cache; a missing music leaves the last play as it was.
    void PlayAsMusic();
    // Once as a sample, faded in over its fade time.
    void Play();
    // Fades an active channel to silence over the fade time (at once without one);
    // the channel stays held.
    void Stop();
    // Silences an active channel, or gives it its full volume back.
    void Muffle(bool on);
    // Moves an active channel on by dt seconds.
    void FastAdvance(float dt);

    // The channel is held and still sounding.
    bool IsActive() const;

    EnvSoundDesc _desc;
    EnvChannel _record;
};
