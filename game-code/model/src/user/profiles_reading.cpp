#include "profiles_reading.h"

#include "quarn/core/strings.h"
#include "user/profiles_head.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/user/player_name.h"

CProfilesReading::CProfilesReading(const std::string& bytes, const std::vector<CProfilesIndex::File>& index)
    : _bytes(bytes)
    , _records(bytes)
{
    // First as the file's own format has it, the index aside.
    const CProfilesHead head(bytes);
    if (head.IsPlaced())
        _records.ReadList(head.GetRecordsAt(), head.GetCount());
    const std::size_t count = _records.GetCount();
    _current = head.GetCurrent();
    _sound = head.IsPlaced() && head.GetNotes().empty() && !_records.IsDamaged() && head.GetCount() == count
        && (count == 0 || head.GetItemVersion() == _records.GetLayout())
        && (_current.empty() || _records.Holds(_current));
    if (_sound) {
        CompareWithIndex(index);
        return;
    }
    ReadDamaged(index);
}

void CProfilesReading::ReadDamaged(const std::vector<CProfilesIndex::File>& index)
{
    CProfileRecords confirmed(_bytes);
    confirmed.Confirm(index, CProfilesHead::NameAt());
    CProfilesHead head(_bytes);
    const auto read = [&](const CProfilesHead& from) {
        CProfileRecords records = confirmed;
        records.ReadList(from.GetRecordsAt(), from.GetCount());
        return records;
    };
    if (head.IsPlaced())
        _records = read(head);
    // Where the current name's length is damaged, the records still start
    // just after the head: at the first place after a name of another length
    // where a record reads whole.
    std::string placed;
    if (!head.IsPlaced() || !_records.ReadFirst()) {
        for (std::size_t length = 0; length <= player_name::k_longest_bytes; ++length) {
            const CProfilesHead other(_bytes, length);
            if ((head.IsPlaced() && length == head.GetNameLength()) || !other.IsPlaced()
                || !confirmed.ReadsWholeAt(other.GetRecordsAt() + CImageFrame::k_preamble))
                continue;
            head = other;
            _records = read(head);
            placed = quarn::core::make_str("CUserProfiles: the file's head is damaged; the profiles are read "
                                           "from just after a current name of %zu bytes",
                length);
            break;
        }
    }
    _current = head.IsPlaced() ? head.GetCurrent() : "";
    if (!placed.empty())
        _notes.push_back(placed);
    _head_read = head.IsPlaced();
    if (!head.IsPlaced()) {
        _records = confirmed;
        _records.Search(CProfilesHead::NameAt());
    } else if (head.GetCount() == CProfilesHead::k_unknown) {
        _notes.push_back("CUserProfiles: the profile count cannot be read; the profiles after it are read");
    }
    for (const std::string& note : head.GetNotes())
        _notes.push_back(note);
    if (head.IsPlaced() && _records.GetCount() > 0 && head.GetItemVersion() != _records.GetLayout())
        _notes.push_back(quarn::core::make_str(
            "CUserProfiles: the list's item version reads %u; the profiles are read as version %u",
            head.GetItemVersion(), _records.GetLayout()));
    // The head's current player whom no record read is the one record whose
    // name cannot be read, where she alone is missing or where the index puts
    // her record. Else the index tells who is current.
    const bool claimed = !_current.empty() && !_records.Holds(_current)
        && _records.ClaimUnnamed(_current, head.GetCount() == _records.GetCount() + 1);
    for (const std::string& note : _records.GetNotes())
        _notes.push_back(note);
    if (!claimed && !_records.Holds(_current) && _records.Holds(_records.GetIndexedCurrent())) {
        _notes.push_back(quarn::core::make_str(
            "CUserProfiles: the file's head names no player read; its index tells its current player, \"%s\"",
            _records.GetIndexedCurrent().c_str()));
        _current = _records.GetIndexedCurrent();
    }
}

void CProfilesReading::CompareWithIndex(const std::vector<CProfilesIndex::File>& index)
{
    const CProfilesIndex::File own = Describe();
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

std::list<CUserProfiles::Profile> CProfilesReading::TakeProfiles() const
{
    return _records.TakeProfiles();
}

CProfilesIndex::File CProfilesReading::Describe() const
{
    CProfilesIndex::File file = _records.Describe();
    file.current = _current.empty() ? CProfilesIndex::k_no_current : _records.Find(_current);
    return file;
}
