#include "profile_records.h"

#include "quarn/core/strings.h"
#include "user/saved_length.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/user/player_name.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr std::size_t k_length = k_saved_length;
constexpr std::size_t k_item_version = k_saved_item_version;
// The smallest record: a name's length, one byte of name, an image's length.
constexpr std::size_t k_smallest_record = 2 * k_length + 1;

} // namespace

CProfileRecords::CProfileRecords(const std::string& bytes)
    : _bytes(&bytes)
    , _file_size(bytes.size())
{
}

void CProfileRecords::ReadList(std::size_t at, std::size_t expected, std::uint32_t item_version)
{
    _expected = expected;
    const std::size_t size = _bytes->size();
    if (at >= size) {
        if (expected != k_unknown_count && expected != 0)
            Note(quarn::core::make_str("CUserProfiles: the file counts %zu profiles and holds 0", expected));
        return;
    }
    if (size - at < CImageFrame::k_preamble) {
        Note("CUserProfiles: profile 1 cannot be read");
        return;
    }
    std::uint32_t version = 0;
    std::memcpy(&version, _bytes->data() + at + 1, sizeof version);
    const std::size_t first = at + CImageFrame::k_preamble;
    // The records in the layout the class version names, where the list's
    // item version names it too.
    const auto read = [&](std::uint32_t layout) {
        CProfileRecords reading = Fresh();
        reading._layout = layout;
        reading._expected = expected;
        reading._first_at = first;
        reading.ReadSequence(first);
        return reading;
    };
    const std::uint32_t named = version == 1 ? 1 : 0;
    CProfileRecords reading = read(named);
    bool take_other = false;
    if (version != item_version) {
        // One of the two bytes that name the layout is damaged: the layout
        // in which the records read whole is theirs.
        const CProfileRecords other = read(1 - named);
        const auto rank = [expected](const CProfileRecords& records) {
            if (records._damaged)
                return records._sound_records > 0 ? 2 : 1;
            return expected == k_unknown_count || records._records.size() == expected ? 4 : 3;
        };
        const int ranks[2] = { rank(reading), rank(other) };
        take_other = ranks[1] > ranks[0]
            || (ranks[1] == ranks[0] && ranks[1] < 3 && other._records.size() > reading._records.size());
        if (take_other)
            reading = other;
    }
    const std::uint32_t taken = take_other ? 1 - named : named;
    *this = std::move(reading);
    if (taken != version) {
        _notes.insert(_notes.begin(),
            quarn::core::make_str(
                "CUserProfiles: the profiles' class version reads %u; they are read as version %u", version,
                taken));
        _damaged = true;
    }
}

void CProfileRecords::Search(std::size_t at)
{
    _damaged = true;
    CProfileRecords layouts[2] = { Fresh(), Fresh() };
    for (std::uint32_t layout = 0; layout < 2; ++layout) {
        CProfileRecords& reading = layouts[layout];
        reading._layout = layout;
        std::size_t start = reading.BestChain(at).start;
        // The records the index confirms start the reading where they come first.
        if (const std::size_t confirmed = NextConfirmed(at); confirmed < start) {
            reading.ReadSequence(confirmed);
            continue;
        }
        for (std::size_t next = reading.Follow(start); next < _bytes->size();)
            next = reading.Resync(next);
    }
    const bool later = layouts[1]._records.size() > layouts[0]._records.size();
    _records = std::move(layouts[later ? 1 : 0]._records);
    _unnamed = std::move(layouts[later ? 1 : 0]._unnamed);
}

void CProfileRecords::Confirm(const std::vector<CProfilesIndex::File>& files, std::size_t from)
{
    // The description whose records the bytes hold most of, the first of those.
    std::vector<std::vector<Span>> found(files.size());
    std::vector<std::string> currents(files.size());
    std::size_t chosen = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        found[i] = FindConfirmed(files[i], from, currents[i]);
        if (chosen == files.size() || found[i].size() > found[chosen].size())
            chosen = i;
    }
    _indexed_currents.clear();
    if (chosen == files.size())
        return;
    const CProfilesIndex::File& file = files[chosen];
    // Its current player is this file's only where it describes every record;
    // so does any other description of those records (a save of them cut
    // before its file, or the one before, whose current player may differ).
    const auto whole = [&](std::size_t i) {
        return found[i].size() == files[i].records.size() && found[i].size() == found[chosen].size();
    };
    _indexed_current = whole(chosen) ? currents[chosen] : std::string();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (whole(i) && !currents[i].empty()
            && std::find(_indexed_currents.begin(), _indexed_currents.end(), currents[i])
                == _indexed_currents.end())
            _indexed_currents.push_back(currents[i]);
    }
    _confirmed = std::move(found[chosen]);
    _indexed_current_at = file.current < file.records.size() ? file.records[file.current].at : SIZE_MAX;
    _layout = file.layout;
}

std::vector<CProfileRecords::Span> CProfileRecords::FindConfirmed(
    const CProfilesIndex::File& file, std::size_t from, std::string& current) const
{
    const std::string& bytes = *_bytes;
    const std::size_t size = bytes.size();
    CProfileRecords reading(bytes);
    reading._layout = file.layout;
    std::vector<Span> found;
    std::vector<bool> taken(file.records.size(), false);
    const auto overlaps = [&found](std::size_t at, std::size_t end) {
        return std::any_of(
            found.begin(), found.end(), [&](const Span& span) { return at < span.end && span.at < end; });
    };
    // Checksums cost the bytes they cover: bytes made to look like many
    // records of one length are checked only so far.
    std::size_t budget = 16 * size + (1u << 20);
    const auto sums = [&](std::size_t at, std::size_t length, std::uint32_t sum) {
        if (length > budget)
            return false;
        budget -= length;
        return CProfilesIndex::Sum(bytes.data() + at, length) == sum;
    };
    std::multimap<std::size_t, std::size_t> by_length;
    std::multimap<std::size_t, std::size_t> by_image_length;
    // Most eight bytes read as a length are none of these: they are told at once.
    std::uint64_t least_image = UINT64_MAX;
    std::uint64_t most_image = 0;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        by_length.emplace(file.records[i].length, i);
        if (!file.records[i].named)
            continue;
        by_image_length.emplace(file.records[i].image.length, i);
        least_image = std::min<std::uint64_t>(least_image, file.records[i].image.length);
        most_image = std::max<std::uint64_t>(most_image, file.records[i].image.length);
    }
    // Whole records first, by their length and checksum: names and all.
    Span parsed;
    for (std::size_t at = from; at < size && size - at >= k_smallest_record; ++at) {
        const std::uint64_t name_length = SavedLength(bytes, at);
        if (name_length == 0 || name_length > player_name::k_longest_bytes
            || !reading.Parse(at, size, parsed))
            continue;
        const auto [first, last] = by_length.equal_range(parsed.end - at);
        for (auto it = first; it != last; ++it) {
            if (taken[it->second] || overlaps(at, parsed.end)
                || !sums(at, parsed.end - at, file.records[it->second].sum))
                continue;
            taken[it->second] = true;
            if (it->second == file.current)
                current = parsed.name;
            found.push_back(parsed);
            found.back().confirmed = true;
            break;
        }
    }
    // Then named records whose bytes stand whole but for a length: by the
    // name and the image after it, and then by the image alone (the name
    // before it damaged). An image another whole name stands before (a
    // fresh player's is the same as any other's) is that player's.
    const auto confirm = [&](std::size_t i, std::size_t length_at) {
        const CProfilesIndex::Record& record = file.records[i];
        const std::size_t framing = 2 * k_length + record.name.size();
        const std::size_t image_at = length_at + k_length;
        if (taken[i] || length_at < from + framing - k_length || image_at > size
            || record.image.length > size - image_at)
            return false;
        Span span;
        span.at = image_at - framing;
        span.name = record.name;
        span.image_at = image_at;
        span.image_end = image_at + record.image.length;
        span.end = span.image_end;
        span.mended = true;
        span.confirmed = true;
        if (file.layout == 1 && !reading.ParseKept(span.end, size, span.kept))
            span.kept.clear();
        if (overlaps(span.at, span.end) || OtherNameBefore(length_at, record.name)
            || !sums(image_at, record.image.length, record.image.sum))
            return false;
        taken[i] = true;
        found.push_back(std::move(span));
        return true;
    };
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const CProfilesIndex::Record& record = file.records[i];
        if (taken[i] || !record.named)
            continue;
        std::string head(k_length, '\0');
        const std::uint64_t name_length = record.name.size();
        std::memcpy(head.data(), &name_length, sizeof name_length);
        head += record.name;
        for (std::size_t at = bytes.find(head, from); at != std::string::npos && !taken[i];
             at = bytes.find(head, at + 1))
            confirm(i, at + head.size());
    }
    for (std::size_t length_at = from; length_at < size && size - length_at >= k_length; ++length_at) {
        const std::uint64_t length = SavedLength(bytes, length_at);
        if (length < least_image || length > most_image)
            continue;
        const auto [first, last] = by_image_length.equal_range(length);
        for (auto it = first; it != last; ++it) {
            if (confirm(it->second, length_at))
                break;
        }
    }
    if (file.current < file.records.size() && file.records[file.current].named)
        current = file.records[file.current].name;
    std::sort(found.begin(), found.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
    return found;
}

bool CProfileRecords::OtherNameBefore(std::size_t length_at, const std::string& name) const
{
    const std::string& bytes = *_bytes;
    if (length_at >= name.size() && bytes.compare(length_at - name.size(), name.size(), name) == 0)
        return false;
    for (std::size_t length = 1; length <= player_name::k_longest_bytes && length + k_length <= length_at;
         ++length) {
        const std::size_t at = length_at - length - k_length;
        if (SavedLength(bytes, at) != length)
            continue;
        const std::string other = bytes.substr(at + k_length, length);
        if (!player_name::IsValid(other))
            continue;
        // One changed byte of her own name is damage, not another player.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < length && length == name.size(); ++i)
            differing += other[i] != name[i] ? 1 : 0;
        if (length != name.size() || differing > 1)
            return true;
    }
    return false;
}

CProfileRecords CProfileRecords::Fresh() const
{
    CProfileRecords reading(*_bytes);
    reading._confirmed = _confirmed;
    reading._indexed_current = _indexed_current;
    reading._indexed_currents = _indexed_currents;
    reading._indexed_current_at = _indexed_current_at;
    reading._layout = _layout;
    reading._before = _before;
    reading._after = _after;
    reading._file_size = _file_size;
    return reading;
}

const CProfileRecords::Span* CProfileRecords::ConfirmedAt(std::size_t at) const
{
    const auto found = std::lower_bound(_confirmed.begin(), _confirmed.end(), at,
        [](const Span& span, std::size_t start) { return span.at < start; });
    return found != _confirmed.end() && found->at == at ? &*found : nullptr;
}

std::size_t CProfileRecords::NextConfirmed(std::size_t at) const
{
    const auto found = std::lower_bound(_confirmed.begin(), _confirmed.end(), at,
        [](const Span& span, std::size_t start) { return span.at < start; });
    return found == _confirmed.end() ? _bytes->size() : found->at;
}

bool CProfileRecords::ReadsWholeAt(std::size_t at) const
{
    Span span;
    return ConfirmedAt(at)
        || (at < _bytes->size() && Parse(at, _bytes->size(), span) && IsTaken(span, true)
            && IsWholeImage(span));
}

std::size_t CProfileRecords::Find(const std::string& name) const
{
    const auto found = std::find_if(
        _records.begin(), _records.end(), [&name](const Span& span) { return span.name == name; });
    return found == _records.end() ? CProfilesIndex::k_no_current
                                   : static_cast<std::size_t>(found - _records.begin());
}

bool CProfileRecords::HoldsSavedImage(std::size_t record) const
{
    const Span& span = _records[record];
    return span.image_at >= k_length && span.image_at <= _bytes->size()
        && SavedLength(*_bytes, span.image_at - k_length) == span.image_end - span.image_at;
}

bool CProfileRecords::RepeatsAName() const
{
    for (std::size_t i = 0; i < _records.size(); ++i) {
        for (std::size_t j = i + 1; j < _records.size(); ++j) {
            if (_records[i].name == _records[j].name)
                return true;
        }
    }
    return false;
}

bool CProfileRecords::HasUntypeableName() const
{
    return std::any_of(_records.begin(), _records.end(),
        [](const Span& span) { return !player_name::IsTypeable(span.name); });
}

bool CProfileRecords::ClaimUnnamed(const std::string& name, bool one_missing)
{
    if (!player_name::IsValid(name) || Find(name) != CProfilesIndex::k_no_current)
        return false;
    // The one record whose name cannot be read where she alone is missing;
    // else the one where the index puts the current player's, of her name.
    auto claimed = _unnamed.end();
    if (one_missing && _unnamed.size() == 1)
        claimed = _unnamed.begin();
    else if (_indexed_current_at != SIZE_MAX && (_indexed_current.empty() || _indexed_current == name))
        claimed = std::find_if(_unnamed.begin(), _unnamed.end(),
            [this](const Span& span) { return span.at == _indexed_current_at; });
    if (claimed == _unnamed.end())
        return false;
    Span span = *claimed;
    _unnamed.erase(claimed);
    // Its lengths where they still frame it; else the name is as long as hers.
    Span framed;
    if (Parse(span.at, span.end, framed) && framed.end == span.end) {
        span.image_at = framed.image_at;
        span.image_end = framed.image_end;
        span.kept = framed.kept;
    } else {
        span.image_end = span.end;
        span.image_at = std::min(span.at + 2 * k_length + name.size(), span.end);
        span.kept.clear();
    }
    span.name = name;
    const auto place = std::upper_bound(_records.begin(), _records.end(), span.at,
        [](std::size_t at, const Span& record) { return at < record.at; });
    Note(quarn::core::make_str("CUserProfiles: the record at byte %zu whose name cannot be read is the "
                               "current player's, \"%s\", whom the file's head names",
        span.at, name.c_str()));
    _records.insert(place, std::move(span));
    return true;
}

bool CProfileRecords::Frame(std::size_t at, std::size_t end, Span& span) const
{
    if (Parse(at, end, span) && span.end == end)
        return true;
    for (std::uint64_t length = 1; length <= player_name::k_longest_bytes; ++length) {
        if (Parse(at, end, span, length) && span.end == end)
            return true;
    }
    return false;
}

void CProfileRecords::KeepUnnamed()
{
    for (const Span& found : _unnamed) {
        Span span;
        if (!Frame(found.at, found.end, span) || !IsWholeImage(span))
            continue;
        const auto place = std::upper_bound(_records.begin(), _records.end(), span.at,
            [](std::size_t at, const Span& record) { return at < record.at; });
        _records.insert(place, std::move(span));
    }
    _unnamed.clear();
}

std::list<CUserProfiles::Profile> CProfileRecords::TakeProfiles() const
{
    std::list<CUserProfiles::Profile> profiles;
    for (const Span& span : _records) {
        CUserProfiles::Profile& profile = profiles.emplace_back();
        profile.name = span.name;
        profile.data.assign(_bytes->begin() + static_cast<std::ptrdiff_t>(span.image_at),
            _bytes->begin() + static_cast<std::ptrdiff_t>(span.image_end));
        profile.kept_images = span.kept;
        CImageFrame::Mend(profile.data);
    }
    return profiles;
}

std::vector<bool> CProfileRecords::GetConfirmed() const
{
    std::vector<bool> confirmed;
    for (const Span& span : _records)
        confirmed.push_back(span.confirmed);
    return confirmed;
}

std::size_t CProfileRecords::KeepWhole(const CProfileRecords& bare)
{
    const auto overlaps = [](const Span& a, const Span& b) { return a.at < b.end && b.at < a.end; };
    std::size_t kept = 0;
    for (const Span& whole : bare._records) {
        // Its image fills its sections exactly (whatever its lengths say).
        if (whole.image_end > _bytes->size() || !IsWholeImage(whole))
            continue;
        const bool held = std::any_of(_records.begin(), _records.end(), [&whole](const Span& span) {
            return span.image_at == whole.image_at && span.image_end == whole.image_end;
        });
        const bool beside_confirmed = std::any_of(_records.begin(), _records.end(),
            [&](const Span& span) { return span.confirmed && overlaps(span, whole); });
        if (held || beside_confirmed)
            continue;
        _records.erase(std::remove_if(_records.begin(), _records.end(),
                           [&](const Span& span) { return overlaps(span, whole); }),
            _records.end());
        const auto place = std::upper_bound(_records.begin(), _records.end(), whole.at,
            [](std::size_t at, const Span& record) { return at < record.at; });
        _records.insert(place, whole);
        ++kept;
    }
    // A record read from bytes inside another's image is none.
    const auto inside = [this](const Span& span) {
        return !span.confirmed && std::any_of(_records.begin(), _records.end(), [&span](const Span& other) {
            return &other != &span && other.image_at <= span.at && span.end <= other.image_end;
        });
    };
    std::vector<Span> records;
    for (const Span& span : _records) {
        if (!inside(span))
            records.push_back(span);
    }
    _records = std::move(records);
    return kept;
}

CProfilesIndex::File CProfileRecords::Describe() const
{
    std::vector<std::pair<std::size_t, std::size_t>> records;
    for (const Span& span : _records)
        records.emplace_back(span.at, span.end);
    return CProfilesIndex::Describe(*_bytes, _layout, records, CProfilesIndex::k_no_current);
}

bool CProfileRecords::ReadOne(std::size_t at, std::size_t end)
{
    Span span;
    // The lengths as saved, where they end the record just at the end.
    if (Parse(at, end, span) && span.end == end && player_name::IsValid(span.name)) {
        _records.push_back(std::move(span));
        return true;
    }
    // A damaged name length: the name after which the image's length ends the record just there.
    for (std::uint64_t length = 1; length <= player_name::k_longest_bytes; ++length) {
        if (Parse(at, end, span, length) && span.end == end && player_name::IsValid(span.name)) {
            Note(quarn::core::make_str(
                "CUserProfiles: \"%s\" is read whole from where its record starts to %s", span.name.c_str(),
                end == _file_size ? "the end of the file" : "the next"));
            _records.push_back(std::move(span));
            return true;
        }
    }
    // A damaged image length, or a record cut: its image is all the bytes there are.
    if (ParseNamed(at, end, span)) {
        const bool past_end = span.image_at >= end
            || SavedLength(*_bytes, span.image_at - k_length) > _bytes->size() - span.image_at;
        if (past_end)
            Note(quarn::core::make_str("CUserProfiles: the image of \"%s\" runs past %s; its %zu bytes there "
                                       "are read as a short image",
                span.name.c_str(), EndName(), span.image_end - span.image_at));
        else
            Note(quarn::core::make_str(
                "CUserProfiles: the image of \"%s\" does not end where the next profile "
                "starts; its %zu bytes up to it are read as its image",
                span.name.c_str(), span.image_end - span.image_at));
        _records.push_back(std::move(span));
        return true;
    }
    Note(quarn::core::make_str(
        "CUserProfiles: the %zu bytes of profile %zu hold no player's name; they are dropped", end - at,
        _before + _records.size() + 1));
    Unnamed(at, end);
    return false;
}

void CProfileRecords::ReadSequence(std::size_t at)
{
    // After an image that does not fill its sections, the next record may
    // start where the image's damaged length says, not where it does: it is
    // taken only where the records found by their shape start too.
    bool doubtful = false;
    while (at < _bytes->size()) {
        // A record the index confirms is taken as it stands; the bytes up to
        // the next one are read by their shape alone.
        if (const Span* confirmed = ConfirmedAt(at)) {
            if (confirmed->mended)
                Note(quarn::core::make_str(
                    "CUserProfiles: profile %zu, \"%s\", is read as its index gives it: "
                    "its own name or lengths are damaged",
                    _before + _records.size() + 1, confirmed->name.c_str()));
            _records.push_back(*confirmed);
            at = confirmed->end;
            doubtful = false;
            continue;
        }
        if (const std::size_t next = NextConfirmed(at); next < _bytes->size()) {
            ReadBetween(at, next);
            at = next;
            doubtful = false;
            continue;
        }
        // With one record still to come, the bytes left are its own.
        // (After an image that does not fill its sections, its own length may be the damage.)
        const bool last = _layout == 0 && _expected == _records.size() + 1 && !doubtful;
        Span span;
        if (Parse(at, _bytes->size(), span) && IsTaken(span, true)
            && (!last || span.end == _bytes->size() || IsWholeImage(span))
            && (!doubtful || BestChain(_records.back().image_at + 1).start == at)) {
            const CImageFrame frame(_bytes->data() + span.image_at, span.image_end - span.image_at);
            doubtful = frame.IsBroken();
            at = span.end;
            _records.push_back(std::move(span));
            continue;
        }
        const std::size_t read = _records.size();
        _sound_records = std::min(_sound_records, read);
        if (last) {
            Note(quarn::core::make_str("CUserProfiles: profile %zu of %zu cannot be read", _before + read + 1,
                _before + _expected + _after));
            ReadOne(at, _bytes->size());
            break;
        }
        if (_expected == k_unknown_count)
            Note(quarn::core::make_str("CUserProfiles: profile %zu cannot be read", _before + read + 1));
        else
            Note(quarn::core::make_str("CUserProfiles: profile %zu of %zu cannot be read", _before + read + 1,
                _before + std::max(_expected, read + 1) + _after));
        at = Resync(at);
        doubtful = false;
    }
    // A reading between confirmed records tells of the whole file.
    if (!_damaged && _expected != k_unknown_count && _records.size() != _expected)
        Note(quarn::core::make_str("CUserProfiles: the file counts %zu profiles and holds %zu",
            _before + _expected + _after, _before + _records.size() + _after));
}

std::size_t CProfileRecords::Resync(std::size_t at)
{
    // The record before may have run on over the next ones: unless its image
    // fills its sections exactly, they are looked for inside it too.
    const std::size_t from
        = _records.empty() || IsWholeImage(_records.back()) ? at + 1 : _records.back().image_at + 1;
    Chain chain = BestChain(from);
    // A record whose name reads and whose image runs past the end of the file
    // was cut, or its length is damaged: records inside what it claims are
    // its own bytes unless they run whole to the end of the file.
    Span named;
    if (chain.start > at && ParseNamed(at, _bytes->size(), named) && named.image_at < _bytes->size()
        && SavedLength(*_bytes, named.image_at - k_length) > _bytes->size() - named.image_at
        && !(chain.reaches_end && chain.whole == chain.count))
        chain = { _bytes->size(), 0, 0, false };
    if (!_records.empty() && chain.start < at) {
        Span& last = _records.back();
        Note(quarn::core::make_str("CUserProfiles: the image of \"%s\" runs on over the profiles after "
                                   "it; it is read up to them",
            last.name.c_str()));
        last.image_end = chain.start;
        last.end = chain.start;
        last.kept.clear();
    } else if (chain.start > at) {
        ReadGap(at, chain.start);
    }
    return Follow(chain.start);
}

void CProfileRecords::ReadGap(std::size_t at, std::size_t next)
{
    // A damaged name length: the name after which the record ends just where
    // the next one starts.
    for (std::uint64_t length = 1; length <= player_name::k_longest_bytes; ++length) {
        Span span;
        if (Parse(at, next, span, length) && span.end == next && player_name::IsValid(span.name)) {
            Note(quarn::core::make_str(
                "CUserProfiles: \"%s\" is read whole from where its record starts to %s", span.name.c_str(),
                next == _file_size ? "the end of the file" : "the next"));
            _records.push_back(std::move(span));
            return;
        }
    }
    Span named;
    const bool has_name = ParseNamed(at, next, named);
    // A record of its own whose name is damaged past reading.
    Span unnamed;
    const bool a_record = Parse(at, next, unnamed) && unnamed.end == next && IsPlausibleImage(unnamed);
    if (!a_record && !_records.empty()) {
        // Or the end of the image before, whose length came short: with
        // them its sections end where the bytes do (a section's text never
        // begins as a name does). Where that cannot be told (an image of the
        // versions before sections), bytes that name a player are theirs
        // unless what follows the name cannot be an image.
        Span& last = _records.back();
        const CImageFrame frame(_bytes->data() + last.image_at, last.image_end - last.image_at);
        const CImageFrame longer(_bytes->data() + last.image_at, next - last.image_at);
        const bool whole = last.image_end == last.image_at || frame.GetWholeSections() > 0;
        const bool named_image = named.image_end == named.image_at || IsPlausibleImage(named);
        if (frame.IsBroken() || (!has_name && longer.GetWholeSections() > 0)
            || (has_name && !whole && !named_image)) {
            Note(quarn::core::make_str(
                "CUserProfiles: the image of \"%s\" does not end where the next profile starts; its %zu "
                "bytes up to it are kept with it",
                last.name.c_str(), next - last.image_at));
            last.image_end = next;
            last.end = next;
            last.kept.clear();
            return;
        }
    }
    if (!has_name) {
        Note(quarn::core::make_str(
            "CUserProfiles: the %zu bytes of profile %zu hold no player's name; they are dropped", next - at,
            _before + _records.size() + 1));
        Unnamed(at, next);
        return;
    }
    // Its image's length is damaged, or the file ends inside the image.
    const bool past_end = named.image_at >= next
        || _bytes->size() - named.image_at < SavedLength(*_bytes, named.image_at - k_length);
    if (past_end)
        Note(quarn::core::make_str(
            "CUserProfiles: the image of \"%s\" runs past %s; its %zu bytes there are read as a short image",
            named.name.c_str(), EndName(), named.image_end - named.image_at));
    else
        Note(quarn::core::make_str("CUserProfiles: the image of \"%s\" does not end where the next profile "
                                   "starts; its %zu bytes up to it are read as its image",
            named.name.c_str(), named.image_end - named.image_at));
    _records.push_back(std::move(named));
}

std::size_t CProfileRecords::Follow(std::size_t at)
{
    IndexShapes();
    while (at < _bytes->size()) {
        const Shape* shape = FindShape(at);
        Span span;
        if (!shape || !Parse(at, _bytes->size(), span))
            break;
        _records.push_back(std::move(span));
        at = shape->end;
    }
    return at;
}

CProfileRecords::Chain CProfileRecords::BestChain(std::size_t from)
{
    IndexShapes();
    const auto first = std::lower_bound(_shapes.begin(), _shapes.end(), from,
        [](const Shape& shape, std::size_t at) { return shape.chain.start < at; });
    if (first == _shapes.end())
        return { _bytes->size(), 0, 0, false };
    return _shapes[_best_from[static_cast<std::size_t>(first - _shapes.begin())]].chain;
}

void CProfileRecords::IndexShapes()
{
    if (_indexed)
        return;
    _indexed = true;
    const std::size_t size = _bytes->size();
    Span span;
    for (std::size_t at = 0; at < size; ++at) {
        if (!IsShaped(at, span))
            continue;
        const CImageFrame frame(_bytes->data() + span.image_at, span.image_end - span.image_at);
        _shapes.push_back({ span.end, { at, 1, frame.GetWholeSections() > 0 ? 1u : 0u, span.end == size } });
    }
    // From the end back: the run of records that follow one another from each
    // one, and the best run starting at or after it.
    _best_from.assign(_shapes.size(), 0);
    for (std::size_t i = _shapes.size(); i-- > 0;) {
        Chain& chain = _shapes[i].chain;
        const Shape* next = FindShape(_shapes[i].end);
        if (next) {
            chain.count += next->chain.count;
            chain.whole += next->chain.whole;
            chain.reaches_end = next->chain.reaches_end;
        }
        _best_from[i] = i;
        if (i + 1 < _shapes.size() && !IsBetter(chain, _shapes[_best_from[i + 1]].chain))
            _best_from[i] = _best_from[i + 1];
    }
}

const CProfileRecords::Shape* CProfileRecords::FindShape(std::size_t at) const
{
    const auto found = std::lower_bound(_shapes.begin(), _shapes.end(), at,
        [](const Shape& shape, std::size_t start) { return shape.chain.start < start; });
    return found != _shapes.end() && found->chain.start == at ? &*found : nullptr;
}

bool CProfileRecords::IsBetter(const Chain& chain, const Chain& than)
{
    // A run that reaches the end of the file, then one with more images that
    // fill their sections exactly (the game's own; text that reads as a record
    // by chance almost never does). Of runs with as many, a record found by
    // chance before the real ones adds one to its run: the run with fewer is
    // taken; images of the versions before sections fill none, and there the
    // run with more is. Then the earlier.
    if (chain.reaches_end != than.reaches_end)
        return chain.reaches_end;
    if (chain.whole != than.whole)
        return chain.whole > than.whole;
    if (chain.count != than.count)
        return chain.whole > 0 ? chain.count < than.count : chain.count > than.count;
    return true;
}

bool CProfileRecords::Parse(std::size_t at, std::size_t limit, Span& span, std::uint64_t name_length) const
{
    const std::string& bytes = *_bytes;
    const auto length_at = [&](std::size_t& pos, std::uint64_t& length) {
        if (limit < pos || limit - pos < k_length)
            return false;
        length = SavedLength(bytes, pos);
        pos += k_length;
        return length <= limit - pos;
    };
    std::size_t pos = at;
    std::uint64_t length = 0;
    const bool saved_length = length_at(pos, length);
    if (name_length != 0 && pos == at + k_length)
        length = name_length;
    else if (!saved_length)
        return false;
    if (length > limit - pos)
        return false;
    span.at = at;
    span.name.assign(bytes.data() + pos, static_cast<std::size_t>(length));
    pos += static_cast<std::size_t>(length);
    if (!length_at(pos, length))
        return false;
    span.image_at = pos;
    pos += static_cast<std::size_t>(length);
    span.image_end = pos;
    span.kept.clear();
    if (_layout == 1) {
        // The kept images' class preamble comes with the first record alone;
        // where that is not known, a record may be the first.
        const bool first = at == _first_at;
        const bool may_be_first = _first_at == k_unknown_first;
        if (first || (may_be_first && !ParseKept(pos, limit, span.kept))) {
            if (limit - pos < CImageFrame::k_preamble)
                return false;
            pos += CImageFrame::k_preamble;
        }
        if (!ParseKept(pos, limit, span.kept))
            return false;
    }
    span.end = pos;
    return true;
}

bool CProfileRecords::ParseKept(
    std::size_t& pos, std::size_t limit, std::vector<std::vector<char>>& kept) const
{
    const std::string& bytes = *_bytes;
    kept.clear();
    std::size_t at = pos;
    if (limit < at || limit - at < k_length + k_item_version)
        return false;
    const std::uint64_t count = SavedLength(bytes, at);
    at += k_length + k_item_version;
    if (count > (limit - at) / k_length)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (limit - at < k_length)
            return false;
        const std::uint64_t length = SavedLength(bytes, at);
        at += k_length;
        if (length > limit - at)
            return false;
        kept.emplace_back(bytes.data() + at, bytes.data() + at + length);
        at += static_cast<std::size_t>(length);
    }
    pos = at;
    return true;
}

bool CProfileRecords::ParseNamed(std::size_t at, std::size_t next, Span& span) const
{
    const std::string& bytes = *_bytes;
    if (next - at < k_length)
        return false;
    const std::uint64_t length = SavedLength(bytes, at);
    if (length > player_name::k_longest_bytes || length > next - at - k_length)
        return false;
    span.at = at;
    span.name.assign(bytes.data() + at + k_length, static_cast<std::size_t>(length));
    if (!player_name::IsValid(span.name))
        return false;
    const std::size_t length_end = at + k_length + static_cast<std::size_t>(length) + k_length;
    span.image_at = std::min(length_end, next);
    span.image_end = next;
    span.end = next;
    span.kept.clear();
    return true;
}

bool CProfileRecords::IsShaped(std::size_t at, Span& span) const
{
    // The name's length and text are checked before anything else is read.
    const std::size_t size = _bytes->size();
    if (size - at < k_smallest_record)
        return false;
    const std::uint64_t length = SavedLength(*_bytes, at);
    if (length == 0 || length > player_name::k_longest_bytes || length > size - at - 2 * k_length)
        return false;
    return Parse(at, size, span) && player_name::IsValid(span.name) && span.image_end > span.image_at
        && IsPlausibleImage(span);
}

bool CProfileRecords::IsTaken(const Span& span, bool chained) const
{
    if (!player_name::IsValid(span.name))
        return false;
    if (span.image_end == span.image_at || IsPlausibleImage(span))
        return true;
    // An image that does not look like one (cut short, or damaged in its
    // head) where the record ends just where the file or the next record does.
    Span next;
    return chained
        && (span.end == _bytes->size() || (Parse(span.end, _bytes->size(), next) && IsTaken(next, false)));
}

bool CProfileRecords::IsWholeImage(const Span& span) const
{
    return CImageFrame(_bytes->data() + span.image_at, span.image_end - span.image_at).GetWholeSections() > 0;
}

bool CProfileRecords::IsPlausibleImage(const Span& span) const
{
    return CImageFrame(_bytes->data() + span.image_at, span.image_end - span.image_at).IsPlausible();
}

void CProfileRecords::ReadBetween(std::size_t at, std::size_t next)
{
    // A reading that ends where the next confirmed record starts.
    const std::string bounded = _bytes->substr(0, next);
    CProfileRecords gap(bounded);
    gap._layout = _layout;
    gap._first_at = _first_at;
    // The records before it, those whose name cannot be read among them.
    const std::size_t read = _records.size() + _unnamed.size();
    gap._before = _before + read;
    gap._file_size = _file_size;
    // The count tells how many records the gap holds only where the confirmed
    // records after it run one after another to the end: records read by
    // their shape among them would be counted twice.
    std::size_t after = 0;
    bool to_end = true;
    for (std::size_t at_next = next; to_end && at_next < _bytes->size(); ++after) {
        const Span* confirmed = ConfirmedAt(at_next);
        to_end = confirmed != nullptr;
        at_next = confirmed ? confirmed->end : at_next;
    }
    if (to_end && _expected != k_unknown_count && _expected > read + after) {
        gap._expected = _expected - read - after;
        gap._after = after;
    }
    gap.ReadSequence(at);
    if (gap._sound_records == 0)
        _sound_records = std::min(_sound_records, _records.size());
    for (const std::string& note : gap._notes)
        Note(note);
    _damaged = _damaged || gap._damaged;
    for (Span& span : gap._records)
        _records.push_back(std::move(span));
    for (Span& span : gap._unnamed)
        _unnamed.push_back(std::move(span));
}

void CProfileRecords::Unnamed(std::size_t at, std::size_t end)
{
    Span& span = _unnamed.emplace_back();
    span.at = at;
    span.end = end;
}

const char* CProfileRecords::EndName() const
{
    return _bytes->size() == _file_size ? "the end of the file" : "where the next profile starts";
}

void CProfileRecords::Note(const std::string& text)
{
    _notes.push_back(text);
    _damaged = true;
}
