#include "velmora/model/depots/epochs_depot.h"

#include "quarn/xml/xml_node_list.h"

const CEpochsDepot::ConstructionDesc CEpochsDepot::EmptyConstructionDesc {};
const CEpochsDepot::EpochDesc CEpochsDepot::EmptyEpochDesc {};

CEpochsDepot::CEpochsDepot(const quarn::CXmlNode& root)
{
    const quarn::CXmlNodeList epochs = root.SelectNodes("Epoch");
    _epochs.resize(epochs.GetLength());
    for (std::size_t i = 0; i < epochs.GetLength(); ++i) {
        const quarn::CXmlNode epoch = epochs[i];
        _epochs[i].title = epoch.GetAttrAsString("title", "");
        _epochs[i].background = epoch.GetAttrAsInt("background", -1);
        _epochs[i].music = epoch.GetAttrAsString("music", "");
        LoadConstructions(epoch, _epochs[i].constructions);
    }
    LoadConstructions(root.SelectFirstNode("GameComplete"), _game_complete.constructions);
}

void CEpochsDepot::LoadConstructions(const quarn::CXmlNode& parent, std::vector<ConstructionDesc>& out)
{
    const quarn::CXmlNodeList constructions = parent.SelectNodes("Construction");
    out.resize(constructions.GetLength());
    for (std::size_t i = 0; i < constructions.GetLength(); ++i) {
        const quarn::CXmlNode construction = constructions[i];
        out[i].id = construction.GetAttrAsString("id", "");
        out[i].background = construction.GetAttrAsInt("background", 0);
        out[i].music = construction.GetAttrAsString("music", "");
        out[i].ball_type = construction.SelectFirstNode("Ball").GetAttrAsInt("type", 0);
    }
}

const CEpochsDepot::EpochDesc& CEpochsDepot::GetEpoch(std::uint32_t index) const
{
    return index < _epochs.size() ? _epochs[index] : EmptyEpochDesc;
}

const CEpochsDepot::ConstructionDesc& CEpochsDepot::GetConstructionDesc(const std::string& id) const
{
    if (id.empty())
        return EmptyConstructionDesc;
    for (const EpochDesc& epoch : _epochs) {
        for (const ConstructionDesc& construction : epoch.constructions) {
            if (construction.id == id)
                return construction;
        }
    }
    for (const ConstructionDesc& construction : _game_complete.constructions) {
        if (construction.id == id)
            return construction;
    }
    return EmptyConstructionDesc;
}
