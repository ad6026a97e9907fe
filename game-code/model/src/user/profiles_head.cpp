#include "profiles_head.h"

#include "quarn/core/strings.h"
#include "user/saved_length.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/user/player_name.h"

#include <boost/archive/binary_oarchive.hpp>
#include <cstring>
#include <sstream>

namespace {

// The archive's head as this program writes it.
const std::string& ArchiveHead()
{
    static const std::string head = [] {
        std::ostringstream out;
        {
            boost::archive::binary_oarchive archive(out);
        }
        return out.str();
    }();
    return head;
}

// The list's class preamble, count and item version.
constexpr std::size_t k_list_head = CImageFrame::k_preamble + k_saved_length + k_saved_item_version;
// The library version boost writes after the signature.
constexpr std::size_t k_library_version = sizeof(std::uint16_t);

} // namespace

std::size_t CProfilesHead::NameAt()
{
    return ArchiveHead().size();
}

CProfilesHead::CProfilesHead(const std::string& bytes, std::size_t name_length)
{
    const std::string& archive = ArchiveHead();
    const std::size_t signature = k_saved_length + static_cast<std::size_t>(SavedLength(archive, 0));
    Expect(bytes, 0, archive.substr(0, signature), "the archive's signature");
    Expect(bytes, signature, archive.substr(signature, k_library_version), "the archive's library version");
    Expect(bytes, signature + k_library_version, archive.substr(signature + k_library_version),
        "the sizes of the archive's numbers");

    const std::size_t names_at = archive.size();
    if (bytes.size() < names_at + k_saved_length)
        return;
    const std::uint64_t saved = SavedLength(bytes, names_at);
    if (name_length == k_unknown && saved > player_name::k_longest_bytes)
        return;
    _name_length = name_length == k_unknown ? static_cast<std::size_t>(saved) : name_length;
    const std::size_t list_at = names_at + k_saved_length + _name_length;
    if (_name_length > player_name::k_longest_bytes || bytes.size() < list_at + k_list_head)
        return;
    _placed = true;
    _current = bytes.substr(names_at + k_saved_length, _name_length);
    Expect(bytes, list_at, std::string(CImageFrame::k_preamble, '\0'), "the list's class preamble");
    const std::size_t count_at = list_at + CImageFrame::k_preamble;
    // The item version is the records' layout: 0, or 1 in the previous program's files.
    std::memcpy(&_item_version, bytes.data() + count_at + k_saved_length, sizeof _item_version);
    if (_item_version > 1)
        Note("the list's item version", count_at + k_saved_length);
    _records_at = list_at + k_list_head;
    // No more records than bytes after the head: a larger count is damage
    // (a file cut short may hold less than its count says).
    const std::uint64_t count = SavedLength(bytes, count_at);
    if (count <= bytes.size() - _records_at)
        _count = static_cast<std::size_t>(count);
    if (_records_at < bytes.size())
        Expect(bytes, _records_at, std::string(1, '\0'), "the records' class preamble");
}

void CProfilesHead::Expect(
    const std::string& bytes, std::size_t at, const std::string& expected, const char* part)
{
    // Bytes past the end are not there to differ: the reading after them tells the cut.
    for (std::size_t i = 0; i < expected.size() && at + i < bytes.size(); ++i) {
        if (bytes[at + i] != expected[i]) {
            Note(part, at + i);
            return;
        }
    }
}

void CProfilesHead::Note(const char* part, std::size_t at)
{
    _notes.push_back(quarn::core::make_str("CUserProfiles: the file's head differs from what the program "
                                           "writes in %s (byte %zu); it is read as written",
        part, at));
}
