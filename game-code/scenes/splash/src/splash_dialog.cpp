/*
 * Plays one script entry per Open call. Open copies the entry's times and sound into the members,
 * prepares the picture and video controls and only then opens the dialog, so DoOpen finds the new
 * entry's fade time and sound. From there the update counts the time shown and closes the dialog
 * at the duration, unless a click closes it earlier.
 */
#include "velmora/scenes/splash/splash_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_video.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "velmora/widgets/dialog_fade.h"
#include "velmora/widgets/screen_fader.h"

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
    // Closed before the index is checked, so an index past the last leaves the dialog closed and
    // not on the previous entry.
    InstantClose();
    if (index >= GetSplashCount())
        return;
    const quarn::CXmlNode entry = _splashes[index];
    _duration = entry.GetAttrAsFloat("duration", _default_duration);
    _fade_time = entry.GetAttrAsFloat("fade_time", _default_fade_time);
    _skippable_after = entry.GetAttrAsFloat("skippable_after_time", _default_skippable_after);
    _sound_file = entry.SelectFirstNode("Sound").GetAttrAsString("file", "");
    // DoOpen leaves the channel alone for an entry without sound; cleared here, the previous
    // entry's channel does not reach DoClose again.
    _sound = quarn::music_handle();
    _channel = quarn::channel_handle();

    bool shown = ShowImage(entry.SelectFirstNode("Image").GetAttrAsString("file", ""));
    // ShowVideo stands left of the || so that it runs even when the picture is shown: an entry may
    // have both, and the call also closes the previous entry's video.
    shown = ShowVideo(entry.SelectFirstNode("Video").GetAttrAsString("file", "")) || shown;
    // An entry with nothing to show stays closed; the next one follows.
    if (shown)
        CGuiDialog::Open();
}

bool CSplashDialog::ShowImage(const std::string& file)
{
    const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget("ID_IMAGE"));
    if (!image)
        return false;
    // Closed before the checks, or an entry without a picture would still show the last one.
    image->InstantClose();
    if (file.empty() || !quarn::kernel::fs->IsExistFile(file.c_str()))
        return false;
    const quarn::texture_handle texture
        = quarn::kernel::graphics->LoadTexture(file.c_str(), 0, 0, file.c_str(), -1);
    if (!texture)
        return false;
    image->SetImage(texture,
        { 0.0f, 0.0f, static_cast<float>(texture->GetImgWidth()),
            static_cast<float>(texture->GetImgHeight()) });
    image->InstantOpen();
    return true;
}

bool CSplashDialog::ShowVideo(const std::string& file)
{
    const auto video = std::dynamic_pointer_cast<quarn::CGuiVideo>(FindWidget("ID_VIDEO"));
    if (!video)
        return false;
    video->InstantClose();
    if (file.empty() || !quarn::kernel::fs->IsExistFile(file.c_str()))
        return false;
    video->Play(file);
    return true;
}

void CSplashDialog::DoOpen()
{
    const bool opening = GetViewState() == quarn::view_opening;
    dialog_fade::Open(*_fader, opening, _fade_time);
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
        // The sound starts at full volume; only a fading opening drops it to 0 and slides it back
        // up to 100.
        _channel->SetVolume(0);
        _channel->SlideTo(dialog_fade::FadeOrShort(_fade_time), 100, -101, -1.0f);
    }
}

void CSplashDialog::DoClose()
{
    dialog_fade::Close(*_fader, _channel, GetViewState() == quarn::view_closing, _fade_time);
}

bool CSplashDialog::DoUpdateAfterWidgets(float dt)
{
    // Frames claimed by the fade return before the clock, so they do not count towards the
    // duration.
    if (dialog_fade::Step(*this, *_fader))
        return true;
    _elapsed += dt;
    if (_elapsed >= _duration) {
        Close();
        return false;
    }
    // Above zero here, as the end was handled above: 1.5 s into a 2 s entry leaves 0.5 s.
    quarn::frame_due::within_seconds(_duration - _elapsed);
    return true;
}

void CSplashDialog::OnControlClick(quarn::CGuiControl*)
{
    ProcessClick();
}

void CSplashDialog::ProcessClick()
{
    // The comparison is strict: with a threshold of 0 a click still needs some shown time counted
    // first.
    if (IsOpen() && _elapsed > _skippable_after)
        Close();
}

bool CSplashDialog::IsShowingImage() const
{
    const auto image = FindWidget("ID_IMAGE");
    return image && image->IsOpen();
}
