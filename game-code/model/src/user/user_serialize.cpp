/*
 * Saves and loads a player's state through Boost archives, with one template per type serving both
 * directions. The template for CUser walks its fields in a fixed order and reaches the smaller
 * types through them, so their data is nested in the player's. After a load, FinishLoading fills
 * in what the image's version did not hold, settles the uuid and the trophy password, and has
 * CheckRanges compare the values with the game's tables. Values out of range are moved to a bound
 * and unknown entries dropped, so a damaged or outdated image still gives a player. The password
 * travels through CTrophyPasswords, keyed by the uuid, both on saving and on loading.
 */
#include "velmora/model/user/user_serialize.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/depots/chips_serialize.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_event_serialize.h"
#include "velmora/model/user/user_profiles.h"

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <boost/uuid/uuid_serialize.hpp>
#include <set>

using boost::serialization::make_nvp;

// The same body writes and reads: operator& stores the field in an output archive and fills it
// from an input one. The order of the lines is the layout of a binary image, and the quoted names
// are the tags of an XML one, so changing either breaks images already saved.
template <class Archive> void serialize(Archive& archive, TrophyData& trophy, const unsigned int version)
{
    boost::archive::check_class_version<TrophyData>(archive, version);
    archive& make_nvp("points", trophy.points);
    archive& make_nvp("time", trophy.time);
}

// Reached as the mapped value of a city's constructions. Of the three fields, upgrade is compared
// with the city view after a load, in CheckCity.
template <class Archive>
void serialize(Archive& archive, CUser::ConstructionState& state, const unsigned int version)
{
    boost::archive::check_class_version<CUser::ConstructionState>(archive, version);
    archive& make_nvp("has_plan", state.has_plan);
    archive& make_nvp("bought", state.bought);
    archive& make_nvp("upgrade", state.upgrade);
}

// The map is keyed by the construction's string id. Boost's map support writes the entries and
// calls the template for ConstructionState on each value.
template <class Archive> void serialize(Archive& archive, CUser::CityState& city, const unsigned int version)
{
    boost::archive::check_class_version<CUser::CityState>(archive, version);
    archive& make_nvp("constructions", city.constructions);
}

template <class Archive>
void serialize(Archive& archive, CUser::MediaHistory& media, const unsigned int version)
{
    boost::archive::check_class_version<CUser::MediaHistory>(archive, version);
    archive& make_nvp("level", media.level);
    archive& make_nvp("background", media.background);
    archive& make_nvp("music", media.music);
}

// CUser holds one of these per difficulty and saves each under its own tag. After a load,
// CheckResources goes through resources and restart_resources.
template <class Archive> void serialize(Archive& archive, CUser::BlitzData& blitz, const unsigned int version)
{
    boost::archive::check_class_version<CUser::BlitzData>(archive, version);
    archive& make_nvp("was_help_shown", blitz.was_help_shown);
    archive& make_nvp("playing_level_state", blitz.playing_level_state);
    archive& make_nvp("start_level", blitz.start_level);
    archive& make_nvp("level", blitz.level);
    archive& make_nvp("n_wins", blitz.n_wins);
    archive& make_nvp("shown_cup", blitz.shown_cup);
    archive& make_nvp("time_rate", blitz.time_rate);
    archive& make_nvp("resources", blitz.resources);
    archive& make_nvp("resource_avails", blitz.resource_avails);
    archive& make_nvp("restart_resources", blitz.restart_resources);
    archive& make_nvp("save_point", blitz.save_point);
    archive& make_nvp("save_score", blitz.save_score);
}

namespace {

// The profile whose image is read or written: the current one.
std::string ProfileName()
{
    // With no profiles depot the name is an empty string, so saving and loading still work without
    // one.
    return data::profiles.avail() ? data::profiles->GetCurUser() : std::string();
}

// A level or counter read from an image, outside [low, high]: set to the
// nearest bound, with a logged line.
template <class T> void KeepInRange(T& value, T low, T high, const char* name)
{
    // Both bounds are allowed values. The three arguments share one type T, so a caller with mixed
    // signed and unsigned values must cast them first.
    if (value >= low && value <= high)
        return;
    // With a range of 1 to 61, a saved 75 becomes 61 and a saved 0 becomes 1.
    const T kept = value < low ? low : high;
    // The correction below happens even when there is no log. The casts to long long let one
    // format string serve both signed and unsigned T.
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("User: the saved %s %lld is out of %lld..%lld; %lld is used", name,
            static_cast<long long>(value), static_cast<long long>(low), static_cast<long long>(high),
            static_cast<long long>(kept));
    value = kept;
}

// The id is a reference to the key of the entry about to go, so callers must log before they erase
// it.
void LogDropped(const char* what, const std::string& id, const char* where)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("User: the saved %s \"%s\" of %s is unknown to the game's tables and is "
                                  "dropped",
            what, id.c_str(), where);
}

// A city's constructions against the epochs table (an unknown one is dropped)
// and the city view's upgrades (a level past its last is lowered to it).
void CheckCity(CUser::CityState& city, const char* where)
{
    // Without a filled epochs table every construction would look unknown and the whole city would
    // be erased, so the city is left as it was read.
    if (!data::shop::epochs.avail() || data::shop::epochs->GetEpochsCount() == 0)
        return;
    for (auto it = city.constructions.begin(); it != city.constructions.end();) {
        // An unknown id yields a reference to the shared empty description, so the test compares
        // addresses, not contents.
        if (&data::shop::epochs->GetConstructionDesc(it->first) == &CEpochsDepot::EmptyConstructionDesc) {
            LogDropped("construction", it->first, where);
            // erase returns the entry after the removed one. The continue skips the increment at
            // the end of the loop, which would otherwise pass over that entry unchecked.
            it = city.constructions.erase(it);
            continue;
        }
        if (data::city.avail()) {
            const std::uint32_t last = data::city->GetLastUpgrade(it->first);
            const std::string name = "upgrade of " + it->first + " in " + where;
            // k_none means there is no last upgrade to compare with, and the saved level is kept.
            if (last != k_none)
                KeepInRange(it->second.upgrade, 0u, last, name.c_str());
        }
        ++it;
    }
}

// The trophies the rules can give; empty without rules.
std::set<std::string> KnownTrophies()
{
    std::set<std::string> ids;
    if (!data::user_events.avail())
        return ids;
    // Collects the ids from every action that adds a trophy, over all events. The set removes
    // duplicates when several rules give the same one.
    for (const UserEventData& event : data::user_events->GetEvents()) {
        for (const UserEventThenData& action : event.then_data) {
            if (action.type == THEN_PLAYER_ADD_TROPHY)
                ids.insert(action.str_id);
        }
    }
    return ids;
}

// Trophies no rule gives are dropped, negative points raised to 0.
void CheckTrophies(
    std::map<std::string, TrophyData>& trophies, const std::set<std::string>& known, const char* where)
{
    for (auto it = trophies.begin(); it != trophies.end();) {
        // An empty set means the rules can't tell which trophies exist, so nothing is dropped
        // then; only the points are checked.
        if (!known.empty() && known.count(it->first) == 0) {
            LogDropped("trophy", it->first, where);
            it = trophies.erase(it);
            continue;
        }
        const std::string name = "points of the trophy " + it->first + " in " + where;
        // Saved points of -5 become 0. The upper bound is the largest 32-bit value, so in practice
        // only the lower one matters.
        KeepInRange(it->second.points, 0, INT32_MAX, name.c_str());
        ++it;
    }
}

// The counters against their ranges, logged before they are clamped.
void CheckResources(CUser& user)
{
    // The lambda gets a bare pointer, so each array passed must hold at least k_resource_count
    // values. The range is asked from the user for each type.
    const auto check = [&user](int* resources, const char* where) {
        for (ResourceType type = 0; type < k_resource_count; ++type) {
            int low = 0;
            int high = 0;
            user.GetResourceRange(type, low, high);
            const std::string name = "resource " + std::to_string(type) + " of " + where;
            KeepInRange(resources[type], low, high, name.c_str());
        }
    };
    check(user._adv_resources, "the adventure");
    check(user._ext_resources, "the extras");
    // Indexed by the difficulty value, so the names must stay in the order of the BD_ constants.
    const char* const blitz[] = { "", "the easy blitz", "the normal blitz", "the hard blitz" };
    for (int d = BD_EASY; d <= BD_HARD; ++d) {
        check(user._blz_data[d].resources, blitz[d]);
        check(user._blz_data[d].restart_resources, blitz[d]);
    }
}

// Needs all fields of the image to be read already. The limits come from the game's present
// tables, so an image saved with more levels or other trophies is fitted to them.
void CheckRanges(CUser& user)
{
    // One past the last level: the adventure is finished.
    const std::uint32_t levels = user.AdventureLevelsCount();
    // With 60 levels, 61 is kept as the finished adventure, while 62 is lowered to 61. The count
    // of completed levels below stops at 60.
    KeepInRange(user._adv_level, 1u, levels + 1, "adventure level");
    KeepInRange(user._adv_n_completed_levels, 0u, levels, "count of completed adventure levels");
    // This field is signed, unlike the level count, hence the cast that gives all three arguments
    // the same type.
    KeepInRange(
        user._adv_start_epoch_level, 1, static_cast<int>(levels) + 1, "epoch's first adventure level");
    KeepInRange(user._adv_start_epoch_finished_levels, 0, static_cast<int>(levels),
        "epoch's count of completed adventure levels");
    KeepInRange(
        user._blz_difficulty, static_cast<int>(BD_NONE), static_cast<int>(BD_HARD), "blitz difficulty");
    // One past the last epoch: every epoch is built.
    if (data::shop::epochs.avail() && data::shop::epochs->GetEpochsCount() != 0)
        KeepInRange(user._i_epoch, 0u, data::shop::epochs->GetEpochsCount(), "epoch");
    CheckCity(user._city, "the city");
    CheckCity(user._best_city, "the best city");
    CheckCity(user._adv_start_epoch_city, "the epoch's start");
    // Built once and used for both the present trophies and those kept from the epoch's start.
    const std::set<std::string> trophies = KnownTrophies();
    CheckTrophies(user._trophies, trophies, "the player");
    CheckTrophies(user._adv_start_epoch_trophies, trophies, "the epoch's start");
    CheckResources(user);
}

// After the fields of an image: what older images lack, a uuid for a new
// player, the password kept apart, the new session and the counters' ranges.
void FinishLoading(CUser& user, const unsigned int version, const std::string& password_in_image)
{
    // These fields were not in the image, so they get values here. Version 100 gets the three
    // resets but keeps the flag it read; version 98 gets the resets and the flag set to true.
    if (version < 101) {
        user._facebook_first_logined = false;
        user._sessions_count = 0;
        user._more_games_clicked_count = 0;
        if (version < 99)
            user._was_adv_first_epoch_opened = true;
    }
    // Must come before the password is handled, because the password store is keyed by the uuid.
    if (user._uuid.is_nil())
        user._uuid = boost::uuids::random_generator()();
    // A password found in the image wins and is moved to the store, so later images can do without
    // it. Otherwise the store is asked for this uuid's password.
    if (!password_in_image.empty()) {
        user._trophies_send_password = password_in_image;
        CTrophyPasswords::Set(user._uuid, ProfileName(), password_in_image);
    } else {
        user._trophies_send_password = CTrophyPasswords::Get(user._uuid);
    }
    // Comes before ClampResources, so that the log shows the counters as they were saved.
    CheckRanges(user);
    user._session_timer.restart();
    // Counts the session that begins with this load. An image older than 101 had its count reset
    // to 0 above and so ends at 1.
    ++user._sessions_count;
    user.ClampResources();
}

} // namespace

// Fields can't be inserted, moved or removed freely: a binary image has no names to find them by,
// and everything after the change would be read from the wrong place. A new field needs a new
// version and a condition like those near the end.
template <class Archive> void serialize(Archive& archive, CUser& user, const unsigned int version)
{
    boost::archive::check_class_version<CUser>(archive, version);
    archive& make_nvp("_uuid", user._uuid);
    archive& make_nvp("_was_intro_shown", user._was_intro_shown);
    archive& make_nvp("_was_menu_trophy_button_shown", user._was_menu_trophy_button_shown);
    archive& make_nvp("_was_menu_tourney_button_shown", user._was_menu_tourney_button_shown);
    archive& make_nvp("_was_menu_blitz_button_shown", user._was_menu_blitz_button_shown);
    archive& make_nvp("_adv_is_enabled", user._adv_is_enabled);
    archive& make_nvp("_adv_is_started", user._adv_is_started);
    archive& make_nvp("_adv_is_finished", user._adv_is_finished);
    archive& make_nvp("_adv_is_completed", user._adv_is_completed);
    archive& make_nvp("_adv_was_finished", user._adv_was_finished);
    archive& make_nvp("_adv_was_completed", user._adv_was_completed);
    archive& make_nvp("_adv_playing_level_state", user._adv_playing_level_state);
    archive& make_nvp("_adv_level", user._adv_level);
    archive& make_nvp("_adv_resources", user._adv_resources);
    archive& make_nvp("_adv_resource_avails", user._adv_resource_avails);
    archive& make_nvp("_adv_prize_resources", user._adv_prize_resources);
    archive& make_nvp("_adv_level_bonus_resources", user._adv_level_bonus_resources);
    archive& make_nvp("_adv_n_completed_levels", user._adv_n_completed_levels);
    archive& make_nvp("_adv_cur_scene", user._adv_cur_scene);
    archive& make_nvp("_adv_n_lives_delta", user._adv_n_lives_delta);
    archive& make_nvp("_trn_is_enabled", user._trn_is_enabled);
    archive& make_nvp("_trn_max_avail_level", user._trn_max_avail_level);
    archive& make_nvp("_blz_is_enabled", user._blz_is_enabled);
    archive& make_nvp("_blz_difficulty", user._blz_difficulty);
    archive& make_nvp("blitz_easy", user._blz_data[BD_EASY]);
    archive& make_nvp("blitz_normal", user._blz_data[BD_NORMAL]);
    archive& make_nvp("blitz_hard", user._blz_data[BD_HARD]);
    archive& make_nvp("_ext_is_enabled", user._ext_is_enabled);
    archive& make_nvp("_ext_is_started", user._ext_is_started);
    archive& make_nvp("_ext_is_finished", user._ext_is_finished);
    archive& make_nvp("_ext_is_completed", user._ext_is_completed);
    archive& make_nvp("_ext_was_finished", user._ext_was_finished);
    archive& make_nvp("_ext_was_completed", user._ext_was_completed);
    archive& make_nvp("_ext_playing_level_state", user._ext_playing_level_state);
    archive& make_nvp("_ext_level", user._ext_level);
    archive& make_nvp("_ext_resources", user._ext_resources);
    archive& make_nvp("_ext_resource_avails", user._ext_resource_avails);
    archive& make_nvp("_ext_cur_scene", user._ext_cur_scene);
    archive& make_nvp("_was_resource_avail_levels", user._was_resource_avail_levels);
    archive& make_nvp("_trophies", user._trophies);
    archive& make_nvp("_trophies_send_login", user._trophies_send_login);
    // The password stays out of the image; an older image may still hold one.
    std::string password_in_image;
    // On saving, the local string is still empty, so the slot is kept without the password and the
    // fields after it stay in place.
    archive& make_nvp("_trophies_send_password", password_in_image);
    // The field exists in the image only when IsVlm1 is false, so an image must be read with the
    // same answer it was written with.
    if (!IsVlm1())
        archive& make_nvp("_game_center_trophies", user._game_center_trophies);
    archive& make_nvp("_city", user._city);
    archive& make_nvp("_i_epoch", user._i_epoch);
    archive& make_nvp("_best_city", user._best_city);
    archive& make_nvp("_media_history", user._media_history);
    archive& make_nvp("_media_level", user._media_level);
    archive& make_nvp("_adv_start_epoch_level", user._adv_start_epoch_level);
    archive& make_nvp("_adv_start_epoch_finished_levels", user._adv_start_epoch_finished_levels);
    archive& make_nvp("_adv_start_epoch_lives_delta", user._adv_start_epoch_lives_delta);
    archive& make_nvp("_adv_start_epoch_resources", user._adv_start_epoch_resources);
    archive& make_nvp("_adv_start_epoch_resource_avails", user._adv_start_epoch_resource_avails);
    archive& make_nvp("_adv_start_epoch_prize_resources", user._adv_start_epoch_prize_resources);
    archive& make_nvp("_adv_start_epoch_city", user._adv_start_epoch_city);
    archive& make_nvp("_adv_start_epoch_chips", user._adv_start_epoch_chips);
    archive& make_nvp("_adv_start_epoch_trophies", user._adv_start_epoch_trophies);
    archive& make_nvp("_adv_start_epoch_user_events", user._adv_start_epoch_user_events);
    archive& make_nvp("_adv_start_epoch_media_level", user._adv_start_epoch_media_level);
    // Version 98 has neither block, versions 99 and 100 have only the last flag, and 101 has the
    // three fields followed by the flag. The limits must match those in FinishLoading, which sets
    // exactly what is skipped here.
    if (version >= 101) {
        archive& make_nvp("_facebook_first_logined", user._facebook_first_logined);
        archive& make_nvp("_sessions_count", user._sessions_count);
        archive& make_nvp("_more_games_clicked_count", user._more_games_clicked_count);
    }
    if (version >= 99)
        archive& make_nvp("_was_adv_first_epoch_opened", user._was_adv_first_epoch_opened);

    // The direction is known at compile time from the archive type. Saving leaves the user's
    // fields unchanged but also puts the password in the store, provided there is a uuid to file
    // it under.
    if constexpr (Archive::is_loading::value)
        FinishLoading(user, version, password_in_image);
    else if (!user._uuid.is_nil())
        CTrophyPasswords::Set(user._uuid, ProfileName(), user._trophies_send_password);
}

// The template's body is visible only here, so other sources can link only against the archive
// types listed. A new archive type needs its own line; the templates for the nested types are
// instantiated through this one.
template void serialize(boost::archive::binary_oarchive&, CUser&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, CUser&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, CUser&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, CUser&, const unsigned int);
