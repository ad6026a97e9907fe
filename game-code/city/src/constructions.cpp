/*
 * Builds the city's buildings from XML and reaches them by id afterwards. The common settings are
 * read first, because each building receives them when it is made. Once the buildings exist, a
 * second pass links the layers that one building draws for another. Later requests find the
 * building by id and pass the work on; an unknown id gives false or does nothing.
 */
#include "velmora/city/constructions.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <set>

// Both times are shared by all buildings. Load replaces them, and an absent attribute gives 0
// rather than the value set here.
float CConstructions::g_enter_mouse_time = 1.0f;
float CConstructions::g_leave_mouse_time = 0.0f;

CConstructions::CConstructions(const quarn::CXmlNode& node, IConstructionEvent* event)
    : AWidgetContainer(node, quarn::keyboard_none, quarn::mouse_input_pointer, quarn::view_open)
{
    Load(node, event);
    // This has to follow Load, since it walks the ids collected there.
    if (node.GetAttrAsBool("show_immediately", false))
        UpgradeAllConstructions(0);
}

CConstructions::~CConstructions() = default;

void CConstructions::Load(const quarn::CXmlNode& node, IConstructionEvent* event)
{
    const quarn::CXmlNode common = node.SelectFirstNode("Common");
    const quarn::CXmlNode times = common.SelectFirstNode("HighlightTime");
    g_enter_mouse_time = times.GetAttrAsFloat("enter", 0.0f);
    g_leave_mouse_time = times.GetAttrAsFloat("leave", 0.0f);
    const quarn::CXmlNode layer_appear = common.SelectFirstNode("LayerAppearTransformation");
    // This effect is a pattern that each normal layer clones. Without the element it stays null
    // and the layers get no effect.
    if (layer_appear.IsValid())
        _layer_appear_effect = std::make_shared<quarn::CTransformEffect>(layer_appear);
    const quarn::CXmlNode highlight = common.SelectFirstNode("HighlightLayerAppear");
    if (highlight.IsValid()) {
        _highlight_appear.build_sound = highlight.GetAttrAsString("build_sound", "");
        _highlight_appear.emitter_start_time = highlight.GetAttrAsFloat("emitter_start_time", 0.0f);
        _highlight_appear.emitter_sound = highlight.GetAttrAsString("emitter_sound", "");
        _highlight_appear.salut_start_time = highlight.GetAttrAsFloat("salut_start_time", 0.0f);
        const quarn::CXmlNode transformation = highlight.SelectFirstNode("Transformation");
        if (transformation.IsValid())
            _highlight_appear.effect = std::make_shared<quarn::CTransformEffect>(transformation);
    }
    // The kinds must be complete before the buildings are made, as their fireworks widgets take
    // them when they have none of their own.
    _firework_descs.clear();
    const quarn::CXmlNode fireworks = common.SelectFirstNode("Fireworks");
    if (fireworks.IsValid())
        LoadFireworkDescs(fireworks.SelectNodes("Firework"), _firework_descs);

    // Refused here, since they would reach the wrong building or none: a second
    // construction of an id, and one that no level lets be built.
    std::set<std::string> seen;
    std::vector<std::shared_ptr<CConstruction>> constructions;
    const quarn::CXmlNodeList nodes = node.SelectNodes("Construction");
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        const quarn::CXmlNode element = nodes[i];
        const std::string id = element.GetAttrAsString("id", "");
        // The id is recorded before the level check below, so a building refused for lack of
        // levels still blocks a later one with the same id. A missing id counts as the empty id.
        if (!seen.insert(id).second) {
            if (quarn::kernel::log.available())
                quarn::kernel::log->Error(
                    "City: construction \"%s\" is given twice; the second is left out.", id.c_str());
            continue;
        }
        auto construction = std::make_shared<CConstruction>(
            element, event, _layer_appear_effect, _highlight_appear, _firework_descs);
        if (construction->GetUpgrades().empty()) {
            if (quarn::kernel::log.available())
                quarn::kernel::log->Error(
                    "City: construction \"%s\" has no upgrade level; it is left out.", id.c_str());
            continue;
        }
        // Ids and buildings are added together, so that the same index means the same building in
        // the pass below.
        _ids.push_back(id);
        constructions.push_back(construction);
        AttachWidget(construction);
    }
    // A second pass is needed because a layer may name a building that comes later in the XML. The
    // fireworks widgets join the container here too, after the last building.
    for (std::size_t i = 0; i < constructions.size(); ++i) {
        std::vector<std::shared_ptr<quarn::CGfxObjectContainer>> after;
        for (const auto& other : constructions)
            other->GetRenderAfterLayers(_ids[i], after);
        constructions[i]->SetRenderAfter(std::move(after));
        constructions[i]->AttachFireworksWidgets(*this);
    }
}

std::shared_ptr<CConstruction> CConstructions::GetConstruction(const std::string& id) const
{
    // The container also holds the fireworks widgets, so the cast gives null for anything that is
    // not a building.
    return std::dynamic_pointer_cast<CConstruction>(FindWidget(id));
}

bool CConstructions::Upgrade(const std::string& id, unsigned int level, CConstruction::UpgradeType type)
{
    const std::shared_ptr<CConstruction> construction = GetConstruction(id);
    return construction && construction->UpgradeTo(level, type);
}

void CConstructions::UpgradeAllConstructions(unsigned long level)
{
    // Buildings without this level refuse it and stay as they are. Unbuilt ones start their show,
    // while standing ones change without it.
    for (const std::string& id : _ids)
        if (const std::shared_ptr<CConstruction> construction = GetConstruction(id))
            construction->UpgradeTo(level, CConstruction::UT_BUILD);
}

bool CConstructions::IsUpgrading(const std::string& id) const
{
    const std::shared_ptr<CConstruction> construction = GetConstruction(id);
    return construction && construction->IsUpgrading();
}

void CConstructions::FinishUpgrading(const std::string& id)
{
    if (const std::shared_ptr<CConstruction> construction = GetConstruction(id))
        construction->FinishUpgrading();
}
