#include "movies/movie_screen.h"

#include "quarn/kernel/mouse.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"

namespace quarn::engine_impl {

namespace {

// The movie the Skip button stops, whichever movie it lies on.
constexpr const char* k_skipped_key = "ID_VIDEO";

void StopThroughServices(const std::string& key)
{
    if (os::ios.available())
        os::ios->StopVideo(key.c_str());
}

} // namespace

CMovieScreen::CMovieScreen(std::string caption_style)
    : _caption_style(std::move(caption_style))
{
    os_impl::SetMovieService(this);
}

CMovieScreen::~CMovieScreen()
{
    os_impl::SetMovieService(nullptr);
}

void CMovieScreen::Play(
    const std::string& key, const std::string& file, float x, float y, float width, float height)
{
    // A player under the key is replaced: the key goes on playing, so nobody is told.
    _players[key] = std::make_unique<CMoviePlayer>(file, core::rect2<float> { x, y, x + width, y + height });
}

void CMovieScreen::AddSkipButton(const std::string& key)
{
    const auto found = _players.find(key);
    if (found == _players.end())
        return;
    const bool styled = engine::rm::locale_cache.available() && !_caption_style.empty();
    found->second->AddSkipButton(styled ? &engine::rm::locale_cache->GetStyle(_caption_style) : nullptr);
}

bool CMovieScreen::Stop(const std::string& key)
{
    // A press on its picture stays the movies' until the button comes up.
    return _players.erase(key) != 0;
}

bool CMovieScreen::TakePointer()
{
    if (!kernel::mouse.available() || (_players.empty() && _pressed.empty()))
        return false;
    const IMouse& mouse = *kernel::mouse.get();
    const core::point2<float> at = mouse.GetPos();
    if (_pressed.empty()) {
        if (!mouse.IsPressed(btn::main))
            return false;
        // The topmost picture under the pointer: the last drawn.
        for (auto player = _players.rbegin(); player != _players.rend(); ++player)
            if (player->second->Contains(at.x, at.y)) {
                _pressed = player->first;
                return true;
            }
        return false;
    }
    if (mouse.IsHeld(btn::main) && !mouse.IsReleased(btn::main))
        return true;
    const std::string key = std::move(_pressed);
    _pressed.clear();
    // Only a release on the picture skips: a button that came up unseen (the
    // window went away meanwhile) does not.
    const auto found = _players.find(key);
    if (!mouse.IsReleased(btn::main) || found == _players.end() || !found->second->Contains(at.x, at.y))
        return true;
    StopThroughServices(found->second->InSkipButton(at.x, at.y) ? k_skipped_key : key);
    return true;
}

void CMovieScreen::Advance(float dt)
{
    _ended.clear();
    for (const auto& [key, player] : _players)
        if (!player->Advance(dt))
            _ended.emplace_back(key, player.get());
    // Stopping tells the observers, who may play or stop movies meanwhile: only
    // the very player that ended is stopped.
    for (const auto& [key, player] : _ended) {
        const auto found = _players.find(key);
        if (found != _players.end() && found->second.get() == player)
            StopThroughServices(key);
    }
}

void CMovieScreen::Draw() const
{
    for (const auto& entry : _players)
        entry.second->Draw();
}

} // namespace quarn::engine_impl
