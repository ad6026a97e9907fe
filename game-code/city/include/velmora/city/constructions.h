#pragma once

#include "quarn/gui/widget_container.h"
#include "velmora/city/construction.h"
#include "velmora/city/firework_desc.h"
#include "velmora/city/highlight_appear_desc.h"

#include <memory>
#include <string>
#include <vector>

class IConstructionEvent;
namespace quarn {
class AEffect;
class CXmlNode;
} // namespace quarn

// Every construction of the city, in drawing order, with the settings they
// share; upgrades reach them by id. Their fireworks follow them, so fireworks
// draw over every building.
class CConstructions : public quarn::AWidgetContainer {
public:
    // Seconds the highlight takes to fade in and out; every load sets both.
    static float g_enter_mouse_time;
    static float g_leave_mouse_time;

    CConstructions(const quarn::CXmlNode& node, IConstructionEvent* event);
    ~CConstructions() override;

    void Load(const quarn::CXmlNode& node, IConstructionEvent* event);

    // False when no construction has the id or it has no such level.
    bool Upgrade(const std::string& id, unsigned int level, CConstruction::UpgradeType type);
    void UpgradeAllConstructions(unsigned long level);
    bool IsUpgrading(const std::string& id) const;
    void FinishUpgrading(const std::string& id);
    std::shared_ptr<CConstruction> GetConstruction(const std::string& id) const;

    CConstruction* GetHinted() const { return _hinted; }
    void SetHinted(CConstruction* construction) { _hinted = construction; }
    const std::vector<std::string>& GetIds() const { return _ids; }
    const HighlightAppearDesc& GetHighlightAppear() const { return _highlight_appear; }
    const std::vector<FireworkDesc>& GetFireworkDescs() const { return _firework_descs; }

protected:
    bool DoUpdate(float) override { return true; }
    void DoRender() override { }

private:
    std::vector<std::string> _ids;
    std::shared_ptr<quarn::AEffect> _layer_appear_effect;
    HighlightAppearDesc _highlight_appear;
    std::vector<FireworkDesc> _firework_descs;
    CConstruction* _hinted = nullptr;
};
