/*
 * Moves a level in progress between memory and a save, with one template per type serving both
 * saving and loading. PlayingLevelData is the outer record: it passes its level, statistics and
 * timer to the archive, and each template checks the class version before it touches a field.
 * Fields go in a fixed order under fixed names, and both are part of the save format.
 * ParseSavedBoard stands apart and turns a board's saved text into an XML document.
 */
#include "velmora/scenes/game/level_serialize.h"

#include "quarn/kernel/file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <cstdint>

using boost::serialization::make_nvp;

template <class Archive> void serialize(Archive& archive, BonusStatData& bonus, const unsigned int version)
{
    boost::archive::check_class_version<BonusStatData>(archive, version);
    archive& make_nvp("bonus_type", bonus.bonus_type);
    archive& make_nvp("time", bonus.time);
}

template <class Archive> void serialize(Archive& archive, CPlayTimer& timer, const unsigned int version)
{
    boost::archive::check_class_version<CPlayTimer>(archive, version);
    // The slow-down fields that CPlayTimer::Update also uses are not archived, so loading leaves
    // them as the target object has them.
    archive& make_nvp("_time_max", timer._time_max);
    archive& make_nvp("_time_left", timer._time_left);
    archive& make_nvp("_is_started", timer._is_started);
    archive& make_nvp("_play_time", timer._play_time);
}

template <class Archive>
void serialize(Archive& archive, LevelPlayStatistics& statistics, const unsigned int version)
{
    boost::archive::check_class_version<LevelPlayStatistics>(archive, version);
    // Binary archives store no names, so a field inserted, removed or moved here shifts the
    // reading of everything after it; the XML output writes the names as tags.
    archive& make_nvp("n_puzzles", statistics.n_puzzles);
    archive& make_nvp("n_puzzle_cells", statistics.n_puzzle_cells);
    archive& make_nvp("n_puzzles_broke", statistics.n_puzzles_broke);
    archive& make_nvp("n_puzzle_cells_broke", statistics.n_puzzle_cells_broke);
    archive& make_nvp("n_locks", statistics.n_locks);
    archive& make_nvp("n_locked_chips", statistics.n_locked_chips);
    archive& make_nvp("n_freezes", statistics.n_freezes);
    archive& make_nvp("time", statistics.time);
    archive& make_nvp("time_left", statistics.time_left);
    archive& make_nvp("time_max", statistics.time_max);
    archive& make_nvp("n_locks_broke", statistics.n_locks_broke);
    archive& make_nvp("n_locked_chips_broke", statistics.n_locked_chips_broke);
    archive& make_nvp("n_freezes_broke", statistics.n_freezes_broke);
    archive& make_nvp("resources", statistics.resources);
    archive& make_nvp("bonus_res_type", statistics.bonus_res_type);
    archive& make_nvp("bonus_res_amount", statistics.bonus_res_amount);
    archive& make_nvp("n_lives_gain", statistics.n_lives_gain);
    archive& make_nvp("n_lives_loss", statistics.n_lives_loss);
    archive& make_nvp("was_time_alert", statistics.was_time_alert);
    archive& make_nvp("n_extra_time_used", statistics.n_extra_time_used);
    archive& make_nvp("max_match_length", statistics.max_match_length);
    archive& make_nvp("max_match_score", statistics.max_match_score);
    archive& make_nvp("n_matches", statistics.n_matches);
    archive& make_nvp("max_fall_len", statistics.max_fall_len);
    archive& make_nvp("bonus_gains", statistics.bonus_gains);
    archive& make_nvp("bonus_uses", statistics.bonus_uses);
}

template <class Archive>
void serialize(Archive& archive, PlayingLevelData& record, const unsigned int version)
{
    boost::archive::check_class_version<PlayingLevelData>(archive, version);
    // Mode and difficulty are not archived, so the caller must fill them in before saving or
    // loading. Both directions must also get the same answer here: if a level was written and the
    // user reports none on loading, a binary reader would take the level's bytes for whatever
    // comes next.
    if (!data::user.avail() || !data::user->HasPlayingLevel(record.mode, record.difficulty))
        return;
    archive& make_nvp("game_field", record.level);
    archive& make_nvp("level_statistics", record.statistics);
    archive& make_nvp("play_timer", record.play_timer);
}

bool ParseSavedBoard(const std::string& text, quarn::CXmlFile& document)
{
    // The size is checked before the cast below, which would otherwise cut a longer text's length
    // down to 32 bits.
    if (text.empty() || text.size() > UINT32_MAX || !quarn::kernel::fs.available())
        return false;
    const quarn::read_data_handle data
        = quarn::kernel::fs->ReadData(text.data(), static_cast<std::uint32_t>(text.size()), nullptr);
    // If the read yields no data, the document is not touched.
    return data && document.TrySetData(data, "saved board");
}

// The template bodies live in this source file, so other files can link only to the pairs of
// archive and type listed here; a new archive type needs its own lines.
template void serialize(boost::archive::binary_oarchive&, PlayingLevelData&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, PlayingLevelData&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, PlayingLevelData&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, PlayingLevelData&, const unsigned int);
template void serialize(boost::archive::binary_oarchive&, LevelPlayStatistics&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, LevelPlayStatistics&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, LevelPlayStatistics&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, LevelPlayStatistics&, const unsigned int);
