/*
 * Shows a greetings page, then crossfades to a page of scrolling credits. Clicking ID_OK on the
 * greetings starts the crossing; CrossToCredits is then called again each frame and steps from a
 * wait, begun with an emitter and a sound, to the fade and on to its end. During that time both
 * page controls are detached, and this dialog updates and draws their pages. The credits scroll in
 * a loop after the crossing, and a further ID_OK sets k_result_done.
 */
#include "velmora/scenes/shop/game_complete_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"

namespace {

std::uint32_t Milliseconds(float seconds)
{
    return static_cast<std::uint32_t>(seconds * 1000.0f);
}

quarn::AWidget* CurrentPage(const std::shared_ptr<quarn::CGuiPageControl>& pages)
{
    return pages ? pages->GetCurrentPage().get() : nullptr;
}

void SetPageOpen(const std::shared_ptr<quarn::CGuiPageControl>& pages, bool open)
{
    if (quarn::AWidget* page = CurrentPage(pages))
        page->View(open);
}

} // namespace

CGameCompleteDialog::CGameCompleteDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    _stage_cross_time_ms = Milliseconds(settings.GetAttrAsFloat("stage_cross_time", 0.0f));
    _cross_sound = settings.GetAttrAsString("cross_sound", "");
    _cross_delay_ms = Milliseconds(settings.GetAttrAsFloat("cross_delay", 0.0f));
    _credits_speed = settings.GetAttrAsFloat("credits_speed", 0.0f);
    _credits_scroll_height = settings.GetAttrAsFloat("credits_scroll_height", 0.0f);
    _credits_top_alpha_rect = settings.GetAttrAsRectLtwhFloat("credits_top_alpha_rect", {});
    _credits_bottom_alpha_rect = settings.GetAttrAsRectLtwhFloat("credits_bottom_alpha_rect", {});
    _greetings = GetWidget<quarn::CGuiPageControl>("ID_GREETINGS");
    _over_credits = GetWidget<quarn::CGuiPageControl>("ID_OVER_CREDITS");
    // GetCredits goes through _over_credits, so this must follow its assignment. The position is
    // kept because scrolling moves the page and DoOpen has to put it back.
    if (quarn::AWidgetContainer* credits = GetCredits())
        _credits_pos = credits->GetPos();
    const quarn::CXmlNode emitter = node.SelectFirstNode("CrossEmitter");
    const std::string alias = emitter.GetAttrAsString("alias", "");
    const quarn::core::point2<float> pos = emitter.GetAttrAsPointFloat("pos", {});
    if (!alias.empty() && quarn::engine::particles_system.available())
        _cross_emitter = quarn::engine::particles_system->CreateEmitter(alias, pos.x, pos.y, true);
}

CGameCompleteDialog::~CGameCompleteDialog() = default;

quarn::AWidgetContainer* CGameCompleteDialog::GetCredits() const
{
    // The credits are nested: the current page of the outer control, its ID_CREDITS control, and
    // the current page of that one. Null comes back if a step is missing, and the callers accept
    // it.
    auto* over = dynamic_cast<quarn::AWidgetContainer*>(CurrentPage(_over_credits));
    if (!over)
        return nullptr;
    const auto credits = over->GetWidget<quarn::CGuiPageControl>("ID_CREDITS");
    return credits ? credits->GetCurrentPage().get() : nullptr;
}

void CGameCompleteDialog::DoOpen()
{
    CGuiDialogEx::DoOpen();
    _stage = ST_GREETINGS;
    _crossing = false;
    _cross_progress = 0.0f;
    SetPageOpen(_over_credits, false);
    SetPageOpen(_greetings, true);
    if (quarn::AWidgetContainer* credits = GetCredits())
        credits->MoveTo(_credits_pos.x, _credits_pos.y);
    if (_cross_emitter)
        _cross_emitter->Kill();
}

void CGameCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    // Clicks during the crossing are dropped, so it can be neither started twice nor cut short.
    if (!control || control->GetId() != "ID_OK" || _crossing)
        return;
    if (_stage == ST_GREETINGS)
        CrossToCredits();
    else
        SetResult(k_result_done);
}

void CGameCompleteDialog::CrossToCredits()
{
    switch (_stage) {
    case ST_GREETINGS:
        _crossing = true;
        if (_cross_emitter)
            _cross_emitter->Revive(true);
        if (!_cross_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_cross_sound);
        _cross_timer.restart();
        _cross_period_ms = _cross_delay_ms;
        _stage = ST_WAITING;
        _cross_progress = 0.0f;
        // The dialog draws both pages itself while they cross.
        if (_greetings)
            _greetings->DetachFromContainer();
        if (_over_credits)
            _over_credits->DetachFromContainer();
        _scroller.Start(GetCredits(), _credits_speed, _credits_scroll_height, _credits_top_alpha_rect,
            _credits_bottom_alpha_rect);
        // An update of zero time moves nothing but gives the lines their faded alphas before the
        // page is first drawn.
        _scroller.Update(0.0f);
        break;
    // While waiting, the progress stays 0 and the credits page is not yet opened, so the greetings
    // are still drawn at full alpha.
    case ST_WAITING:
        if (_cross_timer.is_running() && _cross_timer.time() >= _cross_period_ms) {
            _cross_timer.restart();
            _cross_period_ms = _stage_cross_time_ms;
            SetPageOpen(_over_credits, true);
            _stage = ST_FADING;
        }
        quarn::frame_due::when(_cross_timer, _cross_period_ms);
        break;
    // _stage stays at ST_FADING after the crossing ends, which is why the next ID_OK finishes the
    // dialog. The page controls are attached again here, so the dialog stops drawing them by hand.
    default:
        if (_cross_timer.is_running() && _cross_timer.time() >= _cross_period_ms) {
            _cross_timer.stop();
            SetPageOpen(_greetings, false);
            _crossing = false;
            AttachWidget(_greetings);
            AttachWidget(_over_credits);
        } else if (_stage_cross_time_ms != 0) {
            // At 500 ms of a 2000 ms fade the progress is 0.25. The check for zero guards the
            // division.
            _cross_progress
                = static_cast<float>(_cross_timer.time()) / static_cast<float>(_stage_cross_time_ms);
        }
        break;
    }
}

bool CGameCompleteDialog::DoUpdateAfterWidgets(float dt)
{
    if (_cross_emitter)
        _cross_emitter->Update(dt);
    if (!_crossing && _scroller.IsRunning()) {
        _scroller.Update(dt);
        // Rewind also sets the scroller running again, so the credits start over instead of
        // stopping at the end.
        if (!_scroller.IsRunning())
            _scroller.Rewind();
    }
    if (_crossing) {
        CrossToCredits();
        for (quarn::AWidget* page : { CurrentPage(_greetings), CurrentPage(_over_credits) })
            if (page && !page->IsClosed())
                page->Update(dt);
    }
    return true;
}

void CGameCompleteDialog::DoRenderAfterWidgets()
{
    if (_crossing && quarn::kernel::graphics.available()) {
        const auto& graphics = quarn::kernel::graphics;
        if (quarn::AWidget* page = CurrentPage(_greetings); page && !page->IsClosed()) {
            // At a progress of 0.25 the greetings are drawn at 0.75 and the credits at 0.25. The
            // factor goes back to 1 after each page, or whatever is drawn later would be faded
            // too.
            graphics->SetAlphaFactor(1.0f - _cross_progress);
            page->Render();
            graphics->SetAlphaFactor(1.0f);
        }
        if (quarn::AWidget* page = CurrentPage(_over_credits); page && !page->IsClosed()) {
            graphics->SetAlphaFactor(_cross_progress);
            page->Render();
            graphics->SetAlphaFactor(1.0f);
        }
    }
    if (_cross_emitter)
        _cross_emitter->Render();
}
