/*
 * Puts the city view together from a background, the constructions, a foreground and an info
 * dialog, and passes events between them and the scene. Init reads these widgets from two XML
 * files and may run again: with a scene remembered by AttachToScene, new widgets take the places
 * of the old ones there. Constructions report back through the event methods, where a shown hint
 * fills the dialog and marks the hinted construction, and a hidden one undoes both. Reconstruct
 * starts from a fresh Init and then restores the levels saved in the user's data.
 */
#include "velmora/city/common_city.h"

#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/objects/label.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "velmora/city/constructions.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/info_dialog.h"
#include "velmora/widgets/picture.h"

namespace {

// Swaps the old widget for the new one in the scene that holds it.
template <class T> void Replace(std::shared_ptr<T>& slot, std::shared_ptr<T> widget, quarn::AScene* scene)
{
    // The old widget must leave the scene before the slot is overwritten, because the slot is how
    // it is reached here. Without a scene the new widget is just stored, and AttachToScene
    // attaches it later.
    if (scene && slot)
        slot->DetachFromContainer();
    slot = std::move(widget);
    if (scene && slot)
        scene->AttachWidget(slot);
}

// The control on the dialog, or else on the current page of the page control.
template <class T>
std::shared_ptr<T> FindOnDialogOrPage(const CInfoDialog& dialog, const std::string& id, const char* pages_id)
{
    if (auto own = std::dynamic_pointer_cast<T>(dialog.FindWidget(id)))
        return own;
    // The result is empty when the dialog has no such page control, when no page is current, or
    // when the control found is of another type, so callers must test it.
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget(pages_id));
    if (!pages || !pages->GetCurrentPage())
        return {};
    return std::dynamic_pointer_cast<T>(pages->GetCurrentPage()->FindWidget(id));
}

// The chip kind the construction brings and its resource's name.
void ChipResourceOf(const std::string& id, std::string& alias, std::string& text)
{
    // Without the epochs data both strings keep what the caller put in. OnShowHint passes them
    // empty and reads an empty alias as "no chip".
    if (!data::shop::epochs.avail())
        return;
    quarn::core::ustring name;
    std::uint32_t colour = 0;
    data::shop::epochs->GetConstructionChipResource(id, alias, name, colour);
    text = name.str();
}

} // namespace

CCommonCity::CCommonCity()
{
    data::SetCity(this);
}

CCommonCity::~CCommonCity()
{
    data::SetCity(nullptr);
    if (quarn::engine::observers.available())
        quarn::engine::observers->Detach(this, 0);
}

void CCommonCity::Init()
{
    // The hint is a plain pointer to a construction, so it is cleared before the constructions are
    // replaced below.
    if (_constructions)
        _constructions->SetHinted(nullptr);
    {
        const quarn::CXmlFile file(k_view_file, quarn::CXmlFile::file_name);
        const quarn::CXmlNode root = file.SelectFirstNode("City");
        Replace(_background, std::make_shared<quarn::CPicture>(root.SelectFirstNode("Background"), nullptr),
            _scene);
        Replace(_constructions, std::make_shared<CConstructions>(root.SelectFirstNode("Constructions"), this),
            _scene);
        Replace(_foreground, std::make_shared<quarn::CPicture>(root.SelectFirstNode("Foreground"), nullptr),
            _scene);
    }
    const quarn::CXmlFile file(k_info_file, quarn::CXmlFile::file_name);
    const quarn::CXmlNode dialog
        = file.SelectFirstNode("ConstructionsInfo").SelectFirstNode("ConstructionInfoDialog");
    Replace(_info_dialog, std::make_shared<CInfoDialog>(dialog, nullptr), _scene);
    if (quarn::engine::observers.available())
        quarn::engine::observers->Attach(this, k_debug_event);
}

void CCommonCity::Reconstruct(CUser::CityType type)
{
    // A fresh Init leaves the constructions at the levels they load with, so nothing from the city
    // shown before carries over into the restored one.
    Init();
    if (!data::user.avail())
        return;
    const CUser::CityState& city = type == CUser::CT_CURRENT ? data::user->_city : data::user->_best_city;
    // Entries not bought are skipped and stay as loaded. UT_RESTORE brings a building straight to
    // its level without the sound, the fireworks or the user events of a real build.
    for (const auto& [id, state] : city.constructions)
        if (state.bought)
            _constructions->Upgrade(id, state.upgrade, CConstruction::UT_RESTORE);
}

void CCommonCity::AttachToScene(quarn::AScene* scene)
{
    // The scene is stored even when null, since Init consults it to decide whether replaced
    // widgets are detached and attached.
    _scene = scene;
    const std::shared_ptr<quarn::AWidget> widgets[]
        = { _background, _constructions, _foreground, _info_dialog };
    for (const auto& widget : widgets) {
        if (!widget)
            continue;
        if (scene)
            scene->AttachWidget(widget);
        else
            widget->DetachFromContainer();
    }
    // Casting a null scene gives null, so after detaching, OnPressMainButton has nobody to notify
    // and does nothing.
    _scene_observer = dynamic_cast<quarn::IObserver*>(scene);
}

void CCommonCity::Show()
{
    // The info dialog is left out here and in Hide; it is opened by a hint.
    if (_background)
        _background->InstantOpen();
    if (_constructions)
        _constructions->InstantOpen();
    if (_foreground)
        _foreground->InstantOpen();
}

void CCommonCity::Hide()
{
    if (_background)
        _background->InstantClose();
    if (_constructions)
        _constructions->InstantClose();
    if (_foreground)
        _foreground->InstantClose();
}

void CCommonCity::AllowConstructionInfo(bool allow)
{
    _allow_info = allow;
    if (allow)
        return;
    // Clearing the flag stops later hints, but one already on the screen has to be taken down
    // here.
    if (_info_dialog)
        _info_dialog->HideInfo();
    if (_constructions)
        _constructions->SetHinted(nullptr);
}

bool CCommonCity::IsContructionInfoVisible() const
{
    return _info_dialog && !_info_dialog->IsClosed();
}

void CCommonCity::CloseInfoDialog()
{
    if (_constructions) {
        if (CConstruction* hinted = _constructions->GetHinted())
            hinted->HideHighlight();
        _constructions->SetHinted(nullptr);
    }
    if (_info_dialog)
        _info_dialog->InstantClose();
}

void CCommonCity::UpgradeConstruction(const std::string& id, std::uint32_t level, bool animate)
{
    // The two kinds differ by the building's state. UT_BUILD on an unbuilt one starts the full
    // show, while on a standing one UpgradeTo turns it into a silent restore; UT_ANIMATE plays the
    // effects of the new level's layers.
    if (_constructions)
        _constructions->Upgrade(id, level, animate ? CConstruction::UT_ANIMATE : CConstruction::UT_BUILD);
}

std::uint32_t CCommonCity::GetLastUpgrade(const std::string& id) const
{
    const std::shared_ptr<CConstruction> construction
        = _constructions ? _constructions->GetConstruction(id) : nullptr;
    if (!construction || construction->GetUpgrades().empty())
        return k_none;
    // The levels are kept in ascending order, so the last key is the highest: with levels 0, 1 and
    // 2 the result is 2.
    return construction->GetUpgrades().rbegin()->first;
}

bool CCommonCity::IsConstructionUpgrading(const std::string& id) const
{
    return _constructions && _constructions->IsUpgrading(id);
}

void CCommonCity::FinishConstructionUpgrading(const std::string& id)
{
    if (_constructions)
        _constructions->FinishUpgrading(id);
}

void CCommonCity::OnPressMainButton(CConstruction*)
{
    if (_scene_observer)
        _scene_observer->OnEvent(k_scene_press_event, quarn::core::param(0), quarn::core::param(0));
}

void CCommonCity::OnShowHint(CConstruction* construction)
{
    // The construction lights its highlight before it calls here, so a refused hint must also put
    // the highlight out.
    if (!_allow_info) {
        construction->HideHighlight();
        return;
    }
    if (!_info_dialog)
        return;
    std::string alias;
    std::string text;
    ChipResourceOf(construction->GetId(), alias, text);
    // The dialog is filled before the lookups below, since they search whichever page is current
    // at that moment.
    _info_dialog->ShowInfo(construction->GetId(), static_cast<std::uint32_t>(construction->GetLevel()));
    if (_constructions)
        _constructions->SetHinted(construction);
    // A construction that brings no chip shows no chip line, rather than the
    // line of the construction shown before it.
    std::shared_ptr<quarn::CGuiImage> image
        = FindOnDialogOrPage<quarn::CGuiImage>(*_info_dialog, "ID_BALL_IMG", "ID_BOX");
    if (!image)
        image = FindOnDialogOrPage<quarn::CGuiImage>(*_info_dialog, "ID_BALL_IMG", "ID_PAGES");
    if (image) {
        image->InstantView(!alias.empty());
        if (!alias.empty() && quarn::engine::rm::sprite_cache.available())
            image->SetImage(quarn::engine::rm::sprite_cache->Get(alias.c_str()));
    }
    if (const auto label
        = FindOnDialogOrPage<quarn::CGuiLabel>(*_info_dialog, "ID_BALL_RESOURCE", "ID_BOX")) {
        label->InstantView(!alias.empty());
        label->GetLabel().SetParamRef(quarn::core::param(text));
    }
}

void CCommonCity::OnHideHint(CConstruction*)
{
    if (!_info_dialog)
        return;
    _info_dialog->HideInfo();
    if (_constructions)
        _constructions->SetHinted(nullptr);
}

void CCommonCity::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    // The keys count only in a running scene, and the lowest one pressed wins: with key codes 2
    // and 4 both down, the loop returns at 2 and sets level 0.
    if (id != k_debug_event || !_scene || _scene->GetSceneState() != quarn::AScene::scene_running
        || !_constructions || !quarn::kernel::keyboard.available())
        return;
    // The digits 1, 2 and 3 (engine key codes 2, 3, 4) set every level 0, 1 or 2.
    for (int key = 2; key <= 4; ++key) {
        if (quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(key))) {
            _constructions->UpgradeAllConstructions(static_cast<unsigned long>(key - 2));
            return;
        }
    }
}
