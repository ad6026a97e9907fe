#include "movies/movie_player.h"

#include "movies/clip_feed.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "vclip/clip.h"

#include <algorithm>
#include <exception>

namespace quarn::engine_impl {

namespace {

// The Skip button's frame in the movie's view, and its caption's distance from
// the button's bottom.
constexpr float k_skip_width = 320.0f;
constexpr float k_skip_height = 480.0f;
constexpr float k_caption_above_bottom = 30.0f;
constexpr std::uint32_t k_black = 0xFF000000u;
// How far the pictures may fall behind the sound, in seconds.
constexpr double k_max_lag = 0.15;

} // namespace

CMoviePlayer::CMoviePlayer(const std::string& file, const core::rect2<float>& frame)
    : _file(file)
    , _frame(frame)
{
    if (!kernel::fs.available()) {
        Fail("there is no file system");
        return;
    }
    if (file.empty() || !kernel::fs->IsExistFile(file.c_str())) {
        Fail(file.empty() ? "no file was given" : "there is no such file");
        return;
    }
    _data = kernel::fs->ReadFile(file.c_str());
    const std::uint8_t* bytes = _data ? _data->GetData() : nullptr;
    if (!bytes || _data->GetSize() == 0) {
        Fail("the file cannot be read");
        return;
    }
    try {
        _clip = std::make_unique<vclip::Clip>(bytes, _data->GetSize());
    } catch (const std::exception&) {
        Fail("no thread can be had to decode it");
    }
}

// The clip goes first: its thread reads the data until it is stopped.
CMoviePlayer::~CMoviePlayer()
{
    _channel = channel_handle();
    _music = music_handle();
    _clip.reset();
}

void CMoviePlayer::Fail(const std::string& why)
{
    if (_failed)
        return;
    _failed = true;
    if (kernel::log.available())
        kernel::log->Error("Video \"%s\" cannot be played: %s.", _file.c_str(), why.c_str());
}

void CMoviePlayer::TellDamage()
{
    if (_damage_told)
        return;
    _damage_told = true;
    const std::string damage = _clip->damage();
    if (!damage.empty() && kernel::log.available())
        kernel::log->Error("Video \"%s\" is damaged: %s.", _file.c_str(), damage.c_str());
}

bool CMoviePlayer::Start()
{
    const int width = _clip->width();
    const int height = _clip->height();
    if (kernel::graphics.available())
        _texture = kernel::graphics->CreateTexture(width, height);
    if (!_texture) {
        Fail("no texture of " + std::to_string(width) + " x " + std::to_string(height) + " can be had");
        return false;
    }
    if (const std::shared_ptr<vclip::Sound> sound = _clip->sound(); sound && kernel::audio.available()) {
        _music = kernel::audio->LoadFeed(std::make_shared<CClipFeed>(sound));
        if (_music)
            _channel = _music->PlayEx(100, false, false);
    }
    _started = true;
    return true;
}

bool CMoviePlayer::Advance(float dt)
{
    if (_failed || !_clip)
        return false;
    switch (_clip->state()) {
    case vclip::State::opening:
        return true;
    case vclip::State::failed:
        Fail(_clip->error());
        return false;
    case vclip::State::playing:
        break;
    case vclip::State::ended:
        TellDamage();
        break;
    }
    if (!_started) {
        if (!Start())
            return false;
    } else {
        _time += static_cast<double>(std::max(dt, 0.0f));
        // The sound keeps the device's time, which a long frame does not stop: the
        // pictures catch up with it.
        if (_channel) {
            const double heard = _channel->GetTime();
            if (heard > _time + k_max_lag)
                _time = heard;
        }
    }
    if (_clip->PictureDue(_time))
        ShowPicture();
    return !_clip->Finished(_time);
}

void CMoviePlayer::ShowPicture()
{
    const int width = _clip->width();
    const int height = _clip->height();
    // Only the picture's rows are locked, and so sent again.
    std::uint32_t* pixels = _texture->Lock(false, 0, 0, width, height);
    if (!pixels && kernel::graphics.available()) {
        // The texture gave its memory copy up with the GL context: a new one takes over.
        _texture = kernel::graphics->CreateTexture(width, height);
        pixels = _texture ? _texture->Lock(false, 0, 0, width, height) : nullptr;
    }
    if (!pixels)
        return;
    if (_clip->TakePicture(_time, pixels, _texture->GetWidth())) {
        _shown = true;
        // Uploaded while locked, the texture keeps its memory copy for the next pictures.
        if (!_texture->IsLoaded())
            _texture->Precache();
    }
    _texture->Unlock();
}

void CMoviePlayer::Draw() const
{
    if (!kernel::graphics.available() || _frame.right <= _frame.left || _frame.bottom <= _frame.top)
        return;
    IGraphics& graphics = *kernel::graphics.get();
    const float alpha = graphics.GetAlphaFactor();
    graphics.SetAlphaFactor(1.0f);
    graphics.SetTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    graphics.SetClipping(0, 0, 0, 0);
    if (_shown && _texture && _texture->IsLoaded()) {
        const float u = static_cast<float>(_clip->width()) / static_cast<float>(_texture->GetWidth());
        const float v = static_cast<float>(_clip->height()) / static_cast<float>(_texture->GetHeight());
        Quad quad;
        quad.v[0] = { _frame.left, _frame.top, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f };
        quad.v[1] = { _frame.right, _frame.top, 0.5f, 0xFFFFFFFFu, u, 0.0f };
        quad.v[2] = { _frame.right, _frame.bottom, 0.5f, 0xFFFFFFFFu, u, v };
        quad.v[3] = { _frame.left, _frame.bottom, 0.5f, 0xFFFFFFFFu, 0.0f, v };
        quad.texture = _texture;
        quad.render_state = 1;
        graphics.Render(quad);
    } else {
        Rect black;
        black.left = _frame.left;
        black.top = _frame.top;
        black.right = _frame.right;
        black.bottom = _frame.bottom;
        black.color = k_black;
        black.filled = true;
        graphics.Render(black);
    }
    if (_skip_caption)
        _skip_caption->Render();
    graphics.SetAlphaFactor(alpha);
}

bool CMoviePlayer::Contains(float x, float y) const
{
    return x >= _frame.left && x < _frame.right && y >= _frame.top && y < _frame.bottom;
}

core::rect2<float> CMoviePlayer::SkipButton() const
{
    return { _frame.left, _frame.top, std::min(_frame.right, _frame.left + k_skip_width),
        std::min(_frame.bottom, _frame.top + k_skip_height) };
}

void CMoviePlayer::AddSkipButton(const LabelStyle* style)
{
    _skip_button = true;
    if (!style || _skip_caption)
        return;
    const core::rect2<float> button = SkipButton();
    _skip_caption = std::make_shared<CLabel>("", *style, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    _skip_caption->SetFormat("Skip");
    _skip_caption->MoveTo((button.left + button.right - _skip_caption->GetWidth()) / 2.0f,
        button.bottom - k_caption_above_bottom);
}

bool CMoviePlayer::InSkipButton(float x, float y) const
{
    if (!_skip_button)
        return false;
    const core::rect2<float> button = SkipButton();
    return x >= button.left && x < button.right && y >= button.top && y < button.bottom;
}

} // namespace quarn::engine_impl
