#include "velmora/model/user/profiles_reading.h"

#include "quarn/core/strings.h"
#include "user/profile_records.h"
#include "user/profiles_head.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/user/player_name.h"

#include <algorithm>
#include <set>

namespace {

// Does a description of the index give another name to a record of the
// file's own description, whose image it alone holds? The program never
// renames a player, and a played image holds an id of its own. (A file the
// index describes whole is the one it describes.)
bool NamesOtherwise(
    const std::string& bytes, const CProfilesIndex::File& own, const std::vector<CProfilesIndex::File>& index)
{
    for (const CProfilesIndex::File& file : index) {
        if (CProfilesIndex::Holds(bytes, file))
            return false;
    }
    for (const CProfilesIndex::File& file : index) {
        for (const CProfilesIndex::Record& record : file.records) {
            const auto same_image = [&record](const CProfilesIndex::Record& other) {
                return other.named && other.image.length == record.image.length
                    && other.image.sum == record.image.sum;
            };
            if (!record.named || std::count_if(file.records.begin(), file.records.end(), same_image) != 1
                || std::count_if(own.records.begin(), own.records.end(), same_image) != 1)
                continue;
            if (std::find_if(own.records.begin(), own.records.end(), same_image)->name != record.name)
                return true;
        }
    }
    return false;
}

// The number of bits by which two names of the same length differ in their one
// differing byte; 0 where they differ in no byte or in more than one.
unsigned OneByteApart(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return 0;
    unsigned bits = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++bytes;
        for (unsigned c = static_cast<unsigned char>(a[i] ^ b[i]); c != 0; c &= c - 1)
            ++bits;
    }
    return bytes == 1 ? bits : 0;
}

} // namespace

CProfilesReading::CProfilesReading(const std::string& bytes, const std::vector<CProfilesIndex::File>& index)
    : _bytes(bytes)
{
    // First as the file's own format has it, the index aside.
    CProfileRecords records(bytes);
    const CProfilesHead head(bytes);
    if (head.IsPlaced())
        records.ReadList(head.GetRecordsAt(), head.GetCount(), head.GetItemVersion());
    const std::size_t count = records.GetCount();
    _current = head.GetCurrent();
    _sound = head.IsPlaced() && head.GetNotes().empty() && !records.IsDamaged() && head.GetCount() == count
        && (count == 0 || head.GetItemVersion() == records.GetLayout()) && !records.RepeatsAName()
        && !records.HasUntypeableName() && (_current.empty() || records.Holds(_current));
    // A head damaged in its current name alone leaves the records as they are.
    bool head_alone = false;
    if (_sound) {
        _description = records.Describe();
        _description.current = _current.empty() ? CProfilesIndex::k_no_current : records.Find(_current);
        _sound = !NamesOtherwise(bytes, _description, index);
        head_alone = _sound && HeadOfIndexedRecords(index);
        _sound = _sound && !head_alone;
    }
    if (_sound) {
        CompareWithIndex(index);
    } else if (!head_alone) {
        _description = {};
        Damaged damaged = ReadDamaged(index, records);
        records.KeepUnnamed();
        // What the bytes alone read whole stands, whatever the index says.
        if (!index.empty()) {
            CProfileRecords bare(bytes);
            ReadDamaged({}, bare);
            bare.KeepUnnamed();
            if (const std::size_t kept = records.KeepWhole(bare); kept > 0)
                damaged.notes.push_back(quarn::core::make_str(
                    "CUserProfiles: %zu profiles that read whole by their own bytes are kept as they read",
                    kept));
        }
        _current = std::move(damaged.current);
        _head_read = damaged.head_read;
        _notes.insert(_notes.end(), damaged.notes.begin(), damaged.notes.end());
    }
    _profiles = records.TakeProfiles();
    if (!_sound) {
        const std::vector<bool> confirmed = records.GetConfirmed();
        SettleNames(confirmed);
        // Only an index of this file's players tells which of them is current:
        // one of fewer players knew another current one.
        const bool all_confirmed = std::find(confirmed.begin(), confirmed.end(), false) == confirmed.end();
        SettleCurrent(all_confirmed ? records.GetIndexedCurrents() : std::vector<std::string>());
    }
    MendSections(records);
}

void CProfilesReading::MendSections(const CProfileRecords& records)
{
    std::size_t i = 0;
    for (CUserProfiles::Profile& profile : _profiles) {
        const bool saved_image = records.HoldsSavedImage(i++);
        if (CImageFrame(profile.data.data(), profile.data.size()).GetWholeSections()
            == CImageFrame::k_sections)
            continue;
        std::vector<char> image = profile.data;
        const std::size_t section = CImageFrame::MendLength(profile.data);
        if (section == 0)
            continue;
        _notes.push_back(
            quarn::core::make_str("CUserProfiles: the length of section %zu of the image of \"%s\" "
                                  "is damaged; it is read up to where the sections after it stand",
                section, profile.name.c_str()));
        _sound = false;
        // A cut image's last text may have been cut rather than its length
        // damaged: the image as read is kept too.
        if (!saved_image)
            profile.kept_images.push_back(std::move(image));
    }
}

CProfilesReading::Damaged CProfilesReading::ReadDamaged(
    const std::vector<CProfilesIndex::File>& index, CProfileRecords& records) const
{
    Damaged damaged;
    CProfileRecords confirmed(_bytes);
    confirmed.Confirm(index, CProfilesHead::NameAt());
    CProfilesHead head(_bytes);
    const auto read = [&](const CProfilesHead& from) {
        CProfileRecords reading = confirmed;
        reading.ReadList(from.GetRecordsAt(), from.GetCount(), from.GetItemVersion());
        return reading;
    };
    if (head.IsPlaced())
        records = read(head);
    // Where the current name's length is damaged, the records still start
    // just after the head: at the first place after a name of another length
    // where a record reads whole.
    std::string placed;
    if (!head.IsPlaced() || !records.ReadFirst()) {
        for (std::size_t length = 0; length <= player_name::k_longest_bytes; ++length) {
            const CProfilesHead other(_bytes, length);
            if ((head.IsPlaced() && length == head.GetNameLength()) || !other.IsPlaced()
                || !confirmed.ReadsWholeAt(other.GetRecordsAt() + CImageFrame::k_preamble))
                continue;
            head = other;
            records = read(head);
            placed = quarn::core::make_str("CUserProfiles: the file's head is damaged; the profiles are read "
                                           "from just after a current name of %zu bytes",
                length);
            break;
        }
    }
    damaged.current = head.IsPlaced() ? head.GetCurrent() : "";
    if (!placed.empty())
        damaged.notes.push_back(placed);
    damaged.head_read = head.IsPlaced();
    if (!head.IsPlaced()) {
        records = confirmed;
        records.Search(CProfilesHead::NameAt());
    } else if (head.GetCount() == CProfilesHead::k_unknown) {
        damaged.notes.push_back(
            "CUserProfiles: the profile count cannot be read; the profiles after it are read");
    }
    for (const std::string& note : head.GetNotes())
        damaged.notes.push_back(note);
    if (head.IsPlaced() && records.GetCount() > 0 && head.GetItemVersion() != records.GetLayout())
        damaged.notes.push_back(quarn::core::make_str(
            "CUserProfiles: the list's item version reads %u; the profiles are read as version %u",
            head.GetItemVersion(), records.GetLayout()));
    // The head's current player whom no record read is the one record whose
    // name cannot be read, where she alone is missing or where the index puts
    // her record.
    if (!damaged.current.empty() && !records.Holds(damaged.current))
        records.ClaimUnnamed(damaged.current, head.GetCount() == records.GetCount() + 1);
    for (const std::string& note : records.GetNotes())
        damaged.notes.push_back(note);
    return damaged;
}

bool CProfilesReading::HeadOfIndexedRecords(const std::vector<CProfilesIndex::File>& index)
{
    // Every record as a description has it, the head not: the head is
    // damaged, and where its current name names a player one byte from the
    // description's current one, that one is current. A file another
    // description holds whole is that save's, as it was written (a save cut
    // between its two renames leaves the file before beside the index of the
    // next, whose current player may be one byte from this one's).
    const CProfilesIndex::File& own = _description;
    for (const CProfilesIndex::File& file : index) {
        if (CProfilesIndex::Holds(_bytes, file))
            return false;
    }
    for (const CProfilesIndex::File& file : index) {
        if (file.layout != own.layout || file.head == own.head || file.current >= file.records.size()
            || file.records.size() != own.records.size())
            continue;
        // The same records (an index of the first version gives no names).
        bool same = true;
        for (std::size_t i = 0; same && i < own.records.size(); ++i)
            same = static_cast<const CProfilesIndex::Span&>(file.records[i]) == own.records[i];
        if (!same)
            continue;
        const std::string& indexed = own.records[file.current].name;
        if (indexed == _current || OneByteApart(indexed, _current) == 0)
            continue;
        _notes.push_back(
            quarn::core::make_str("CUserProfiles: the file's head names \"%s\" current; its index, "
                                  "whose records it holds unchanged, \"%s\"",
                _current.c_str(), indexed.c_str()));
        _current = indexed;
        return true;
    }
    return false;
}

void CProfilesReading::SettleNames(const std::vector<bool>& confirmed)
{
    // A name the index confirms is hers; then the first of a name.
    const auto keeps
        = [](const std::string& name) { return player_name::IsValid(name) && player_name::IsTypeable(name); };
    std::set<std::string> names;
    std::set<std::string> claimed;
    std::vector<bool> owns;
    std::size_t i = 0;
    for (const CUserProfiles::Profile& profile : _profiles) {
        if (keeps(profile.name))
            names.insert(profile.name);
        owns.push_back(confirmed[i++] && keeps(profile.name) && claimed.insert(profile.name).second);
    }
    std::set<std::string> met;
    i = 0;
    for (CUserProfiles::Profile& profile : _profiles) {
        const bool valid = keeps(profile.name);
        if (owns[i++] || (valid && claimed.count(profile.name) == 0 && met.insert(profile.name).second))
            continue;
        // A letter the font lacks one byte from the head's current name, whom
        // no player has: hers, damaged.
        const bool hers = player_name::IsValid(profile.name) && !valid
            && OneByteApart(profile.name, _current) != 0 && keeps(_current) && names.count(_current) == 0;
        const std::string made = hers ? _current
                                      : player_name::MadeFrom(profile.name,
                                          [&](const std::string& name) { return names.count(name) > 0; });
        _warnings.push_back(valid
                ? quarn::core::make_str("CUserProfiles: a second player named \"%s\" is kept as \"%s\"",
                    profile.name.c_str(), made.c_str())
                : quarn::core::make_str(
                    "CUserProfiles: a player whose name cannot be read is kept as \"%s\"", made.c_str()));
        profile.name = made;
        names.insert(made);
        met.insert(made);
    }
}

void CProfilesReading::SettleCurrent(const std::vector<std::string>& indexed)
{
    const auto holds = [this](const std::string& name) {
        return std::any_of(_profiles.begin(), _profiles.end(),
            [&name](const CUserProfiles::Profile& profile) { return profile.name == name; });
    };
    if (_current.empty() || holds(_current))
        return;
    // The players one byte from the head's name: its copy of her name, or
    // hers, is damaged. The index that describes this file tells which of
    // them; else the one fewest bits away, the first of those.
    std::vector<std::string> near;
    unsigned fewest = 0;
    for (const CUserProfiles::Profile& profile : _profiles) {
        const unsigned bits = OneByteApart(profile.name, _current);
        if (bits == 0 || (fewest != 0 && bits > fewest))
            continue;
        if (bits < fewest || fewest == 0)
            near.clear();
        fewest = bits;
        near.push_back(profile.name);
    }
    // Of several descriptions of this file (a save cut before its file and
    // this one), the current player nearest the head's name; with no player
    // near it, the first description's.
    const std::string* told = nullptr;
    unsigned told_bits = 0;
    for (const std::string& name : indexed) {
        const unsigned bits = OneByteApart(name, _current);
        if (!holds(name) || (!near.empty() && bits == 0) || (told && (near.empty() || bits >= told_bits)))
            continue;
        told = &name;
        told_bits = bits;
    }
    if (!told && near.empty())
        return;
    const std::string current = told ? *told : near.front();
    _notes.push_back(told
            ? quarn::core::make_str("CUserProfiles: the file's head names \"%s\" current, whom no "
                                    "record has; its index tells its current player, \"%s\"",
                _current.c_str(), current.c_str())
            : quarn::core::make_str("CUserProfiles: the file's head names \"%s\" current, whom no "
                                    "record has; it is read as \"%s\", one byte from it",
                _current.c_str(), current.c_str()));
    _current = current;
}

void CProfilesReading::CompareWithIndex(const std::vector<CProfilesIndex::File>& index)
{
    const CProfilesIndex::File& own = _description;
    for (const CProfilesIndex::File& file : index) {
        if (CProfilesIndex::Holds(_bytes, file)) {
            _described = true;
            _changed.clear();
            return;
        }
        // The file's own layout with other records' checksums: another copy
        // of the same players, or a changed byte inside an image that reads.
        bool same
            = file.layout == own.layout && file.head == own.head && file.records.size() == own.records.size();
        for (std::size_t i = 0; same && i < own.records.size(); ++i)
            same = file.records[i].at == own.records[i].at && file.records[i].length == own.records[i].length;
        if (!same || !_changed.empty())
            continue;
        for (std::size_t i = 0; i < own.records.size(); ++i) {
            if (file.records[i].sum != own.records[i].sum)
                _changed.push_back(own.records[i].name);
        }
    }
}
