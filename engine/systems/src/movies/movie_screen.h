#pragma once

#include "movies/movie_player.h"
#include "quarn/os/impl/movie_service.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn::engine_impl {

// The movies over the game, one player a key: the OS services' video calls reach
// them (it installs itself as their movie service while it lives), and the frame
// loop moves them on, lets them take the pointer and draws them over the game.
// A clip that plays out or cannot be played is stopped through the OS services,
// which tells the observers (event 11 with the key); so does a click on a
// picture (Skip).
class CMovieScreen final : public os_impl::IMovieService {
public:
    // caption_style: the label style of a Skip button's caption.
    explicit CMovieScreen(std::string caption_style);
    ~CMovieScreen() override;
    CMovieScreen(const CMovieScreen&) = delete;
    CMovieScreen& operator=(const CMovieScreen&) = delete;

    void Play(const std::string& key, const std::string& file, float x, float y, float width,
        float height) override;
    bool IsPlaying(const std::string& key) const override { return _players.count(key) != 0; }
    void AddSkipButton(const std::string& key) override;
    bool Stop(const std::string& key) override;

    // Before the game sees the input: a press of the main button on a picture and
    // everything up to its release belong to the movies (also when the movie
    // ends meanwhile); true while they do. A release on the picture skips it: in
    // the Skip button the movie "ID_VIDEO" stops, elsewhere the one under the
    // pointer.
    bool TakePointer();
    // Moves every movie on by dt seconds and stops those that ended.
    void Advance(float dt);
    // Draws the movies over whatever was drawn before, in key order.
    void Draw() const;
    // No movie plays.
    bool IsEmpty() const { return _players.empty(); }

private:
    std::string _caption_style;
    std::map<std::string, std::unique_ptr<CMoviePlayer>> _players;
    // Keys that ended in this Advance; kept between frames so none allocates.
    std::vector<std::pair<std::string, const CMoviePlayer*>> _ended;
    // The key whose picture took the pointer's press until its release; empty
    // when none did.
    std::string _pressed;
};

} // namespace quarn::engine_impl
