/*
 * Owns the bonus depot and publishes it through an interface that holds the address of the
 * instance pointer, so it follows creation and destruction.
 */
#include "velmora/board/bonuses/bonus_data.h"

#include "quarn/core/depot_provider.h"
#include "velmora/board/bonuses/bonus_depot.h"

namespace {

depot_provider<CBonusDepot> g_bonuses;

} // namespace

namespace data::game {

const quarn::depot_interface<CBonusDepot> bonuses { &g_bonuses.instance };

void CreateBonusData(const std::string& path)
{
    g_bonuses.Create(path);
}

void DestroyBonusData()
{
    g_bonuses.Destroy();
}

} // namespace data::game
