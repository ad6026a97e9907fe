/*
 * Opens and closes a dialog through a black fade: DoOpening and DoClosing start the fader, and
 * DoUpdate completes the state change once it is idle.
 */
#include "velmora/scenes/common/top_fade_dialog.h"

#include "velmora/widgets/screen_fader.h"

namespace {

constexpr std::int32_t k_fader_order = 100;
constexpr int k_fade_speed = 250; // alpha units a second

} // namespace

CTopFadeDialog::CTopFadeDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialog(node, receiver, quarn::view_closed)
    , _fader(std::make_shared<CScreenFader>(k_fader_order, CScreenFader::k_black, k_fade_speed, false))
{
    AttachWidget(_fader);
}

CTopFadeDialog::~CTopFadeDialog() = default;

bool CTopFadeDialog::DoOpening()
{
    _fader->FadeIn(CScreenFader::k_black, 0);
    return true;
}

bool CTopFadeDialog::DoClosing()
{
    _fader->FadeOut(0, CScreenFader::k_black);
    return true;
}

bool CTopFadeDialog::DoUpdate(float)
{
    // FinishOpening and FinishClosing wait for the fader, so the dialog stays in its opening or
    // closing state for the whole fade.
    const quarn::WidgetViewState state = GetViewState();
    if (state == quarn::view_closing && _fader->IsIdle())
        FinishClosing();
    else if (state == quarn::view_opening && _fader->IsIdle())
        FinishOpening();
    return true;
}
