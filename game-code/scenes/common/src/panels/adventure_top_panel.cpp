/*
 * Runs the top panel of the adventure: resource counters that blink and change font, the trophy
 * room button, and effects for lives. Counter looks are kept as view state flags in the user data,
 * which this code rewrites on open, on update and while blinking. Game events arrive through
 * OnEvent; a new trophy only marks a glare as pending, and GlareTrophyButtonIfNeed plays it when
 * called. Clicks become result codes, and two Tune methods switch widgets between game and shop.
 */
#include "velmora/scenes/common/panels/adventure_top_panel.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

namespace {

const char* const k_indicator_ids[] = { "ID_RESOURCE_1", "ID_RESOURCE_2", "ID_RESOURCE_3", "ID_RESOURCE_4" };

// Two flags of a counter's view state.
constexpr int k_view_highlight = 1;
// This flag is added and subtracted, not masked, so view states must stay within 0 to 3: a
// highlighted counter goes from 1 to 3 and back.
constexpr int k_view_small_font = 2;

void PlayOnce(const std::string& alias)
{
    if (!alias.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(alias);
}

void StopAndHide(const std::shared_ptr<quarn::CGuiEmitter>& emitter)
{
    if (!emitter)
        return;
    emitter->Kill();
    emitter->InstantClose();
}

} // namespace

CAdventureTopPanel::CAdventureTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : AGameTopPanel(node, receiver)
    , AObserver(k_event_trophy, k_event_lives, k_event_adventure_start)
{
    if (const auto danger = GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER"))
        danger->Break();
    if (const auto add_life = GetWidget<quarn::CGuiEmitter>("ID_ADD_LIFE")) {
        add_life->Close();
        add_life->Kill();
    }
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    const quarn::CXmlNode blink = settings.SelectFirstNode("NoResourceBlink");
    // Half a period in thousandths: 0.4 gives 200. A negative value becomes 0 below, because
    // converting it to unsigned is undefined.
    const float half_period = blink.GetAttrAsFloat("period", 0.0f) * 500.0f;
    _blink_half_period = half_period > 0.0f ? static_cast<std::uint32_t>(half_period) : 0;
    // Each blink takes two steps, one dark and one lit.
    _blink_steps = blink.GetAttrAsInt("count", 0) * 2;
    _glare_sound = settings.SelectFirstNode("TrophyButton").GetAttrAsString("glare_sound", "");
    _small_font_threshold
        = settings.SelectFirstNode("SmallFontResourceStartValue").GetAttrAsInt("value", 10000);
}

CAdventureTopPanel::~CAdventureTopPanel() = default;

// Read anew on each call and false when the values are unavailable. When true, the trophy button's
// updates and glare are left out and the shop keeps the city button.
bool CAdventureTopPanel::RulesVariant()
{
    return quarn::engine::values.available() && quarn::engine::values->FindVal<int>("vlm1", 0) != 0;
}

// All three counters share one font: a single resource at the threshold makes all of them small.
// It runs on every update, so the state is written only when the flag has to change.
void CAdventureTopPanel::SetResourceIndicatorsFont()
{
    if (!data::user.avail())
        return;
    bool small = false;
    for (ResourceType type : { RT_MONEY, RT_FOOD, RT_STUFF })
        small = small || data::user->GetResource(type) >= _small_font_threshold;
    for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD }) {
        const int view = data::user->GetResourceViewState(type);
        if (small && view < k_view_small_font)
            data::user->SetResourceViewState(type, view + k_view_small_font);
        else if (!small && view >= k_view_small_font)
            data::user->SetResourceViewState(type, view - k_view_small_font);
    }
}

void CAdventureTopPanel::SetResIndicatorsView(bool on)
{
    if (!data::user.avail())
        return;
    for (std::size_t i = 0; i < _blink_flags.size(); ++i) {
        // Flag 0 belongs to resource type 1, hence the shift by one.
        const auto type = static_cast<ResourceType>(i + 1);
        const int view = data::user->GetResourceViewState(type);
        const bool lit = on && _blink_flags[i];
        // Only the highlight bit changes, which keeps the font flag. Counters without a flag are
        // cleared even when lighting up.
        data::user->SetResourceViewState(type, lit ? view | k_view_highlight : view & ~k_view_highlight);
    }
}

// The counters light up at once as step 0, and DoUpdate toggles them from there each time the
// timer runs out.
void CAdventureTopPanel::StartResourcesBlink(const std::vector<bool>& flags)
{
    _blink_flags = flags;
    SetResIndicatorsView(true);
    _blink_step = 0;
    _blink_timer.restart(_blink_half_period);
}

void CAdventureTopPanel::StopResourcesBlink()
{
    SetResIndicatorsView(false);
    _blink_timer.stop();
}

void CAdventureTopPanel::ShowTrophyRoomAvailability()
{
    const bool any = data::user.avail() && !data::user->_trophies.empty();
    if (const auto button = GetWidget("ID_TROPHY_ROOM"))
        button->Enable(any);
    if (const auto not_available = GetWidget("ID_TROPHY_ROOM_NA"))
        not_available->View(!any);
}

void CAdventureTopPanel::DoOpen()
{
    SetResourceIndicatorsFont();
    AGameTopPanel::DoOpen();
    // The counters show their values at once, without counting up.
    for (const char* id : k_indicator_ids) {
        const auto indicator = GetWidget<quarn::CGuiIndicator>(id);
        if (!indicator)
            continue;
        indicator->Update(0.0f);
        if (indicator->GetCurrentState())
            indicator->GetCurrentState()->FinishWinding();
    }
    if (!RulesVariant())
        ShowTrophyRoomAvailability();
    StopAndHide(GetWidget<quarn::CGuiEmitter>("ID_ADD_LIFE"));
    if (const auto danger = GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER"))
        danger->Break();
}

bool CAdventureTopPanel::DoUpdate(float dt)
{
    AGameTopPanel::DoUpdate(dt);
    SetResourceIndicatorsFont();
    if (IsOpen() && _blink_timer.elapsed()) {
        ++_blink_step;
        // Even steps are lit. With a count of 3 there are 6 steps, so the last one leaves the
        // counters lit until StopResourcesBlink clears them.
        SetResIndicatorsView(_blink_step % 2 == 0);
        if (_blink_step < _blink_steps)
            _blink_timer.restart(_blink_half_period);
        else
            _blink_timer.stop();
    }
    return true;
}

void CAdventureTopPanel::DoStartDanger()
{
    if (const auto danger = GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER"))
        danger->Play();
}

void CAdventureTopPanel::DoStopDanger()
{
    if (const auto danger = GetWidget<quarn::CGuiImage>("ID_LIFE_DANGER"))
        danger->Break();
}

void CAdventureTopPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_MENU")
        SetResult(k_code_menu);
    else if (id == "ID_SHOW_CITY")
        SetResult(k_code_city);
    else if (id == "ID_TROPHY_ROOM")
        SetResult(k_code_trophy_room);
    else
        AGameTopPanel::OnControlClick(control);
}

void CAdventureTopPanel::OnEvent(int id, const quarn::core::param& first, const quarn::core::param&)
{
    if (id == k_event_trophy) {
        if (RulesVariant())
            return;
        ShowTrophyRoomAvailability();
        _glare_pending = true;
    } else if (id == k_event_lives) {
        // The parameter is the signed change in lives. A loss only plays its sound, while a gain
        // also starts the emitter.
        if (first.type() != quarn::core::param::kind_int || first.as_int() == 0)
            return;
        const bool gained = first.as_int() > 0;
        if (data::game::adventure.avail())
            PlayOnce(
                gained ? data::game::adventure->_add_life_sound : data::game::adventure->_lose_life_sound);
        if (!gained)
            return;
        if (const auto add_life = GetWidget<quarn::CGuiEmitter>("ID_ADD_LIFE")) {
            add_life->Open();
            add_life->Revive(false);
        }
    } else if (id == k_event_adventure_start) {
        StopAndHide(GetWidget<quarn::CGuiEmitter>("ID_ADD_LIFE"));
        if (!RulesVariant())
            StopAndHide(GetWidget<quarn::CGuiEmitter>("ID_TROPHY_ROOM_GLARE"));
        StopDanger();
    }
}

// Several trophies won before this call give a single glare, since they share one flag. The flag
// is cleared even when the emitter or sound is missing, so the glare is not retried.
void CAdventureTopPanel::GlareTrophyButtonIfNeed()
{
    if (RulesVariant() || !_glare_pending)
        return;
    if (const auto glare = GetWidget<quarn::CGuiEmitter>("ID_TROPHY_ROOM_GLARE")) {
        glare->Open();
        glare->Revive(false);
    }
    if (!_glare_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(_glare_sound);
    _glare_pending = false;
}

void CAdventureTopPanel::TuneForGame()
{
    for (const char* id : { "ID_MENU", "ID_BACK_IMG_SHOP" }) {
        if (const auto widget = GetWidget(id))
            widget->InstantClose();
    }
    for (const char* id : { "ID_SHOW_CITY", "ID_BACK_IMG_GAME" }) {
        if (const auto widget = GetWidget(id))
            widget->InstantOpen();
    }
}

// Reverses TuneForGame, except that the city button stays visible under the rules variant.
void CAdventureTopPanel::TuneForShop()
{
    for (const char* id : { "ID_MENU", "ID_BACK_IMG_SHOP" }) {
        if (const auto widget = GetWidget(id))
            widget->InstantOpen();
    }
    if (!RulesVariant()) {
        if (const auto city = GetWidget("ID_SHOW_CITY"))
            city->InstantClose();
    }
    if (const auto back = GetWidget("ID_BACK_IMG_GAME"))
        back->InstantClose();
}

// Gives the centre of a resource icon, found by the type's number, so type 2 looks for
// ID_RESOURCE_ICO_2. Left 100 and width 40 give x 120; a missing icon gives a default point.
quarn::core::point2<float> CAdventureTopPanel::GetResourceIndicatorPos(ResourceType type) const
{
    const auto icon = FindWidget("ID_RESOURCE_ICO_" + std::to_string(type));
    if (!icon)
        return {};
    return { icon->GetLeft() + icon->GetWidth() / 2.0f, icon->GetTop() + icon->GetHeight() / 2.0f };
}
