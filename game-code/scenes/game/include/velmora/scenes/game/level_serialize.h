#pragma once

#include "velmora/model/statistics/bonus_stat_data.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/scenes/game/play_timer.h"
#include "velmora/scenes/game/playing_level_data.h"

#include <boost/serialization/version.hpp>
#include <string>

namespace quarn {
class CXmlFile;
}

// What a profile's image keeps of a level in progress. A record holds its
// board text ("game_field"), statistics and countdown only while the player has
// a level in progress in its mode and difficulty; otherwise it is empty, on
// writing and reading alike, so the player must be read first.
template <class Archive>
void serialize(Archive& archive, PlayingLevelData& record, const unsigned int version);
// The statistics' saved fields, the tile counts first with no element of their own.
template <class Archive>
void serialize(Archive& archive, LevelPlayStatistics& statistics, const unsigned int version);

// A saved board's text parsed into document. The text comes from a saved file
// that a crash or a hand may have damaged: text that is no XML is logged and
// answered with false, never fatal.
bool ParseSavedBoard(const std::string& text, quarn::CXmlFile& document);

BOOST_CLASS_VERSION(PlayingLevelData, 101)
BOOST_CLASS_VERSION(LevelPlayStatistics, 101)
BOOST_CLASS_VERSION(BonusStatData, 101)
BOOST_CLASS_VERSION(CPlayTimer, 101)
