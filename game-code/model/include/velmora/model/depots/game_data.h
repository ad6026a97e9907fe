#pragma once

#include "quarn/core/depot_interface.h"
#include "quarn/xml/xml_node.h"

#include <string>

class CFieldObjectsDepot;
class CChipsDepot;
class CGameCommonDepot;
class CGameAdventureDepot;
class CGameBlitzDepot;
class CGameTourneyDepot;
class CLevelDepot;

// The game's data tables, each behind its handle, and the functions that make
// and drop them. The handles exist from static initialisation on; a table
// exists between its Create and its Destroy (Destroy of an absent table is harmless).
namespace data::game {

extern const quarn::depot_interface<CFieldObjectsDepot> chips_view;
extern const quarn::depot_interface<CFieldObjectsDepot> tiles_view;
extern const quarn::depot_interface<CFieldObjectsDepot> locks_view;
extern const quarn::depot_interface<CFieldObjectsDepot> freezes_view;
extern const quarn::depot_interface<CChipsDepot> chips;
extern const quarn::depot_interface<CGameCommonDepot> common;
extern const quarn::depot_interface<CGameAdventureDepot> adventure;
extern const quarn::depot_interface<CGameBlitzDepot> blitz;
extern const quarn::depot_interface<CGameTourneyDepot> tourney;
extern const quarn::depot_interface<CLevelDepot> level;

// The view tables and the chips table from their files (the document lives only for the call).
void CreateChipsViewData(const std::string& path);
void CreateTilesViewData(const std::string& path);
void CreateLocksViewData(const std::string& path);
void CreateFreezesViewData(const std::string& path);
void CreateChipsData(const std::string& path);
// The rule tables from their elements of game_settings.xml.
void CreateCommonData(const quarn::CXmlNode& node);
void CreateAdventureData(const quarn::CXmlNode& node);
void CreateBlitzData(const quarn::CXmlNode& node);
void CreateTourneyData(const quarn::CXmlNode& node);
// The table of the level being played, from the level file's Level element.
void CreateLevelData(const quarn::CXmlNode& node);

void DestroyChipsViewData();
void DestroyTilesViewData();
void DestroyLocksViewData();
void DestroyFreezesViewData();
void DestroyChipsData();
void DestroyCommonData();
void DestroyAdventureData();
void DestroyBlitzData();
void DestroyTourneyData();
void DestroyLevelData();

} // namespace data::game
