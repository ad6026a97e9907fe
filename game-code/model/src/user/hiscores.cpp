/*
 * Keeps the best results of three modes: one record per adventure level, a time chart per tourney
 * level and a ranked chart per blitz difficulty. The constructor loads them from the save file or,
 * failing that, from the seed file, and sorts the charts; later inserts use binary search and
 * count on that order. Changes set _is_changed, and Save, which the destructor calls too, writes
 * the file when it is set. A damaged save is kept aside before it may be replaced; if that fails,
 * _file_locked bars SaveData from writing.
 */
#include "velmora/model/user/hiscores.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "user/log_error.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <algorithm>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

namespace {

constexpr float k_hour = 3600.0f;

// The uuid of an entry's text; a missing or malformed one reads nil, which is
// never the current player's.
boost::uuids::uuid ParseUuid(const std::string& text)
{
    try {
        return boost::uuids::string_generator()(text);
    } catch (const std::exception&) {
        return boost::uuids::uuid {};
    }
}

std::string Localize(const std::string& name)
{
    if (name.empty() || !quarn::engine::rm::locale_cache.available())
        return name;
    const std::string text = quarn::engine::rm::locale_cache->GetString(name).str();
    return text.empty() ? name : text;
}

UserId ReadUserId(const quarn::CXmlNode& node)
{
    return { ParseUuid(node.GetAttrAsString("uuid", "")), node.GetAttrAsString("name", "") };
}

// The attribute's whole text as a number; false when it is missing or more than a number.
template <class T> bool ReadNumber(const quarn::CXmlNode& node, const char* name, T& out)
{
    const std::string text = node.GetAttrAsString(name, "");
    std::istringstream in(text);
    // The classic locale fixes the point as the decimal mark, so a time like 12.5 reads the same
    // whatever locale the program has set.
    in.imbue(std::locale::classic());
    in >> out;
    // "12" passes, "12x" and "12 " do not. fail() is asked before peek(), since peek() on a stream
    // already at its end sets the fail state itself.
    return !text.empty() && !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// A played time: a finite number of seconds, not below zero.
bool ReadUserTime(const quarn::CXmlNode& node, UserTime& entry)
{
    // Filled in before the time is judged, because ReadCharts looks at the name even when the
    // answer is false.
    entry.user_id = ReadUserId(node);
    return ReadNumber(node, "time", entry.time) && std::isfinite(entry.time) && entry.time >= 0.0f;
}

bool ReadBlitzResult(const quarn::CXmlNode& node, UserBlitzResult& entry)
{
    entry.user_id = ReadUserId(node);
    // Read into a wide signed type so that -1 or 3000000000 is seen and refused. The upper limit
    // also suits WriteBlitzResult, which stores the count as an int.
    long long wins = 0;
    entry.score = 0;
    if (!ReadNumber(node, "n_wins", wins) || wins < 0 || wins > std::numeric_limits<std::int32_t>::max())
        return false;
    entry.n_wins = static_cast<std::uint32_t>(wins);
    // An entry without a score scored nothing.
    std::string score;
    return !node.GetAttr("score", score, "") || ReadNumber(node, "score", entry.score);
}

void WriteUserTime(quarn::CXmlNode node, const UserTime& entry)
{
    node.SetAttr("name", entry.user_id.name);
    node.SetAttr("time", entry.time);
    node.SetAttr("uuid", boost::uuids::to_string(entry.user_id.uuid));
}

void WriteBlitzResult(quarn::CXmlNode node, const UserBlitzResult& entry)
{
    node.SetAttr("name", entry.user_id.name);
    node.SetAttr("score", entry.score);
    node.SetAttr("n_wins", static_cast<int>(entry.n_wins));
    node.SetAttr("uuid", boost::uuids::to_string(entry.user_id.uuid));
}

UserId MyId()
{
    UserId id;
    if (data::user.avail())
        id.uuid = data::user->_uuid;
    if (data::profiles.avail())
        id.name = data::profiles->GetCurUser();
    return id;
}

// The charts of one section: for each child named item (in document order)
// whose "id" keep accepts, chart[id] gets one entry per "User" child that
// reads. Answers the number of charts and entries dropped.
template <class Entry, class Read, class Keep>
std::size_t ReadSection(const quarn::CXmlNode& section, const char* item,
    std::map<std::uint32_t, std::vector<Entry>>& charts, Read read, Keep keep)
{
    std::size_t dropped = 0;
    const quarn::CXmlNodeList levels = section.SelectNodes(item);
    for (std::size_t i = 0; i < levels.GetLength(); ++i) {
        int id = 0;
        if (!ReadNumber(levels[i], "id", id) || !keep(id)) {
            ++dropped;
            continue;
        }
        std::vector<Entry>& chart = charts[static_cast<std::uint32_t>(id)];
        const quarn::CXmlNodeList users = levels[i].SelectNodes("User");
        // When an id occurs twice, the later element replaces the chart read from the earlier one.
        chart.clear();
        chart.reserve(users.GetLength());
        for (std::size_t j = 0; j < users.GetLength(); ++j) {
            Entry entry {};
            if (read(users[j], entry))
                chart.push_back(entry);
            else
                ++dropped;
        }
    }
    return dropped;
}

template <class Entry, class Write>
void WriteSection(quarn::CXmlNode root, const char* section, const char* item,
    const std::map<std::uint32_t, std::vector<Entry>>& charts, Write write)
{
    // Added even when there are no charts: ReadCharts tells an empty Tourney section from an
    // absent one, and fills in records for the absent one.
    quarn::CXmlNode node = root.AddNode(section);
    for (const auto& [id, chart] : charts) {
        quarn::CXmlNode level = node.AddNode(item);
        level.SetAttr("id", static_cast<int>(id));
        for (const Entry& entry : chart)
            write(level.AddNode("User"), entry);
    }
}

} // namespace

// A time of -1 marks an unset record: ReadUserTime accepts no time below zero, so it cannot be
// mistaken for a played one.
const UserTime CHiscores::EmptyUserTime { {}, -1.0f };
const std::vector<UserTime> CHiscores::EmptyUserTimeVector;
const std::vector<UserBlitzResult> CHiscores::EmptyUserScoreVector;
const char* const CHiscores::_s_file_name = "hiscores.xml";
const char* const CHiscores::_s_seed_file_name = "settings/hiscores.xml";

CHiscores::CHiscores(SaveDataHook encrypt, SaveDataHook decrypt)
    : _encrypt(encrypt)
    , _decrypt(decrypt)
{
    // Has to run before LoadData, which decodes with _decrypt: when just one hook is given, this
    // call clears both members.
    AcceptSaveDataHooks("CHiscores", _encrypt, _decrypt);
    LoadData();
}

CHiscores::~CHiscores()
{
    Save();
}

bool CHiscores::Save()
{
    return !_is_changed || SaveData();
}

void CHiscores::LoadData()
{
    quarn::IFileSystem* files = quarn::kernel::fs.available() ? quarn::kernel::fs.get() : nullptr;
    const std::string path = SaveFolderFile(_s_file_name);
    quarn::CXmlFile document;
    bool seed = true;
    std::vector<unsigned char> bytes;
    if (files && !path.empty() && files->IsExistFile(path.c_str())) {
        const quarn::read_data_handle file = files->ReadFile(path.c_str());
        const std::uint32_t size = file ? file->GetSize() : 0;
        if (size != 0) {
            bytes.resize(size);
            bytes.resize(file->Read(bytes.data(), size));
            // The hook decodes in place, so it gets a copy; KeepDamagedFile below needs the bytes
            // as they stood in the file.
            std::vector<unsigned char> plain = bytes;
            if (_decrypt)
                _decrypt(plain.data(), plain.size());
            // Data that parses must also have a Hiscores root. This is the one place that turns
            // seed off, so an absent, empty or unreadable file leads to the seed.
            if (document.TrySetData(
                    files->ReadData(plain.data(), static_cast<std::uint32_t>(plain.size()), nullptr),
                    path.c_str())
                && document.SelectFirstNode("Hiscores").IsValid()) {
                seed = false;
            } else {
                std::string reason;
                const std::string kept = KeepDamagedFile(path, bytes.data(), bytes.size(), true, &reason);
                if (kept.empty()) {
                    // Only the charts in memory start from the seed; the file stays as it is.
                    _file_locked = true;
                    LogError(
                        quarn::core::make_str("CHiscores: %s cannot be read nor kept aside (%s); the "
                                              "charts start from the seed and the file is not saved over",
                            path.c_str(), reason.c_str()));
                } else {
                    LogError(quarn::core::make_str(
                        "CHiscores: %s cannot be read; it is kept as %s and the charts start from the seed",
                        path.c_str(), kept.c_str()));
                }
            }
        }
    }
    if (seed && files)
        document.Load(_s_seed_file_name);
    // With the seed as the source there is nothing left to keep aside: an unreadable save was
    // dealt with above, and the drops concern the seed's own entries.
    if (ReadCharts(document.SelectFirstNode("Hiscores"), seed) == 0 || seed)
        return;
    // The next save writes the charts without what was dropped: the file as
    // it was is kept aside first.
    std::string reason;
    const std::string kept = KeepDamagedFile(path, bytes.data(), bytes.size(), false, &reason);
    if (kept.empty()) {
        _file_locked = true;
        LogError(quarn::core::make_str("CHiscores: %s cannot be kept aside (%s); the file is not saved over",
            path.c_str(), reason.c_str()));
    } else {
        LogError(quarn::core::make_str(
            "CHiscores: %s held entries out of range; it is kept as %s", path.c_str(), kept.c_str()));
    }
}

std::size_t CHiscores::ReadCharts(const quarn::CXmlNode& root, bool seed)
{
    // Without the common game data there are no adventure slots, so that depot has to be available
    // before this object is made.
    const std::uint32_t levels = data::game::common.avail()
        ? static_cast<std::uint32_t>(std::max(data::game::common->_total_levels, 0))
        : 0;
    std::size_t dropped = 0;
    _adventure.assign(levels, EmptyUserTime);
    const quarn::CXmlNodeList adventure = root.SelectFirstNode("Adventure").SelectNodes("Level");
    // Levels are matched by position and their ids are not read: the first Level node is level 1.
    const std::size_t read = std::min<std::size_t>(adventure.GetLength(), _adventure.size());
    for (std::size_t i = 0; i < read; ++i) {
        // An unset slot is saved with an empty name and the time -1, which ReadUserTime refuses.
        // Only a refused entry that has a name therefore counts as dropped; otherwise each
        // unplayed level would be reported as damage.
        UserTime entry;
        if (ReadUserTime(adventure[i], entry))
            _adventure[i] = entry;
        else if (!entry.user_id.name.empty())
            ++dropped;
    }

    _tourney.clear();
    const quarn::CXmlNode tourney = root.SelectFirstNode("Tourney");
    if (tourney.IsValid()) {
        dropped += ReadSection(tourney, "Level", _tourney, ReadUserTime, [](int level) {
            return level > 0 && data::game::tourney.avail() && data::game::tourney->IsTourneyLevel(level);
        });
    } else if (data::game::tourney.avail()) {
        data::game::tourney->CreateTourneyFakeRecords(_tourney);
    }
    // The inserts find their place with lower_bound, which needs a sorted chart. The stable sort
    // leaves equal times in document order.
    for (auto& [level, chart] : _tourney)
        std::stable_sort(chart.begin(), chart.end(), IsTimeLess);

    _blitz.clear();
    const quarn::CXmlNode blitz = root.SelectFirstNode("Blitz");
    if (blitz.IsValid()) {
        dropped += ReadSection(blitz, "Difficulty", _blitz, ReadBlitzResult,
            [](int difficulty) { return difficulty >= BD_EASY && difficulty <= BD_HARD; });
    }
    for (auto& [difficulty, chart] : _blitz) {
        std::stable_sort(chart.begin(), chart.end(), IsBlitzResultMore);
        // Cut after sorting, so the lowest-ranked results go. They count as dropped, which makes
        // LoadData keep a copy of the save file before it is rewritten shorter.
        if (chart.size() > k_blitz_chart_size) {
            dropped += chart.size() - k_blitz_chart_size;
            chart.resize(k_blitz_chart_size);
        }
    }
    if (dropped > 0) {
        LogError(quarn::core::make_str("CHiscores: %zu entries or charts out of range were dropped from %s",
            dropped, seed ? _s_seed_file_name : _s_file_name));
        _is_changed = true;
    }

    if (!seed)
        return dropped;
    // The seed's names are looked up once, here; SaveData then stores the resulting text, and
    // names from a save file are taken as they are.
    for (UserTime& entry : _adventure)
        entry.user_id.name = Localize(entry.user_id.name);
    for (auto& [level, chart] : _tourney)
        LocalizeBotNameVector(chart);
    for (auto& [difficulty, chart] : _blitz) {
        for (UserBlitzResult& entry : chart)
            entry.user_id.name = Localize(entry.user_id.name);
    }
    // Marks the seeded charts for writing, so that the next save stores them even if no record is
    // added.
    _is_changed = true;
    return dropped;
}

void CHiscores::LocalizeBotNameVector(std::vector<UserTime>& chart) const
{
    for (UserTime& entry : chart)
        entry.user_id.name = Localize(entry.user_id.name);
}

bool CHiscores::SaveData()
{
    quarn::CXmlFile document;
    quarn::CXmlNode root = document.Create("Hiscores");
    quarn::CXmlNode adventure = root.AddNode("Adventure");
    for (std::size_t i = 0; i < _adventure.size(); ++i) {
        quarn::CXmlNode level = adventure.AddNode("Level");
        // Counts from 1, as GetAdventureRecord does. Unset slots are written as well, since
        // leaving one out would shift the levels after it when ReadCharts goes by position.
        level.SetAttr("id", static_cast<int>(i + 1));
        WriteUserTime(level, _adventure[i]);
    }
    WriteSection(root, "Tourney", "Level", _tourney, WriteUserTime);
    WriteSection(root, "Blitz", "Difficulty", _blitz, WriteBlitzResult);

    const std::string path = SaveFolderFile(_s_file_name);
    std::string reason = "no save folder";
    int error = 0;
    // Set when the old file could not be kept aside: writing now would destroy the sole copy of
    // its contents.
    if (_file_locked) {
        reason = "the unreadable file there is kept in place";
    } else if (!path.empty() && WriteSaveXml(document, path, _encrypt, false, &reason, &error)) {
        _is_changed = false;
        return true;
    }
    // Still changed: the next save tries again.
    LogSaveFailure(quarn::core::make_str(
                       "CHiscores: the charts could not be written to %s - %s", path.c_str(), reason.c_str()),
        error);
    return false;
}

const UserTime& CHiscores::GetAdventureRecord(std::uint32_t level) const
{
    if (level < 1 || level > _adventure.size())
        return EmptyUserTime;
    return _adventure[level - 1];
}

void CHiscores::SetAdventureRecord(std::uint32_t level, float time)
{
    if (level < 1 || level > _adventure.size())
        return;
    UserTime& entry = _adventure[level - 1];
    // A slot without a name takes the new time; otherwise only a strictly shorter one replaces the
    // record, so 50 beats 60 but a second 60 does not.
    if (!entry.user_id.name.empty() && !(entry.time > time))
        return;
    entry = { MyId(), time };
    _is_changed = true;
}

const std::vector<UserTime>& CHiscores::GetTourneyRecords(std::uint32_t level) const
{
    const auto found = _tourney.find(level);
    return found == _tourney.end() ? EmptyUserTimeVector : found->second;
}

void CHiscores::AddTourneyRecord(std::uint32_t level, float time)
{
    if (!data::game::tourney.avail() || !data::game::tourney->IsTourneyLevel(static_cast<int>(level)))
        return;
    std::vector<UserTime>& chart = _tourney[level];
    const std::uint32_t mine = GetCurUserPos(chart);
    // The player's old entry gives way only to a shorter time and is removed first, so the new one
    // does not stand beside it. Erasing leaves the rest sorted for the search below.
    if (mine != k_none) {
        if (!(chart[mine].time > time))
            return;
        chart.erase(chart.begin() + mine);
    }
    const UserTime entry { MyId(), time };
    // lower_bound stops at the first time not below the new one, so a tie goes ahead of the older
    // entry: 40 put into 30, 40, 50 lands at index 1.
    chart.insert(std::lower_bound(chart.begin(), chart.end(), entry, IsTimeLess), entry);
    _is_changed = true;
}

void CHiscores::GenerateTourneyChart(std::vector<UserTourneyTotal>& out) const
{
    out.clear();
    if (!data::game::tourney.avail())
        return;
    const CGameTourneyDepot& tourney = *data::game::tourney;
    const auto levels = static_cast<float>(tourney._levels.size());
    // Maps a player to an index in out rather than to a pointer, because push_back may move the
    // lines.
    std::map<UserId, std::size_t> seen;
    for (const auto& [level, chart] : _tourney) {
        for (const UserTime& entry : chart) {
            if (entry.user_id.name.empty())
                continue;
            const auto [found, added] = seen.emplace(entry.user_id, out.size());
            if (added)
                out.push_back({ entry.user_id, 0, 0, 0, levels * k_hour });
            UserTourneyTotal& line = out[found->second];
            // Ranks 0, 1 and 2 are the medals; an entry with another rank still changes the total
            // time.
            switch (tourney.GetMedal(static_cast<int>(level), entry.time)) {
            case 0:
                ++line.gold;
                break;
            case 1:
                ++line.silver;
                break;
            case 2:
                ++line.bronze;
                break;
            default:
                break;
            }
            // Each total starts at one hour per tourney level, and a recorded time takes the place
            // of its hour. With 3 levels and a single time of 120 s, that is 10800 + 120 - 3600 =
            // 7320, so missing levels weigh as an hour each.
            line.time += entry.time - k_hour;
        }
    }
    std::sort(out.begin(), out.end());
}

const std::vector<UserBlitzResult>& CHiscores::GetBlitzRecords(int difficulty) const
{
    const auto found = _blitz.find(static_cast<std::uint32_t>(difficulty));
    return found == _blitz.end() ? EmptyUserScoreVector : found->second;
}

UserBlitzResult CHiscores::MyBlitzResult(std::uint32_t n_wins, int score)
{
    return { MyId(), n_wins, score };
}

void CHiscores::AddBlitzRecord(int difficulty, std::uint32_t n_wins, int score)
{
    if (difficulty < BD_EASY || difficulty > BD_HARD)
        return;
    // Older results of the same player stay, unlike in AddTourneyRecord, so one player can hold
    // several places.
    InsertBlitzRecord(_blitz[static_cast<std::uint32_t>(difficulty)], n_wins, score);
    _is_changed = true;
}

std::uint32_t CHiscores::GetBlitzRecordPos(int difficulty, std::uint32_t n_wins, int score)
{
    const std::vector<UserBlitzResult>& chart = _blitz[static_cast<std::uint32_t>(difficulty)];
    const UserBlitzResult result = MyBlitzResult(n_wins, score);
    // Gives the place the result would take without inserting it. It is not limited to
    // k_blitz_chart_size: a result behind all entries gets the chart's length.
    return static_cast<std::uint32_t>(
        std::lower_bound(chart.begin(), chart.end(), result, IsBlitzResultMore) - chart.begin());
}

std::uint32_t CHiscores::InsertBlitzRecord(
    std::vector<UserBlitzResult>& chart, std::uint32_t n_wins, int score) const
{
    const UserBlitzResult result = MyBlitzResult(n_wins, score);
    const auto at = std::lower_bound(chart.begin(), chart.end(), result, IsBlitzResultMore);
    // Computed before the insert, which may invalidate the iterator.
    const auto index = static_cast<std::uint32_t>(at - chart.begin());
    chart.insert(at, result);
    if (chart.size() > k_blitz_chart_size)
        chart.resize(k_blitz_chart_size);
    // A place past the limit was cut off by the resize, so k_none says that the result did not
    // enter the chart.
    return index < k_blitz_chart_size ? index : k_none;
}

template <class Entry> std::uint32_t CHiscores::GenericGetCurUserPos(const std::vector<Entry>& chart) const
{
    for (std::size_t i = 0; i < chart.size(); ++i) {
        // The first match is returned, which in a sorted chart is the player's best place.
        if (IsUuidEqual(chart[i].user_id))
            return static_cast<std::uint32_t>(i);
    }
    return k_none;
}

std::uint32_t CHiscores::GetCurUserPos(const std::vector<UserTime>& chart) const
{
    return GenericGetCurUserPos(chart);
}

std::uint32_t CHiscores::GetCurUserPos(const std::vector<UserBlitzResult>& chart) const
{
    return GenericGetCurUserPos(chart);
}

bool CHiscores::IsTimeLess(const UserTime& a, const UserTime& b)
{
    return a.time < b.time;
}

bool CHiscores::IsBlitzResultMore(const UserBlitzResult& a, const UserBlitzResult& b)
{
    // Wins decide and the score breaks ties: 5 wins with 10 points rank above 4 wins with 900.
    // Equal results compare false both ways, as the sorts and searches require.
    return a.n_wins > b.n_wins || (a.n_wins == b.n_wins && a.score > b.score);
}

bool CHiscores::IsUuidEqual(const UserId& id)
{
    return id.IsMine();
}
