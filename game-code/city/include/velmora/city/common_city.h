#pragma once

#include "quarn/systems/observer.h"
#include "velmora/city/construction_event.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/user/user.h"

#include <cstdint>
#include <memory>
#include <string>

class CConstructions;
class CInfoDialog;
namespace quarn {
class AScene;
class CPicture;
} // namespace quarn

// The one city view of the game: background, constructions, foreground and the
// construction info dialog. The menu, shop and city scenes take its widgets in
// turn; it draws nothing by itself. It is also the city the rules and the shop
// upgrade through data::city.
class CCommonCity : public IConstructionEvent, public quarn::IObserver, public ICityDepot {
public:
    static constexpr const char* k_view_file = "settings/scenes/city/city_view.xml";
    static constexpr const char* k_info_file = "settings/scenes/city/city_info_dialog.xml";
    // Broadcast by the game every frame while cheats are on.
    static constexpr int k_debug_event = 1001;
    // Sent straight to the scene: a press on the bare scene.
    static constexpr int k_scene_press_event = 500;

    CCommonCity();
    ~CCommonCity() override;

    // Builds (or rebuilds) the four widgets: every construction unbuilt.
    void Init();
    // Rebuilds and restores the chosen city's bought constructions at once.
    void Reconstruct(CUser::CityType type);
    // Hands the widgets to the scene; null takes them from every scene.
    void AttachToScene(quarn::AScene* scene);
    void Show();
    void Hide();
    void AllowConstructionInfo(bool allow);
    bool IsContructionInfoVisible() const;
    void CloseInfoDialog();

    void UpgradeConstruction(const std::string& id, std::uint32_t level, bool animate) override;
    std::uint32_t GetLastUpgrade(const std::string& id) const override;
    bool IsConstructionUpgrading(const std::string& id) const;
    void FinishConstructionUpgrading(const std::string& id);

    void OnPressMainButton(CConstruction* construction) override;
    void OnReleaseMainButton(CConstruction*) override { }
    void OnShowHint(CConstruction* construction) override;
    void OnHideHint(CConstruction* construction) override;
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

    const std::shared_ptr<quarn::CPicture>& GetBackground() const { return _background; }
    const std::shared_ptr<CConstructions>& GetConstructions() const { return _constructions; }
    const std::shared_ptr<quarn::CPicture>& GetForeground() const { return _foreground; }
    const std::shared_ptr<CInfoDialog>& GetInfoDialog() const { return _info_dialog; }
    bool IsInfoAllowed() const { return _allow_info; }
    quarn::AScene* GetScene() const { return _scene; }
    bool IsInitialised() const { return _constructions != nullptr; }

private:
    std::shared_ptr<quarn::CPicture> _background;
    std::shared_ptr<CConstructions> _constructions;
    std::shared_ptr<quarn::CPicture> _foreground;
    std::shared_ptr<CInfoDialog> _info_dialog;
    // Each scene allows it in its entering crossing; until then a press shows nothing.
    bool _allow_info = false;
    quarn::AScene* _scene = nullptr;
    quarn::IObserver* _scene_observer = nullptr;
};
