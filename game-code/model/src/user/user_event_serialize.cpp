/*
 * Writes and reads the save image of the user events: the depot's events by id, then its list of
 * hints to show. The depot's serialize calls the event's for each entry, and both the event and
 * the separate event state pass their action flags through one helper that knows the shorter
 * version 99 layout. Loading matches entries by id with events the depot already holds and adds
 * none. Hints come last, because they are rebuilt from the events just read.
 */
#include "velmora/model/user/user_event_serialize.h"

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

using boost::serialization::make_nvp;

namespace {

// Images of class version 99 kept four action flags.
constexpr unsigned int k_four_flags_version = 99;

// A version 99 image holds one flag fewer, so the loop stops one slot short and leaves the last
// flag as the caller set it. Callers must give that flag a value before the call.
template <class Archive>
void SerializeFlags(Archive& archive, bool (&flags)[k_user_event_then_slots], unsigned int version)
{
    const int count = version == k_four_flags_version ? k_user_event_then_slots - 1 : k_user_event_then_slots;
    for (int k = 0; k < count; ++k)
        archive& make_nvp("then_active", flags[k]);
}

} // namespace

template <class Archive> void serialize(Archive& archive, UserEventData& event, const unsigned int version)
{
    boost::archive::check_class_version<UserEventData>(archive, version);
    archive& make_nvp("is_available", event.is_available);
    archive& make_nvp("is_acquired", event.is_acquired);
    archive& make_nvp("if_counter", event.if_counter);
    archive& make_nvp("if_condition", event.if_condition);
    archive& make_nvp("if_times", event.if_times);
    // Older images lost the lasting effect of a done event's last action.
    if (Archive::is_loading::value && version == k_four_flags_version && event.is_acquired)
        event.AddThenData(event.then_data[k_user_event_then_slots - 1]);
    // The helper needs a plain array, so the flags are copied out of the actions and back. The
    // copy out matters on loading too: for version 99 the last flag keeps the value it has at this
    // point.
    bool flags[k_user_event_then_slots];
    for (int k = 0; k < k_user_event_then_slots; ++k)
        flags[k] = event.then_data[k].is_active;
    SerializeFlags(archive, flags, version);
    for (int k = 0; k < k_user_event_then_slots; ++k)
        event.then_data[k].is_active = flags[k];
}

template <class Archive>
void serialize(Archive& archive, UserEventStateData& state, const unsigned int version)
{
    boost::archive::check_class_version<UserEventStateData>(archive, version);
    archive& make_nvp("id", state.id);
    archive& make_nvp("is_available", state.is_available);
    archive& make_nvp("is_acquired", state.is_acquired);
    archive& make_nvp("if_counter", state.if_counter);
    archive& make_nvp("if_condition", state.if_condition);
    archive& make_nvp("if_times", state.if_times);
    // Must come before SerializeFlags, which skips this last slot for version 99: a done event
    // gets true here, another gets false.
    if (Archive::is_loading::value && version == k_four_flags_version)
        state.then_active[k_user_event_then_slots - 1] = state.is_acquired;
    SerializeFlags(archive, state.then_active, version);
}

namespace {

// The hint an image's slot names: the event's action at the index when that is
// a hint or tutorial, else the empty hint.
std::shared_ptr<UserEventHintData> MakeHint(
    CUserEventDepot& depot, const std::string& id, std::uint32_t index)
{
    auto hint = std::make_shared<UserEventHintData>(CUserEventDepot::_s_empty_hint_data);
    const UserEventData* event = depot.FindEvent(id);
    // The image may name an event the depot does not have or a slot that does not exist; the
    // caller still gets a non-null hint, the copy of the empty one.
    if (!event || index >= static_cast<std::uint32_t>(k_user_event_then_slots))
        return hint;
    const UserEventThenData& action = event->then_data[index];
    if (action.type != THEN_SHOW_HINT && action.type != THEN_SHOW_TUTORIAL)
        return hint;
    hint->kind = action.type == THEN_SHOW_TUTORIAL ? UEHK_TUTORIAL : UEHK_HINT;
    hint->dialog_type = static_cast<UserEventHintDialogType>(action.int_id);
    hint->page = action.page;
    hint->offset = action.offset;
    hint->delay = action.delay;
    // Points into the depot's own event, so the hint is good only while that event stays where it
    // is in memory.
    hint->if_data = &event->if_data;
    hint->event_id = event->id;
    hint->then_index = static_cast<int>(index);
    return hint;
}

} // namespace

template <class Archive> void serialize(Archive& archive, CUserEventDepot& depot, const unsigned int version)
{
    boost::archive::check_class_version<CUserEventDepot>(archive, version);
    if constexpr (Archive::is_saving::value) {
        // The count of what follows: one entry per id (a duplicated id is saved once).
        const auto events_count = static_cast<std::uint32_t>(depot._event_index.size());
        archive << make_nvp("ar_events_count", events_count);
        for (const auto& [id, at] : depot._event_index) {
            archive << make_nvp("user_event_id", id);
            archive << make_nvp("event", depot._events[at]);
        }
        const auto hints_count = static_cast<std::uint32_t>(depot._hints.size());
        archive << make_nvp("ar_hints_count", hints_count);
        for (const auto& hint : depot._hints) {
            const bool has_hint = hint != nullptr;
            archive << make_nvp("has_hint_to_show", has_hint);
            if (!has_hint)
                continue;
            // A negative index becomes a large number, such as 4294967295 for -1, which MakeHint
            // turns down as out of range on loading.
            const auto then_index = static_cast<std::uint32_t>(hint->then_index);
            archive << make_nvp("hint_event_id", hint->event_id);
            archive << make_nvp("hint_then_index", then_index);
        }
    } else {
        std::uint32_t events_count = 0;
        archive >> make_nvp("ar_events_count", events_count);
        // Ids not met so far in the image. An id is struck off when read, so a second entry with
        // the same id goes to the scratch event and the first one counts.
        std::map<std::string, std::uint32_t> unread = depot._event_index;
        for (std::uint32_t i = 0; i < events_count; ++i) {
            std::string id;
            archive >> make_nvp("user_event_id", id);
            const auto found = unread.find(id);
            if (found != unread.end()) {
                archive >> make_nvp("event", depot._events[found->second]);
                unread.erase(found);
            } else {
                // The entry's bytes have to be consumed even when no event takes them, or the next
                // read would start in the middle of it.
                UserEventData scratch;
                archive >> make_nvp("event", scratch);
            }
        }
        // Events the image does not mention return to their defaults, so no earlier progress stays
        // in them. Both vectors share one index.
        for (const auto& [id, at] : unread)
            depot._events[at] = depot._default_events[at];
        depot.ResetEventsProcessablity();

        std::uint32_t hints_count = 0;
        archive >> make_nvp("ar_hints_count", hints_count);
        depot._hints.clear();
        for (std::uint32_t i = 0; i < hints_count; ++i) {
            // The slot starts as a null pointer and stays so when the image has no hint for it,
            // which keeps the list's length and order.
            depot._hints.emplace_back();
            bool has_hint = false;
            archive >> make_nvp("has_hint_to_show", has_hint);
            if (!has_hint)
                continue;
            std::string id;
            std::uint32_t then_index = 0;
            archive >> make_nvp("hint_event_id", id);
            archive >> make_nvp("hint_then_index", then_index);
            depot._hints.back() = MakeHint(depot, id, then_index);
        }
    }
}

// The template bodies are visible only in this source file, so the archive types used elsewhere
// are instantiated here.
template void serialize(boost::archive::binary_oarchive&, CUserEventDepot&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, CUserEventDepot&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, CUserEventDepot&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, CUserEventDepot&, const unsigned int);
template void serialize(boost::archive::binary_oarchive&, UserEventStateData&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, UserEventStateData&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, UserEventStateData&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, UserEventStateData&, const unsigned int);
