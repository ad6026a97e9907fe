/*
 * Runs the main menu's top panel: it greets the current player, shows or hides the best city and
 * trophy room buttons by the user's data, and turns clicks into result codes or debug key events.
 * Its longest path is the entrance of the trophy button: AppearTrophyButton hides the real button
 * and sends a sprite flying, DoUpdate notices the landing and starts two timers, and when the
 * button timer runs out the sprite gives way to the real button. The entrance, and the refresh of
 * the trophy and extras widgets, are skipped when IsVlm1() holds.
 */
#include "velmora/scenes/menu/top_menu_panel.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/particles.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/menu/menu_times.h"
#include "velmora/widgets/effects/move_effect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int k_cheat_count = 20;

template <class T> T FindValue(const char* name, const T& def)
{
    return quarn::engine::values.available() ? quarn::engine::values->FindVal<T>(name, def) : def;
}

} // namespace

CTopMenuPanel::CTopMenuPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_open)
{
    const quarn::CXmlNode appear = node.SelectFirstNode("Settings").SelectFirstNode("TrophyButtonAppear");
    if (appear.IsValid()) {
        const quarn::CXmlNode sprite = appear.SelectFirstNode("Sprite");
        if (sprite.IsValid()) {
            _sprite_alias = sprite.GetAttrAsString("alias", "");
            _start = sprite.GetAttrAsVectorFloat("start_offset", {});
            _end = sprite.GetAttrAsVectorFloat("end_offset", {});
            _move_time = sprite.GetAttrAsFloat("move_time", 0.1f);
        }
        const quarn::CXmlNodeList emitters = appear.SelectNodes("Emitter");
        // The first Emitter node starts at landing, the second after its own delay; further ones
        // are ignored.
        if (emitters.GetLength() > 0) {
            _emitter1_name = emitters[0].GetAttrAsString("alias", "");
            _emitter1_pos = emitters[0].GetAttrAsVectorFloat("offset", {});
        }
        if (emitters.GetLength() > 1) {
            _emitter2_name = emitters[1].GetAttrAsString("alias", "");
            _emitter2_pos = emitters[1].GetAttrAsVectorFloat("offset", {});
            _emitter2_delay = emitters[1].GetAttrAsFloat("delay", 0.0f);
        }
        _sound = appear.GetAttrAsString("sound", "");
        _button_delay = appear.GetAttrAsFloat("button_delay", 0.0f);
    }
    _welcome = GetWidget<quarn::CGuiLabel>("ID_WELCOME");
    _best_city = GetWidget("ID_BEST_CITY");
    _trophy_room = GetWidget("ID_TROPHY_ROOM");
    _trophy_room_back = GetWidget("ID_TROPHY_ROOM_BACK");
    GetWidget<quarn::CGuiPageControl>("ID_EXTRAS_BOX");
    if (const auto version = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindWidget("ID_VERSION")))
        version->GetLabel().SetParam(FindValue<std::string>("game_version", ""));
    const bool cheats = FindValue<int>("use_cheats", 0) != 0;
    // The ids run from ID_CHEAT_0 to ID_CHEAT_19 without padding; a layout may leave numbers out.
    for (int n = 0; n < k_cheat_count; ++n)
        if (const auto cheat = FindWidget("ID_CHEAT_" + std::to_string(n)))
            cheat->View(cheats);
}

CTopMenuPanel::~CTopMenuPanel() = default;

void CTopMenuPanel::DoOpen()
{
    if (!IsVlm1()) {
        // Without user data both trophy widgets are hidden, as for a user whose flag is not yet
        // set.
        ShowTrophyRoom(data::user.avail() && data::user->_was_menu_trophy_button_shown);
        UpdateExtrasButtonState();
    }
    ShowBestCity();
}

void CTopMenuPanel::ApplyUser()
{
    if (_welcome && data::profiles.avail()) {
        // Before the first player is named the greeting has no name to show.
        const std::string name = data::profiles->GetCurUser();
        _welcome->GetLabel().SetString(name.empty() ? "mn_welcome_title" : "mn_welcome");
        if (!name.empty())
            _welcome->GetLabel().SetParam(name);
    }
    ShowBestCity();
    if (!IsVlm1()) {
        ShowTrophyRoom(data::user.avail() && data::user->_was_menu_trophy_button_shown);
        UpdateExtrasButtonState();
    }
}

void CTopMenuPanel::ShowBestCity()
{
    if (_best_city)
        _best_city->View(data::user.avail() && !data::user->_best_city.constructions.empty());
}

void CTopMenuPanel::ShowTrophyRoom(bool show)
{
    if (_trophy_room_back)
        _trophy_room_back->View(show);
    if (_trophy_room)
        _trophy_room->View(show);
}

void CTopMenuPanel::UpdateExtrasButtonState()
{
    const auto box = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_EXTRAS_BOX"));
    // The extras widgets are looked up on the page that is current now, so they are not kept as
    // members.
    const std::shared_ptr<quarn::CGuiDialog> page = box ? box->GetCurrentPage() : nullptr;
    if (!page)
        return;
    if (const auto extras = page->GetWidget("ID_EXTRAS"))
        extras->Enable();
    if (const auto emitter = page->GetWidget<quarn::CGuiEmitter>("ID_EXTRAS_EMITTER")) {
        emitter->Open();
        emitter->Revive(false);
    }
}

// Starts the entrance and returns; DoUpdate carries it on from _flying and the timers.
void CTopMenuPanel::AppearTrophyButton()
{
    if (IsVlm1())
        return;
    if (_trophy_room_back)
        _trophy_room_back->Close();
    if (_trophy_room)
        _trophy_room->Close();
    if (!_sprite_alias.empty() && quarn::engine::rm::sprite_cache.available()) {
        _sprite = std::make_shared<quarn::CSprite>(
            quarn::engine::rm::sprite_cache->Get(_sprite_alias.c_str()), _start.x, _start.y);
        // The pace is set by the longer axis in whole units. From (0, 0) to (300, -120) in 0.5 s
        // the length is 300 and the effect gets 300 / 0.5 = 600. Ends less than one unit apart on
        // both axes truncate to 0 and take the branch without a flight.
        const float dx = std::trunc(_end.x - _start.x);
        const float dy = std::trunc(_end.y - _start.y);
        const float length = std::max(std::fabs(dx), std::fabs(dy));
        // A flight left from an earlier run would otherwise make DoUpdate wait for it when the new
        // sprite has none.
        _flight.reset();
        if (length > 0.0f && _move_time > 0.0f) {
            _flight = std::make_shared<CMoveEffect>(length / _move_time,
                quarn::core::point2<float> { _start.x, _start.y },
                quarn::core::point2<float> { _end.x, _end.y }, false, true, true);
            _sprite->AttachEffect(_flight);
        } else {
            // No way to go or no time to take it: at its end at once, landing at the next update.
            _sprite->MoveTo(_end.x, _end.y);
        }
        // Set after both branches, so that DoUpdate sees a landing even for a sprite that never
        // flew.
        _flying = true;
    }
    if (!_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(_sound);
}

bool CTopMenuPanel::DoUpdate(float dt)
{
    if (IsVlm1())
        return true;
    // The timers are tested before the landing code that restarts them, so even with a delay of 0
    // the button shows one update after the landing at the earliest.
    quarn::frame_due::when(_button_timer, _button_wait);
    if (_button_timer.is_running() && _button_timer.time() >= _button_wait) {
        ShowTrophyRoom(true);
        // The sprite stood in for the button since landing and must go as the real one shows.
        _sprite.reset();
        _flight.reset();
        _flying = false;
        _button_timer.stop();
    }
    quarn::frame_due::when(_emitter2_timer, _emitter2_wait);
    if (_emitter2_timer.is_running() && _emitter2_timer.time() >= _emitter2_wait) {
        _emitter2_timer.stop();
        _emitter2 = StartEmitter(_emitter2_name, _emitter2_pos);
    }
    if (_sprite) {
        // Remembering the state from before the update makes the landing block run once per
        // flight: it needs _flying, which it clears itself.
        const bool was_flying = _flying;
        _sprite->Update(dt);
        // A missing flight counts as landed, which is how the sprite placed straight at its end
        // gets here.
        const bool landed = !_flight || !_flight->IsPlaying() || !_flight->GetTarget();
        if (was_flying && landed) {
            _flying = false;
            _flight.reset();
            if (quarn::AAnimation<quarn::CSprite>* animation = _sprite->GetAnimation())
                animation->Start();
            _emitter1 = StartEmitter(_emitter1_name, _emitter1_pos);
            // Both delays count from the landing, in milliseconds: a button_delay of 0.5 becomes
            // 500. The sprite stays on screen meanwhile.
            _button_wait = SecondsToMilliseconds(_button_delay);
            _button_timer.restart();
            _emitter2_wait = SecondsToMilliseconds(_emitter2_delay);
            _emitter2_timer.restart();
        }
    }
    UpdateEmitter(_emitter1, dt);
    UpdateEmitter(_emitter2, dt);
    return true;
}

void CTopMenuPanel::DoRenderAfterWidgets()
{
    // Drawn after the widgets, so over them, with the emitters over the sprite.
    if (_sprite)
        _sprite->Render();
    if (_emitter1)
        _emitter1->Render();
    if (_emitter2)
        _emitter2->Render();
}

// Takes the pointer by reference so that a dead emitter is dropped from the panel's own member and
// no longer drawn.
void CTopMenuPanel::UpdateEmitter(std::shared_ptr<quarn::AEmitter>& emitter, float dt)
{
    if (!emitter)
        return;
    emitter->Update(dt);
    if (!emitter->IsAlive())
        emitter.reset();
}

std::shared_ptr<quarn::AEmitter> CTopMenuPanel::StartEmitter(
    const std::string& name, const quarn::core::vector2f& at)
{
    // An empty name is a normal case: the effect is left out, and updating and drawing skip the
    // null result.
    if (name.empty() || !quarn::engine::particles_system.available())
        return nullptr;
    return quarn::engine::particles_system->CreateEmitter(name, at.x, at.y, true);
}

void CTopMenuPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_BEST_CITY")
        SetResult(4);
    else if (id == "ID_CHANGE_USER")
        SetResult(5);
    else if (id == "ID_TROPHY_ROOM")
        SetResult(6);
    else if (id == "ID_EXTRAS")
        SetResult(7);
    else if (id == "ID_CHEAT_5")
        SetResult(9);
    else if (id == "ID_INTRO")
        AppearTrophyButton();
    else if (quarn::engine::observers.available()) {
        // 0 stands for no key, so other controls that reach this branch broadcast nothing.
        const int key = id == "ID_CHEAT_2" ? 62 : id == "ID_CHEAT_3" ? 61 : id == "ID_CHEAT_4" ? 66 : 0;
        if (key)
            quarn::engine::observers->Broadcast(k_debug_key_event, quarn::core::param(key));
    }
}
