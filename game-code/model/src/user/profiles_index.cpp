/*
 * Describes a profiles file as spans of bytes with CRC-32 sums, so that its parts can be
 * recognised later even where others have changed. Describe makes the description from record
 * bounds that the caller found; Write turns descriptions into lines of text closed by a sum over
 * them, and Read takes such text back. Read trusts no line before that closing sum matches, and
 * then accepts only descriptions whose parts tile their file without gaps. The two Holds compare a
 * description, or one span of it, with actual bytes. No state is kept between calls.
 */
#include "velmora/model/user/profiles_index.h"

#include "user/saved_length.h"
#include "velmora/model/user/player_name.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <zlib.h>

namespace {

const char* const k_first_line = "velmora profiles index 2";
// The first version's records give no name and no image.
const char* const k_first_line_unnamed = "velmora profiles index 1";
// Sizes are written in decimal; more digits than this is not a size of ours.
constexpr std::size_t k_most_digits = 15;
const char* const k_digits = "0123456789abcdef";

std::string SumText(std::uint32_t sum)
{
    // Eight hex digits and the terminator; ReadSum takes exactly eight, so the leading zeros
    // matter.
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, sum);
    return text;
}

bool ReadNumber(const std::string& word, std::size_t& number)
{
    // A leading zero is refused, so each size has one spelling: "0" and "10" read, "010" does not.
    // The limit on digits keeps the sum below from overflowing a 64-bit size.
    if (word.empty() || word.size() > k_most_digits || (word.size() > 1 && word[0] == '0'))
        return false;
    number = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

bool ReadDigit(char c, std::uint32_t& digit)
{
    // strchr also finds the string's terminator, so a zero byte has to be ruled out first or it
    // would read as digit 16. Capital letters are not digits here, as the writer makes none.
    const char* found = c == '\0' ? nullptr : std::strchr(k_digits, c);
    if (!found)
        return false;
    digit = static_cast<std::uint32_t>(found - k_digits);
    return true;
}

bool ReadSum(const std::string& word, std::uint32_t& sum)
{
    if (word.size() != 8)
        return false;
    sum = 0;
    for (const char c : word) {
        std::uint32_t digit = 0;
        if (!ReadDigit(c, digit))
            return false;
        // Each digit moves the earlier ones up four bits: "0000001f" gives 1, then 1 * 16 + 15 =
        // 31.
        sum = sum << 4 | digit;
    }
    return true;
}

// Names are written as hex so that a blank or line break in one cannot split the line into other
// words: "A b" becomes "412062".
std::string NameText(const std::string& name)
{
    std::string text;
    for (const char c : name) {
        // Where char is signed, a byte from 128 up would be negative and index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        text += k_digits[byte >> 4];
        text += k_digits[byte & 15];
    }
    return text;
}

bool ReadName(const std::string& word, std::string& name)
{
    if (word.empty() || word.size() % 2 != 0 || word.size() > 2 * player_name::k_longest_bytes)
        return false;
    name.clear();
    for (std::size_t i = 0; i < word.size(); i += 2) {
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (!ReadDigit(word[i], high) || !ReadDigit(word[i + 1], low))
            return false;
        name += static_cast<char>(high << 4 | low);
    }
    return true;
}

// The line's words, split at single blanks.
std::vector<std::string> Words(const std::string& line)
{
    // Starts with one empty word, so even an empty line gives a words[0] that callers may look at.
    // Two blanks in a row give an empty word, which no reader of numbers, sums or names accepts.
    std::vector<std::string> words(1);
    for (const char c : line) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

bool ReadSpan(const std::vector<std::string>& words, const char* kind, CProfilesIndex::Span& span)
{
    // More than four words are let through because a record's line goes on after its span;
    // ReadRecord checks the exact count itself.
    return words.size() >= 4 && words[0] == kind && ReadNumber(words[1], span.at)
        && ReadNumber(words[2], span.length) && ReadSum(words[3], span.sum);
}

// A record's line: its span, then (named) its image's length and checksum and its name.
bool ReadRecord(
    const std::vector<std::string>& words, bool named, std::uint32_t layout, CProfilesIndex::Record& record)
{
    if (words.size() != (named ? 7u : 4u) || !ReadSpan(words, "record", record))
        return false;
    // A record the writer could not name (read from an index of the first version).
    if (!named || words[6] == "-")
        return !named || (words[4] == "0" && words[5] == "00000000");
    record.named = true;
    if (!ReadNumber(words[4], record.image.length) || !ReadSum(words[5], record.image.sum)
        || !ReadName(words[6], record.name))
        return false;
    // The image lies after the name and the two lengths, and fills the
    // record in this program's layout.
    const std::size_t framing = 2 * k_saved_length + record.name.size();
    // The image's place is not written, as it follows from the name: with a name of 4 bytes, a
    // record at 100 has its image at 104 plus the two lengths.
    record.image.at = record.at + framing;
    // The framing is compared first, since the subtractions after it would wrap round in a shorter
    // record. In layout 1 kept images may follow, so there the image may end before the record
    // does.
    return record.length >= framing && record.image.length <= record.length - framing
        && (layout != 0 || record.image.length == record.length - framing);
}

void WriteSpan(std::ostringstream& out, const char* kind, const CProfilesIndex::Span& span)
{
    out << kind << ' ' << span.at << ' ' << span.length << ' ' << SumText(span.sum);
}

// The parts follow one another from the file's start to its end.
bool IsWhole(const CProfilesIndex::File& file)
{
    if (file.head.at != 0)
        return false;
    // For example, a head of 50 bytes and records of 30 and 20 must start at 0, 50 and 80 in a
    // file of 100. An empty record is refused.
    std::size_t at = file.head.End();
    for (const CProfilesIndex::Record& record : file.records) {
        if (record.at != at || record.length == 0)
            return false;
        at = record.End();
    }
    return at == file.size
        && (file.current == CProfilesIndex::k_no_current || file.current < file.records.size());
}

} // namespace

std::uint32_t CProfilesIndex::Sum(const char* data, std::size_t size)
{
    uLong sum = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data), part);
        data += part;
        size -= part;
    }
    return static_cast<std::uint32_t>(sum);
}

CProfilesIndex::File CProfilesIndex::Describe(const std::string& bytes, std::uint32_t layout,
    const std::vector<std::pair<std::size_t, std::size_t>>& records, std::size_t current)
{
    const auto span = [&bytes](std::size_t at, std::size_t end) {
        return Span { at, end - at, Sum(bytes.data() + at, end - at) };
    };
    File file;
    file.size = bytes.size();
    file.sum = Sum(bytes.data(), bytes.size());
    file.layout = layout;
    // A current player outside the list is stored as none, which IsWhole accepts on reading back.
    file.current = current < records.size() ? current : k_no_current;
    file.head = span(0, records.empty() ? bytes.size() : records.front().first);
    for (const auto& [at, end] : records) {
        Record& record = file.records.emplace_back();
        // Sets only the span part of the record; the name and image are filled in below, or stay
        // unset where the lengths do not fit.
        static_cast<Span&>(record) = span(at, end);
        // The lengths as the reader found them: they end within the record.
        const std::size_t name_length = static_cast<std::size_t>(std::min<std::uint64_t>(
            SavedLength(bytes, at), end - at < 2 * k_saved_length ? 0 : end - at - 2 * k_saved_length));
        const std::size_t image_at = at + 2 * k_saved_length + name_length;
        if (name_length == 0 || name_length > player_name::k_longest_bytes || image_at > end)
            continue;
        // A saved length that runs past the record is cut to it: with 60 bytes left, a saved 80
        // gives 60.
        const std::size_t image_length = static_cast<std::size_t>(
            std::min<std::uint64_t>(SavedLength(bytes, image_at - k_saved_length), end - image_at));
        record.named = true;
        record.name = bytes.substr(at + k_saved_length, name_length);
        record.image = span(image_at, image_at + image_length);
    }
    return file;
}

bool CProfilesIndex::Holds(const std::string& bytes, const Span& span)
{
    // Compared by subtraction, as at + length could overflow with damaged numbers.
    return span.at <= bytes.size() && span.length <= bytes.size() - span.at
        && Sum(bytes.data() + span.at, span.length) == span.sum;
}

bool CProfilesIndex::Holds(const std::string& bytes, const File& file)
{
    // The size is compared first, which spares summing a file of another length.
    return bytes.size() == file.size && Sum(bytes.data(), bytes.size()) == file.sum;
}

std::string CProfilesIndex::Write(const std::vector<File>& files)
{
    std::ostringstream out;
    out << k_first_line << '\n';
    std::vector<const File*> written;
    for (const File& file : files) {
        const auto same = [&file](const File* other) { return *other == file; };
        // Equal descriptions are written once, and beyond the limit the later ones are left out,
        // so callers put the most important first.
        if (written.size() == k_most_files || std::any_of(written.begin(), written.end(), same))
            continue;
        written.push_back(&file);
        out << "file " << file.size << ' ' << SumText(file.sum) << ' ' << file.layout << ' ';
        if (file.current == k_no_current)
            out << '-';
        else
            out << file.current;
        out << '\n';
        WriteSpan(out, "head", file.head);
        out << '\n';
        for (const Record& record : file.records) {
            WriteSpan(out, "record", record);
            out << ' ' << record.image.length << ' ' << SumText(record.image.sum) << ' '
                << (record.named ? NameText(record.name) : "-") << '\n';
        }
    }
    std::string text = out.str();
    return text + "sum " + SumText(Sum(text.data(), text.size())) + "\n";
}

bool CProfilesIndex::Read(const std::string& text, std::vector<File>& files, std::string& reason)
{
    // On failure files stays empty and reason says why. The search skips the final line break to
    // find the one before the last line. With 200 bytes before "sum 1234abcd", last is 199, the
    // digits start at 204 and 213 - 199 - 6 = 8 of them are taken.
    files.clear();
    // The last line is the sum of all before it.
    const std::size_t last = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    std::uint32_t sum = 0;
    if (text.empty() || text.back() != '\n' || last == std::string::npos
        || text.compare(last + 1, 4, "sum ") != 0
        || !ReadSum(text.substr(last + 5, text.size() - last - 6), sum)) {
        reason = "it does not end with its checksum";
        return false;
    }
    if (Sum(text.data(), last + 1) != sum) {
        reason = "its checksum does not match";
        return false;
    }
    // The sum's line is left out, so the loop below meets only files and their records.
    std::istringstream in(text.substr(0, last + 1));
    std::string line;
    const bool read = static_cast<bool>(std::getline(in, line));
    const bool named = read && line == k_first_line;
    if (!read || (!named && line != k_first_line_unnamed)) {
        reason = "it is not a profiles index of this program";
        return false;
    }
    const auto fail = [&](const std::string& why) {
        files.clear();
        reason = why;
        return false;
    };
    while (std::getline(in, line)) {
        const std::vector<std::string> words = Words(line);
        if (words[0] == "file") {
            if (files.size() == k_most_files)
                return fail("it describes more files than it may");
            File& file = files.emplace_back();
            std::size_t layout = 0;
            if (words.size() != 5 || !ReadNumber(words[1], file.size) || !ReadSum(words[2], file.sum)
                || !ReadNumber(words[3], layout) || layout > 1
                || (words[4] != "-" && !ReadNumber(words[4], file.current)))
                return fail("a file's line does not read");
            file.layout = static_cast<std::uint32_t>(layout);
            if (!std::getline(in, line) || !ReadSpan(Words(line), "head", file.head))
                return fail("a file's head does not read");
            continue;
        }
        Record record;
        // A record belongs to the latest file line, whose layout decides how its image must fit;
        // without one before it the text is refused.
        if (files.empty() || !ReadRecord(words, named, files.back().layout, record))
            return fail("a line does not read");
        files.back().records.push_back(record);
    }
    if (files.empty())
        return fail("it describes no file");
    // Checked only now, because a file's records are complete only once the next file or the end
    // is reached.
    for (const File& file : files) {
        if (!IsWhole(file))
            return fail("its parts of a file do not follow one another");
    }
    return true;
}
