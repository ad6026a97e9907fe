#pragma once

#include "quarn/kernel/channel.h"
#include "velmora/widgets/placeholder_scene.h"

#include <memory>

class CCommonCity;
class CCommonDialogs;

// The main menu until its own scene stands (CMenuScene holds what a profile
// saves of it): a placeholder leading to the game in each mode, the shop and
// the city (the player's own or the best one). A mode's play button makes that
// mode the player's, starting it when it has not been started.
class CMenuPlaceholderScene : public CPlaceholderScene {
public:
    static CMenuPlaceholderScene* Create(
        const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);

    CMenuPlaceholderScene(
        const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);
    ~CMenuPlaceholderScene() override;

    // Keeps the splash's music playing until it has faded out.
    void InheritMusic(const quarn::channel_handle& channel);
    const quarn::channel_handle& GetInheritedMusic() const { return _inherited_music; }

protected:
    // Takes the common dialogs and tells them the player may have changed.
    void DoPreRun() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoButtonPressed(const std::string& id) override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
    quarn::channel_handle _inherited_music;
};
