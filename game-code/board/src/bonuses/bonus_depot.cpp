/*
 * Loads the bonus settings from XML and hands out bonuses by index. LoadData builds one prototype
 * per index along with the settings they share, such as the unselect sound and the flights.
 * CreateBonus has a prototype make a new bonus for the given data source, so play does not alter
 * the prototype itself. An index out of range gives a null bonus or a default offset.
 */
#include "velmora/board/bonuses/bonus_depot.h"

#include "quarn/xml/xml_file.h"
#include "velmora/board/bonuses/bomb_bonus.h"
#include "velmora/board/bonuses/fireball_bonus.h"
#include "velmora/board/bonuses/hammer_bonus.h"
#include "velmora/board/bonuses/last_chance_bonus.h"
#include "velmora/board/bonuses/lightning_bonus.h"
#include "velmora/board/bonuses/mixer_bonus.h"
#include "velmora/board/bonuses/plus_bonus.h"
#include "velmora/board/bonuses/star_bonus.h"
#include "velmora/board/bonuses/super_bomb_bonus.h"
#include "velmora/board/bonuses/time_bonus.h"
#include "velmora/model/rules_variant.h"

CBonusDepot::CBonusDepot(const std::string& path)
{
    LoadData(path);
}

void CBonusDepot::LoadData(const std::string& path)
{
    const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
    const quarn::CXmlNode root = document.SelectFirstNode("Bonuses");
    const quarn::CXmlNode common = root.SelectFirstNode("Common");
    unselect_sound = common.GetAttrAsString("bonus_unselect_sound", "");
    selected_bonus_to_cursor_speed = common.GetAttrAsFloat("selected_bonus_to_cursor_speed", 90.0f);
    selected_bonus_offset = common.GetAttrAsVectorFloat("selected_bonus_offset", {});
    chip_flight.Load(common.SelectFirstNode("BonusChipFlight"));
    unselect_flight.Load(common.SelectFirstNode("BonusUnselectFlight"));

    // The position in this list is the bonus index, and the resource type is that index plus 10:
    // the hammer has 0 and 10, the last chance 8 and 18. Reordering entries would break other
    // lists that go by the index, such as the icons of the bonus bar. Entry 5 is chosen by IsVlm1
    // at load time, so a later change of variant shows only after the data is loaded again.
    _prototypes = {
        std::make_shared<CHammerBonus>(root.SelectFirstNode("Hammer"), 10),
        std::make_shared<CBombBonus>(root.SelectFirstNode("Bomb"), 11),
        std::make_shared<CFireBallBonus>(root.SelectFirstNode("FireBall"), 12),
        std::make_shared<CTimeBonus>(root.SelectFirstNode("Time"), 13),
        std::make_shared<CLightningBonus>(root.SelectFirstNode("Lightning"), 14),
        IsVlm1() ? std::shared_ptr<ABonus>(std::make_shared<CPlusBonus>(root.SelectFirstNode("Plus"), 15))
                 : std::make_shared<CSuperBombBonus>(root.SelectFirstNode("SuperBomb"), 15),
        std::make_shared<CMixerBonus>(root.SelectFirstNode("Mixer"), 16),
        std::make_shared<CStarBonus>(root.SelectFirstNode("Star"), 17),
        std::make_shared<CLastChanceBonus>(root.SelectFirstNode("LastChance"), 18),
    };
}

std::shared_ptr<ABonus> CBonusDepot::CreateBonus(std::uint32_t index, IBonusDataSource* source) const
{
    const ABonus* prototype = GetPrototype(index);
    return prototype ? prototype->New(source) : nullptr;
}

quarn::core::vector2f CBonusDepot::GetChipFlightDestOffset(std::uint32_t index) const
{
    const ABonus* prototype = GetPrototype(index);
    return prototype ? prototype->GetChipFlightDestOffset() : quarn::core::vector2f {};
}

const ABonus* CBonusDepot::GetPrototype(std::uint32_t index) const
{
    return index < k_bonus_count ? _prototypes[index].get() : nullptr;
}
