#pragma once

#include "app/placeholder_scene.h"
#include "quarn/kernel/channel.h"

#include <memory>

class CCommonCity;
class CCommonDialogs;

// The main menu; for now a placeholder leading to the game, the shop, the
// city (the player's own or the best one) and out of the game.
class CMenuScene : public CPlaceholderScene {
public:
    static CMenuScene* Create(
        const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);

    CMenuScene(const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);
    ~CMenuScene() override;

    // Keeps the splash's music playing until it has faded out.
    void InheritMusic(const quarn::channel_handle& channel);
    const quarn::channel_handle& GetInheritedMusic() const { return _inherited_music; }

protected:
    bool DoUpdateAfterWidgets(float dt) override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
    quarn::channel_handle _inherited_music;
};
