#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/widget.h"
#include "quarn/objects/effect_observer.h"
#include "velmora/city/firework_desc.h"
#include "velmora/city/highlight_appear_desc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFireworksWidget;
class IConstructionEvent;
namespace quarn {
class AEffect;
class AEmitter;
class AWidgetContainer;
class CGfxObjectContainer;
class CSprite;
class CXmlNode;
class CXmlNodeList;
} // namespace quarn

// One building of the city: a stack of layers, each the picture of one upgrade
// level (or of all), its selection highlight, what shows during its build show,
// or the emitters that start some time after it. Closed until it is built.
class CConstruction : public quarn::AWidget, public quarn::IEffectObserver {
public:
    static constexpr std::uint32_t k_every_level = 0xFFFFFFFFu;
    static constexpr unsigned long k_not_built = static_cast<unsigned long>(-1);

    enum LayerType : int { LT_NORMAL = 0, LT_HIGHLIGHT = 1, LT_TEMP = 2, LT_ACQUIRE = 3 };
    // 0 builds with the full show (a built one is restored), 1 plays the new
    // level's effects, 2 restores the level at once.
    enum UpgradeType : int { UT_BUILD = 0, UT_ANIMATE = 1, UT_RESTORE = 2 };

    struct UpgradeDesc {
        std::vector<std::string> enable_user_events;
    };
    struct LayerDesc {
        LayerDesc();

        LayerType type = LT_NORMAL;
        std::uint32_t upgrade = k_every_level;
        std::string show_after; // drawn right after that construction
        std::shared_ptr<quarn::CGfxObjectContainer> container;
    };

    CConstruction(const quarn::CXmlNode& node, IConstructionEvent* event,
        const std::shared_ptr<quarn::AEffect>& layer_appear_effect,
        const HighlightAppearDesc& highlight_appear, const std::vector<FireworkDesc>& firework_descs);
    ~CConstruction() override;

    void Load(const quarn::CXmlNode& node, const std::shared_ptr<quarn::AEffect>& layer_appear_effect,
        const std::shared_ptr<quarn::AEffect>& highlight_appear_effect);
    void LoadFireworks(const quarn::CXmlNodeList& nodes, const std::vector<FireworkDesc>& kinds);
    // Appends the containers of the layers drawn after the construction of the id.
    void GetRenderAfterLayers(
        const std::string& id, std::vector<std::shared_ptr<quarn::CGfxObjectContainer>>& out) const;
    void SetRenderAfter(std::vector<std::shared_ptr<quarn::CGfxObjectContainer>> layers);
    void AttachFireworksWidgets(quarn::AWidgetContainer& container);

    // False, changing nothing, for a level without an Upgrade element.
    bool UpgradeTo(unsigned long level, UpgradeType type);
    bool IsUpgrading() const;
    // Jumps the show to its end; timers not yet due still fire.
    void FinishUpgrading();
    void ShowHighlight();
    void HideHighlight();

    void Render() override;
    void OnEffectEvent(int, const quarn::core::param&, const quarn::core::param&) override { }

    unsigned long GetLevel() const { return _level; }
    bool IsHighlightShown() const { return _highlight_shown; }
    bool IsHintPending() const { return _hint_pending; }
    const std::map<std::uint32_t, UpgradeDesc>& GetUpgrades() const { return _upgrades; }
    const std::vector<LayerDesc>& GetLayers() const { return _layers; }
    const HighlightAppearDesc& GetHighlightAppear() const { return _highlight_appear; }
    const std::vector<std::shared_ptr<quarn::CGfxObjectContainer>>& GetRenderAfter() const
    {
        return _render_after;
    }
    const std::vector<std::shared_ptr<CFireworksWidget>>& GetFireworksWidgets() const
    {
        return _fireworks_widgets;
    }
    const std::vector<std::pair<std::uint32_t, std::shared_ptr<quarn::AEmitter>>>& GetAcquireEmitters() const
    {
        return _acquire_emitters;
    }

protected:
    bool DoMove(float& x, float& y) override;
    bool DoContains(float x, float y) const override;
    void DoEnterMouse() override { }
    void DoLeaveMouse() override { }
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;

private:
    bool IsAtLevel(std::uint32_t upgrade) const;
    // Fades the highlight layers of the level from where they stand.
    void FadeHighlight(float start, bool in, float duration);
    void LoadItem(const quarn::CXmlNode& item, LayerDesc& layer);

    std::map<std::uint32_t, UpgradeDesc> _upgrades;
    HighlightAppearDesc _highlight_appear;
    unsigned long _level = k_not_built;
    quarn::core::point2<float> _last_pos;
    std::vector<LayerDesc> _layers;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<quarn::CSprite>>> _highlight_sprites;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<quarn::AEmitter>>> _acquire_emitters;
    std::vector<std::shared_ptr<quarn::CGfxObjectContainer>> _render_after;
    std::vector<std::shared_ptr<CFireworksWidget>> _fireworks_widgets;
    IConstructionEvent* _event;
    int _highlight_slot = -1;
    bool _highlight_shown = false;
    quarn::core::elapse_timer<quarn::app_time> _salut_timer;
    std::uint32_t _salut_delay = 0;
    quarn::core::elapse_timer<quarn::app_time> _emitter_timer;
    std::uint32_t _emitter_delay = 0;
    bool _hint_pending = false;
};
