#pragma once

#include "velmora/widgets/placeholder_scene.h"

#include <memory>

class CCommonCity;

// The city view; for now a placeholder leading back where it was entered from.
class CCityScene : public CPlaceholderScene {
public:
    static CCityScene* Create(const std::shared_ptr<CCommonCity>& city);

    explicit CCityScene(const std::shared_ptr<CCommonCity>& city);
    ~CCityScene() override;

protected:
    // Takes the city view and shows it.
    void DoPreRun() override;

private:
    std::shared_ptr<CCommonCity> _common_city;
};
