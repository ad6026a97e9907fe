#include "scenes/game/bonuses/bonus_depot.h"

#include "quarn/xml/xml_file.h"

CBonusDepot::CBonusDepot(const std::string& path)
{
    LoadData(path);
}

void CBonusDepot::LoadData(const std::string& path)
{
    const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
    const quarn::CXmlNode common = document.SelectFirstNode("Bonuses").SelectFirstNode("Common");
    unselect_sound = common.GetAttrAsString("bonus_unselect_sound", "");
    selected_bonus_to_cursor_speed = common.GetAttrAsFloat("selected_bonus_to_cursor_speed", 90.0f);
    selected_bonus_offset = common.GetAttrAsVectorFloat("selected_bonus_offset", {});
    chip_flight.Load(common.SelectFirstNode("BonusChipFlight"));
    unselect_flight.Load(common.SelectFirstNode("BonusUnselectFlight"));
}

quarn::core::vector2f CBonusDepot::GetChipFlightDestOffset(std::uint32_t) const
{
    return {};
}
