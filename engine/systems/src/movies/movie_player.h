#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/channel.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/music.h"
#include "quarn/kernel/texture.h"

#include <memory>
#include <string>

namespace vclip {
class Clip;
}

namespace quarn {
class CLabel;
struct LabelStyle;
} // namespace quarn

namespace quarn::engine_impl {

// One movie over the game: its file read whole through the file system and
// decoded on the clip's thread, each picture uploaded into a texture made once
// and drawn stretched over the frame, its sound played as music. Its clock is
// the loop's: it stands while the frames do.
class CMoviePlayer {
public:
    // Reads the file and starts decoding; a file that cannot be read is logged
    // now and the player ends at its first Advance.
    CMoviePlayer(const std::string& file, const core::rect2<float>& frame);
    ~CMoviePlayer();
    CMoviePlayer(const CMoviePlayer&) = delete;
    CMoviePlayer& operator=(const CMoviePlayer&) = delete;

    // Moves the clock on by dt seconds and shows the picture then due; false once
    // the clip has played out or cannot be played (the reason logged).
    bool Advance(float dt);
    // The latest picture over the frame (black until the first one), and the Skip
    // button's caption.
    void Draw() const;

    // The point lies on the picture.
    bool Contains(float x, float y) const;
    // A Skip button over the frame's top left 320 x 480, captioned in the style
    // near its bottom (no caption without a font).
    void AddSkipButton(const LabelStyle* style);
    bool InSkipButton(float x, float y) const;

private:
    // Logs why the clip cannot play; Advance then answers false.
    void Fail(const std::string& why);
    // Once the clip has ended: logs why its data ended early, if it did; what it
    // held still plays.
    void TellDamage();
    // Makes the texture and starts the sound once the clip knows its size.
    bool Start();
    // Takes the picture due into the texture and sends it to the GPU.
    void ShowPicture();
    core::rect2<float> SkipButton() const;

    std::string _file;
    core::rect2<float> _frame;
    read_data_handle _data; // the clip's bytes, kept while it decodes them
    std::unique_ptr<vclip::Clip> _clip;
    texture_handle _texture;
    music_handle _music;
    channel_handle _channel;
    double _time = 0.0;
    bool _started = false;
    bool _shown = false;
    bool _failed = false;
    bool _damage_told = false;
    bool _skip_button = false;
    std::shared_ptr<CLabel> _skip_caption;
};

} // namespace quarn::engine_impl
