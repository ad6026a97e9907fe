#pragma once

#include "velmora/model/user/crypt_xor.h"
#include "velmora/model/user/user_blitz_result.h"
#include "velmora/model/user/user_time.h"
#include "velmora/model/user/user_tourney_total.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn {
class CXmlNode;
}

// The hiscore charts of every profile on the device: the best time of each
// adventure level, a time chart per tourney level and a chart of blitz results
// per difficulty. They live in "hiscores.xml" in the save folder; without one
// (or with an empty one) they are seeded from "settings/hiscores.xml", whose
// rival names are locale keys. A save-folder file that cannot be read is logged
// and kept aside once, and the seed is used. Entries and charts out of range
// (a time that is no finite number of seconds, a negative count, a level or
// difficulty that does not exist) are dropped with a logged line; charts are
// sorted and cut as the game keeps them. Entries name the player by uuid and
// profile name.
class CHiscores {
public:
    // Charts keep at most this many blitz results.
    static constexpr std::uint32_t k_blitz_chart_size = 500;

    // Loads the charts; only one of the two scramble hooks set is refused (logged).
    CHiscores(SaveDataHook encrypt, SaveDataHook decrypt);
    // Writes the charts when they changed.
    ~CHiscores();
    CHiscores(const CHiscores&) = delete;
    CHiscores& operator=(const CHiscores&) = delete;

    // Writes the charts when they changed; false (logged with the path and the
    // reason) when they could not be written, and the next save tries again.
    bool Save();

    // Level 1 is the first; outside the charts the empty record.
    const UserTime& GetAdventureRecord(std::uint32_t level) const;
    // The current player's time, when the level has no record or a slower one.
    void SetAdventureRecord(std::uint32_t level, float time);
    // The level's chart, fastest first; the empty chart for none.
    const std::vector<UserTime>& GetTourneyRecords(std::uint32_t level) const;
    // The current player's time on a tourney level: one entry per player, kept
    // when it improves.
    void AddTourneyRecord(std::uint32_t level, float time);
    // Every player of the tourney charts with medals and total time, best first.
    void GenerateTourneyChart(std::vector<UserTourneyTotal>& out) const;
    // The difficulty's chart, best first; the empty chart for none.
    const std::vector<UserBlitzResult>& GetBlitzRecords(int difficulty) const;
    // Adds the current player's result (difficulty 1 to 3), before equal ones.
    void AddBlitzRecord(int difficulty, std::uint32_t n_wins, int score);
    // Where the result would stand in the difficulty's chart (made empty when absent).
    std::uint32_t GetBlitzRecordPos(int difficulty, std::uint32_t n_wins, int score);
    // Adds the current player's result to the caller's chart as AddBlitzRecord
    // does; its index, or -1 when the chart's cut dropped it.
    std::uint32_t InsertBlitzRecord(
        std::vector<UserBlitzResult>& chart, std::uint32_t n_wins, int score) const;
    // The index of the current player's first entry; -1 when none.
    std::uint32_t GetCurUserPos(const std::vector<UserTime>& chart) const;
    std::uint32_t GetCurUserPos(const std::vector<UserBlitzResult>& chart) const;

    static bool IsTimeLess(const UserTime& a, const UserTime& b);
    static bool IsBlitzResultMore(const UserBlitzResult& a, const UserBlitzResult& b);
    static bool IsUuidEqual(const UserId& id);

    static const UserTime EmptyUserTime;
    static const std::vector<UserTime> EmptyUserTimeVector;
    static const std::vector<UserBlitzResult> EmptyUserScoreVector;
    static const char* const _s_file_name; // "hiscores.xml" in the save folder
    static const char* const _s_seed_file_name; // "settings/hiscores.xml"

    std::vector<UserTime> _adventure; // entry i: adventure level i + 1
    std::map<std::uint32_t, std::vector<UserTime>> _tourney; // by tourney level
    std::map<std::uint32_t, std::vector<UserBlitzResult>> _blitz; // by difficulty
    bool _is_changed = false;

private:
    void LoadData();
    bool SaveData();
    // Reads the document's charts; seed tells a load of the rivals' seed.
    // Answers the number of entries and charts dropped as out of range.
    std::size_t ReadCharts(const quarn::CXmlNode& root, bool seed);
    void LocalizeBotNameVector(std::vector<UserTime>& chart) const;
    template <class Entry> std::uint32_t GenericGetCurUserPos(const std::vector<Entry>& chart) const;
    // The current player's entry with these numbers.
    static UserBlitzResult MyBlitzResult(std::uint32_t n_wins, int score);

    SaveDataHook _encrypt;
    SaveDataHook _decrypt;
    // The file could not be read nor kept aside: this run never writes over it.
    bool _file_locked = false;
};
