#include "app/splash_dialog.h"

#include "app/screen_fader.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/texture_cache.h"

namespace {

// A sound fades this long when its entry does not fade.
constexpr float k_short_fade = 0.1f;

float FadeOrShort(float fade_time)
{
    return fade_time != 0.0f ? fade_time : k_short_fade;
}

} // namespace

CSplashDialog::CSplashDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialog(node, receiver, quarn::view_closed)
    , _default_duration(node.GetAttrAsFloat("duration", 1.0f))
    , _default_fade_time(node.GetAttrAsFloat("fade_time", 1.0f))
    , _default_skippable_after(node.GetAttrAsFloat("skippable_after_time", 0.0f))
{
    const std::string script = node.GetAttrAsString("script", "");
    if (!script.empty()) {
        _script = std::make_shared<quarn::CXmlFile>(script.c_str(), quarn::CXmlFile::file_name);
        _splashes = _script->SelectNodes("Splashes/Splash");
    }
    _fader = std::make_shared<CScreenFader>(100, 255, 0, false);
    AttachWidget(_fader);
}

CSplashDialog::~CSplashDialog() = default;

std::uint32_t CSplashDialog::GetSplashCount() const
{
    return _splashes.IsValid() ? static_cast<std::uint32_t>(_splashes.GetLength()) : 0;
}

void CSplashDialog::Open(std::uint32_t index)
{
    InstantClose();
    if (index >= GetSplashCount())
        return;
    const quarn::CXmlNode entry = _splashes[index];
    _duration = entry.GetAttrAsFloat("duration", _default_duration);
    _fade_time = entry.GetAttrAsFloat("fade_time", _default_fade_time);
    _skippable_after = entry.GetAttrAsFloat("skippable_after_time", _default_skippable_after);
    _sound_file = entry.SelectFirstNode("Sound").GetAttrAsString("file", "");
    _sound = quarn::music_handle();
    _channel = quarn::channel_handle();

    _image.reset();
    // No video control stands on this platform's dialogs: an entry with only a
    // video shows nothing and is skipped.
    if (ShowImage(entry.SelectFirstNode("Image").GetAttrAsString("file", "")))
        CGuiDialog::Open();
}

bool CSplashDialog::ShowImage(const std::string& file)
{
    if (file.empty() || !quarn::kernel::fs->IsExistFile(file.c_str()))
        return false;
    const quarn::texture_handle texture
        = quarn::kernel::graphics->LoadTexture(file.c_str(), 0, 0, file.c_str(), -1);
    if (!texture)
        return false;
    const quarn::core::rect2<float> rect { 0.0f, 0.0f, static_cast<float>(texture->GetImgWidth()),
        static_cast<float>(texture->GetImgHeight()) };
    _image = std::make_shared<quarn::CSprite>(texture, rect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void CSplashDialog::DoOpen()
{
    const bool opening = GetViewState() == quarn::view_opening;
    if (opening && _fade_time != 0.0f) {
        _fader->_fade_speed = 255.0f / _fade_time;
        if (quarn::engine::rm::texture_cache.available())
            quarn::engine::rm::texture_cache->DiscardAll(false);
        _fader->FadeIn(255, 0);
    } else {
        _fader->SetFade(0);
    }
    _elapsed = 0.0f;
    if (_sound_file.empty())
        return;
    _sound = quarn::kernel::audio->LoadMusic(_sound_file.c_str());
    if (!_sound) {
        _channel = quarn::channel_handle();
        return;
    }
    _channel = _sound->PlayEx(100, false, false);
    if (opening && _channel) {
        _channel->SetVolume(0);
        _channel->SlideTo(FadeOrShort(_fade_time), 100, -101, -1.0f);
    }
}

void CSplashDialog::DoClose()
{
    if (GetViewState() == quarn::view_closing) {
        if (_fade_time != 0.0f) {
            _fader->_fade_speed = 255.0f / _fade_time;
            _fader->FadeOut(0, 255);
        }
        if (_channel)
            _channel->SlideTo(FadeOrShort(_fade_time), 0, -101, -1.0f);
    } else if (_channel) {
        _channel->SlideTo(k_short_fade, 0, -101, -1.0f);
    }
}

bool CSplashDialog::DoUpdateAfterWidgets(float dt)
{
    switch (GetViewState()) {
    case quarn::view_closing:
        if (_fader->IsIdle())
            FinishClosing();
        return true;
    case quarn::view_opening:
        if (_fader->IsIdle())
            FinishOpening();
        return true;
    default:
        break;
    }
    _elapsed += dt;
    if (_elapsed >= _duration) {
        Close();
        return false;
    }
    return true;
}

void CSplashDialog::OnControlClick(quarn::CGuiControl*)
{
    ProcessClick();
}

void CSplashDialog::ProcessClick()
{
    if (IsOpen() && _elapsed > _skippable_after)
        Close();
}

void CSplashDialog::DoPressMainButton()
{
    ProcessClick();
}

void CSplashDialog::DoRender()
{
    if (_image)
        _image->Render();
}
