/*
 * Runs the start-up stages behind a fade that it drives itself. DoOpen and DoClose set the fader
 * going, and the update waits for it to fall idle before it finishes the opening or closing.
 * Between the two, one stage runs per update until none is left, which closes the dialog.
 */
#include "app/init_dialog.h"

#include "app/game_init.h"
#include "app/screen_fader.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/media.h"

namespace {

constexpr float k_short_fade = 0.1f;

float FadeOrShort(float fade_time)
{
    // An exact 0 means no screen fade, but the sound still slides, over 0.1 s.
    return fade_time != 0.0f ? fade_time : k_short_fade;
}

} // namespace

CInitDialog::CInitDialog(const quarn::CXmlNode& node, IGameInit* stages, quarn::IGuiEventReceiver* receiver)
    : CGuiDialog(node, receiver, quarn::view_closed)
    , _sound_file(node.GetAttrAsString("sound", ""))
    , _fade_time(node.GetAttrAsFloat("fade_time", 0.1f))
    , _game_init(stages)
{
    _fader = std::make_shared<CScreenFader>(100, 255, 0, false);
    AttachWidget(_fader);
}

CInitDialog::~CInitDialog() = default;

void CInitDialog::DoOpen()
{
    const bool opening = GetViewState() == quarn::view_opening;
    if (opening && _fade_time != 0.0f) {
        // The fade covers 255 levels in the fade time: 0.5 s gives a speed of 510, the default 0.1
        // s gives 2550.
        _fader->_fade_speed = 255.0f / _fade_time;
        if (quarn::engine::rm::texture_cache.available())
            quarn::engine::rm::texture_cache->DiscardAll(false);
        _fader->FadeIn(255, 0);
    } else {
        _fader->SetFade(0);
    }
    if (!_sound_file.empty()) {
        _channel = quarn::engine::media->PlaySampleEx(
            _sound_file, 0, true, quarn::media_default_pan, quarn::media_default_pitch, nullptr, true);
        if (opening && _channel)
            _channel->SlideTo(FadeOrShort(_fade_time), 100, -101, -1.0f);
    }
    _stage = -1;
}

void CInitDialog::DoClose()
{
    if (GetViewState() == quarn::view_closing) {
        if (_fade_time != 0.0f) {
            _fader->_fade_speed = 255.0f / _fade_time;
            _fader->FadeOut(0, 255);
        }
        if (_channel)
            _channel->SlideTo(FadeOrShort(_fade_time), 0, -101, -1.0f);
    } else if (_channel) {
        // Closed at once, the dialog no longer fades, yet the sound still slides out over 0.1 s.
        _channel->SlideTo(k_short_fade, 0, -101, -1.0f);
    }
}

bool CInitDialog::DoUpdateAfterWidgets(float)
{
    switch (GetViewState()) {
    case quarn::view_closing:
        // Returning from this case, idle or not, keeps stages from running while the dialog
        // closes.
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
    // Starts from -1, so the first stage is 0; with 3 stages the value 3 closes the dialog.
    ++_stage;
    if (_game_init && static_cast<std::uint32_t>(_stage) < _game_init->GetInitStageCount()) {
        _game_init->Init(static_cast<std::uint32_t>(_stage));
        ShowProgress(_stage);
    } else {
        Close();
    }
    return true;
}

void CInitDialog::ShowProgress(int)
{
}
