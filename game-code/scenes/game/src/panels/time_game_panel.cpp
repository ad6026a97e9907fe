/*
 * Shows a level's time left on one of two pages, one for blitz and one for everything else, and
 * reports help and menu clicks as dialog results. Opening the panel picks the current page from
 * the user's game mode. The time bars are set on both pages, while the waterfall and the hint
 * target are looked up on the current page at each call, with null checks for a page or widget
 * that is not there.
 */
#include "velmora/scenes/game/panels/time_game_panel.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

namespace {

const char* const k_standard_page = "ADV_AND_TRN";
const char* const k_blitz_page = "BLITZ";

std::shared_ptr<quarn::CGuiDialog> PageNamed(const quarn::CGuiPageControl* pages, const char* id)
{
    if (!pages)
        return nullptr;
    const unsigned long index = pages->GetPageIndex(id);
    return index == quarn::CGuiPageControl::no_page ? nullptr : pages->GetPage(index);
}

} // namespace

// PageNamed reads _pages, so the class must declare _pages before both page members: members are
// initialised in the order of their declaration.
CTimeGamePanel::CTimeGamePanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _hint_offset(node.SelectFirstNode("Settings").GetAttrAsVectorFloat("time_left_hint_offset", {}))
    , _pages(GetWidget<quarn::CGuiPageControl>("ID_PAGES"))
    , _blitz_page(PageNamed(_pages.get(), k_blitz_page))
    , _standard_page(PageNamed(_pages.get(), k_standard_page))
{
    for (const auto* page : { _standard_page.get(), _blitz_page.get() }) {
        if (!page)
            continue;
        if (const auto waterfall = page->GetWidget<quarn::CGuiEmitter>("ID_BNS_TIME_WATER"))
            waterfall->Kill();
    }
    // The board may ask for the indicator before the panel first opens.
    _cur_page = _standard_page;
}

CTimeGamePanel::~CTimeGamePanel() = default;

void CTimeGamePanel::DoOpen()
{
    // The mode is read only on opening, and with no user the standard page is taken.
    const bool blitz = data::user.avail() && data::user->GetGameMode() == GM_BLITZ;
    _cur_page = blitz ? _blitz_page : _standard_page;
    if (_pages)
        _pages->SelectPage(blitz ? k_blitz_page : k_standard_page);
}

void CTimeGamePanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    if (control->GetId() == "ID_HELP")
        SetResult(k_code_help);
    else if (control->GetId() == "ID_MENU")
        SetResult(k_code_menu);
}

void CTimeGamePanel::SetTimeRate(float rate, bool smooth)
{
    // A rate of 0.25 becomes 25 on the bars. Both pages are set, so the value is right whichever
    // page opens next.
    const float value = rate * 100.0f;
    for (const auto* page : { _standard_page.get(), _blitz_page.get() }) {
        if (!page)
            continue;
        for (const char* id : { "ID_TIME_LEFT", "ID_TIME_LEFT_1" }) {
            if (const auto bar = page->GetWidget<quarn::CGuiProgressBar>(id))
                bar->SetValue(value, smooth);
        }
    }
}

std::shared_ptr<quarn::CGuiEmitter> CTimeGamePanel::Waterfall() const
{
    return _cur_page ? _cur_page->GetWidget<quarn::CGuiEmitter>("ID_BNS_TIME_WATER") : nullptr;
}

quarn::core::point2<float> CTimeGamePanel::GetTimeIndicatorPos() const
{
    const auto waterfall = Waterfall();
    return waterfall ? waterfall->GetPos() : quarn::core::point2<float> {};
}

void CTimeGamePanel::StartTimeWaterFall()
{
    if (const auto waterfall = Waterfall())
        waterfall->Revive(true);
}

// Reaches only the page current at the call, so a waterfall started before a page change has to be
// stopped before it too.
void CTimeGamePanel::StopTimeWaterFall()
{
    if (const auto waterfall = Waterfall())
        waterfall->Kill();
}

bool CTimeGamePanel::IsTimeWaterFallAlive() const
{
    const auto waterfall = Waterfall();
    return waterfall && waterfall->IsAlive();
}

HintTarget CTimeGamePanel::GetHintTarget() const
{
    const auto bar = _cur_page ? _cur_page->GetWidget<quarn::CGuiProgressBar>("ID_TIME_LEFT") : nullptr;
    // With no bar the target is the offset alone; a bar at (200, 50) with an offset of (10, -5)
    // gives (210, 45).
    quarn::core::point2<float> at = bar ? bar->GetPos() : quarn::core::point2<float> {};
    at.x += _hint_offset.x;
    at.y += _hint_offset.y;
    return { at, at };
}
