/*
 * Holds the game's view tables, chips and mode settings, one provider for each depot, and exposes
 * them through const accessors. The Create functions fill a provider either from a file path or
 * from an XML node the caller has already selected, and the Destroy functions empty it again.
 * Every depot has its own pair of calls, so one can be created or dropped without touching the
 * others.
 */
#include "velmora/model/depots/game_data.h"

#include "quarn/core/depot_provider.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/depots/game_data_views.h"

namespace {

// The four view tables share one class, so only the provider tells them apart; passing the wrong
// one to CreateView would still compile.
depot_provider<CFieldObjectsDepot> g_chips_view;
depot_provider<CFieldObjectsDepot> g_tiles_view;
depot_provider<CFieldObjectsDepot> g_locks_view;
depot_provider<CFieldObjectsDepot> g_freezes_view;
depot_provider<CChipsDepot> g_chips;
depot_provider<CGameCommonDepot> g_common;
depot_provider<CGameAdventureDepot> g_adventure;
depot_provider<CGameBlitzDepot> g_blitz;
depot_provider<CGameTourneyDepot> g_tourney;
depot_provider<CLevelDepot> g_level;

// A view table from the first element of its node name in the file.
void CreateView(depot_provider<CFieldObjectsDepot>& provider, const std::string& path, const char* node,
    const char* element)
{
    // The document is local to this call, and the depot is built from it before it goes out of
    // scope.
    const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
    // The element name goes along because the tables share one depot class but name their entries
    // differently.
    provider.Create(document.SelectFirstNode(node), std::string(element));
}

} // namespace

namespace data::game {

// The accessors hold the address of the provider's instance slot and not of a depot, so they need
// no update after Create or Destroy. Test avail() before use, since a slot may be empty.
const quarn::depot_interface<CFieldObjectsDepot> chips_view { &g_chips_view.instance };
const quarn::depot_interface<CFieldObjectsDepot> tiles_view { &g_tiles_view.instance };
const quarn::depot_interface<CFieldObjectsDepot> locks_view { &g_locks_view.instance };
const quarn::depot_interface<CFieldObjectsDepot> freezes_view { &g_freezes_view.instance };
const quarn::depot_interface<CChipsDepot> chips { &g_chips.instance };
const quarn::depot_interface<CGameCommonDepot> common { &g_common.instance };
const quarn::depot_interface<CGameAdventureDepot> adventure { &g_adventure.instance };
const quarn::depot_interface<CGameBlitzDepot> blitz { &g_blitz.instance };
const quarn::depot_interface<CGameTourneyDepot> tourney { &g_tourney.instance };
const quarn::depot_interface<CLevelDepot> level { &g_level.instance };

// CreateChipsData selects a Balls node as well, but this call fills the view table and that one
// the chips depot; neither creates the other.
void CreateChipsViewData(const std::string& path)
{
    CreateView(g_chips_view, path, "Balls", "Ball");
}

void CreateTilesViewData(const std::string& path)
{
    CreateView(g_tiles_view, path, "Tiles", "Tile");
}

void CreateLocksViewData(const std::string& path)
{
    CreateView(g_locks_view, path, "Locks", "Lock");
}

void CreateFreezesViewData(const std::string& path)
{
    CreateView(g_freezes_view, path, "Freezes", "Freeze");
}

// Building the chips depot also sets bonus resource ranges on the current user, so a user who is
// to receive them has to exist before this call.
void CreateChipsData(const std::string& path)
{
    const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
    g_chips.Create(document.SelectFirstNode("Balls"));
}

// Takes a node and not a path, as do the mode and level functions below, so the caller opens the
// document and keeps it for the length of the call.
void CreateCommonData(const quarn::CXmlNode& node)
{
    g_common.Create(node);
}

void CreateAdventureData(const quarn::CXmlNode& node)
{
    g_adventure.Create(node);
}

void CreateBlitzData(const quarn::CXmlNode& node)
{
    g_blitz.Create(node);
}

void CreateTourneyData(const quarn::CXmlNode& node)
{
    g_tourney.Create(node);
}

void CreateLevelData(const quarn::CXmlNode& node)
{
    g_level.Create(node);
}

void DestroyChipsViewData()
{
    g_chips_view.Destroy();
}

void DestroyTilesViewData()
{
    g_tiles_view.Destroy();
}

void DestroyLocksViewData()
{
    g_locks_view.Destroy();
}

void DestroyFreezesViewData()
{
    g_freezes_view.Destroy();
}

// Pointers from GetChipDescEx point into this depot and must not be used after this call.
void DestroyChipsData()
{
    g_chips.Destroy();
}

void DestroyCommonData()
{
    g_common.Destroy();
}

void DestroyAdventureData()
{
    g_adventure.Destroy();
}

void DestroyBlitzData()
{
    g_blitz.Destroy();
}

void DestroyTourneyData()
{
    g_tourney.Destroy();
}

void DestroyLevelData()
{
    g_level.Destroy();
}

} // namespace data::game
