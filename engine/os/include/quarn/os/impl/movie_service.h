#pragma once

#include <string>

namespace quarn::os_impl {

// The movie player behind IOsIOS's video calls. The OS services keep no players
// themselves: the engine installs one that decodes and shows them; without it a
// clip is only kept under its key until stopped. Called on the main thread.
class IMovieService {
public:
    virtual ~IMovieService() = default;

    // Starts the file's clip in the frame (world units) under the key. A player
    // already under the key is dropped without a word: the key plays on.
    virtual void Play(
        const std::string& key, const std::string& file, float x, float y, float width, float height)
        = 0;
    // A player is kept under the key.
    virtual bool IsPlaying(const std::string& key) const = 0;
    // Gives the key's player a Skip button.
    virtual void AddSkipButton(const std::string& key) = 0;
    // Stops and forgets the key's player; false when none was kept.
    virtual bool Stop(const std::string& key) = 0;
};

// Installs the player (null goes back to keeping keys only); the caller keeps it
// alive while it is installed.
void SetMovieService(IMovieService* service);

} // namespace quarn::os_impl
