/*
 * Runs the start-up stages from the dialog's per-frame update. Opening starts the fade and the
 * optional sound and rewinds the stage counter. Updates then belong to the fade until it lets go,
 * after which one stage runs per update and the bar follows. The update that finds no stage left
 * closes the dialog.
 */
#include "velmora/scenes/splash/init_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/kernel/texture.h"
#include "quarn/objects/sprite.h"
#include "quarn/systems/media.h"
#include "velmora/scenes/splash/game_init.h"
#include "velmora/widgets/dialog_fade.h"
#include "velmora/widgets/screen_fader.h"

CInitDialog::CInitDialog(const quarn::CXmlNode& node, IGameInit* stages, quarn::IGuiEventReceiver* receiver)
    : CGuiDialog(node, receiver, quarn::view_closed)
    , _sound_file(node.GetAttrAsString("sound", ""))
    , _fade_time(node.GetAttrAsFloat("fade_time", 0.1f))
    , _game_init(stages)
{
    _fader = std::make_shared<CScreenFader>(100, 255, 0, false);
    AttachWidget(_fader);
    _progress = std::dynamic_pointer_cast<quarn::CGuiProgressBar>(FindWidget("ID_PROGRESS"));
    if (_progress && _game_init) {
        // Stage numbers go to the bar as they are, so the range ends at the last number: 5 stages
        // give 0 to 4, and stage 4 fills the bar.
        _progress->SetMinMax(0.0f, static_cast<float>(_game_init->GetInitStageCount()) - 1.0f);
        _progress->SetValue(0.0f, false);
    }
}

CInitDialog::~CInitDialog() = default;

void CInitDialog::DoOpen()
{
    const bool opening = GetViewState() == quarn::view_opening;
    dialog_fade::Open(*_fader, opening, _fade_time);
    if (!_sound_file.empty()) {
        _channel = quarn::engine::media->PlaySampleEx(
            _sound_file, 0, true, quarn::media_default_pan, quarn::media_default_pitch, nullptr, true);
        if (opening && _channel)
            _channel->SlideTo(dialog_fade::FadeOrShort(_fade_time), 100, -101, -1.0f);
    }
    // The update adds one before it runs a stage, so -1 makes the first stage 0, on a reopening
    // too.
    _stage = -1;
}

void CInitDialog::DoClose()
{
    dialog_fade::Close(*_fader, _channel, GetViewState() == quarn::view_closing, _fade_time);
}

bool CInitDialog::DoUpdateAfterWidgets(float)
{
    // No stage runs in a frame the fade has claimed.
    if (dialog_fade::Step(*this, *_fader))
        return true;
    ++_stage;
    // With 3 stages the counter runs 0, 1, 2; at 3 the dialog closes. Without a stages object the
    // first update past the fade closes it.
    if (_game_init && static_cast<std::uint32_t>(_stage) < _game_init->GetInitStageCount()) {
        _game_init->Init(static_cast<std::uint32_t>(_stage));
        ShowProgress(_stage);
        // One stage a frame: the next one moves the bar even where this one
        // left it standing.
        quarn::frame_due::within(0);
    } else {
        Close();
    }
    return true;
}

void CInitDialog::ShowProgress(int stage)
{
    if (_progress)
        _progress->SetValue(static_cast<float>(stage), false);
}

void CInitDialog::GiveBackBackground()
{
    const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget("ID_BACKGROUND"));
    if (image && image->GetSprite() && image->GetSprite()->GetTexture())
        image->GetSprite()->GetTexture()->Discard(true);
}
