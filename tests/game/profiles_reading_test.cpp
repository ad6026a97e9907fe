// The profiles file as a start reads it, one bit changed. First as a player
// meets it, on the files the game wrote: names one bit apart beside the index
// or none, the records' layout byte beside another save's index, a section's
// length. Then the sweep: every byte of a profiles file that is not inside a
// section's text (both
// heads, the current name, the count, the versions, each record's preamble,
// name length, name, image length, image head and section lengths) changed by
// each of its eight bits and whole, on files the game wrote after play, each
// read beside every index a player may have there: none, its own, its own
// damaged, the earlier version's, an older or newer save's, one with fewer or
// more players, another file's. The reading runs in memory, as a start reads.
//
// Each time every player whose record holds no changed byte is kept byte for
// byte, the damaged one is kept with every section's text, no player is made
// up, the head's current player stays current wherever her record holds no
// changed byte, and a second reading of what a save writes gives the same.
#include "font_letters.h"
#include "index_states.h"
#include "played_file.h"
#include "save_rig.h"
#include "velmora/model/user/player_name.h"
#include "velmora/model/user/profiles_index.h"
#include "velmora/model/user/profiles_reading.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_profiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace quarn::test {
namespace {

// The image's class preamble, before its sections.
constexpr std::size_t k_image_preamble = 5;

// The section texts of an image, where their lengths chain to its end; none where they do not.
std::vector<std::string> SectionTexts(const std::string& image)
{
    std::vector<std::string> texts;
    std::size_t at = k_image_preamble;
    while (at < image.size()) {
        const std::uint64_t length = PlayedLayout::LengthAt(image, at);
        if (image.size() - at < 8 || length > image.size() - at - 8)
            return {};
        texts.push_back(image.substr(at + 8, static_cast<std::size_t>(length)));
        at += 8 + static_cast<std::size_t>(length);
    }
    return texts;
}

// The same index in the first version's words: no names, no images.
std::string EarlierVersion(const std::string& index)
{
    std::istringstream in(index);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("velmora profiles index", 0) == 0) {
            text += "velmora profiles index 1\n";
        } else if (line.rfind("record ", 0) == 0) {
            std::size_t blank = 0;
            for (int i = 0; i < 4; ++i)
                blank = line.find(' ', blank + 1);
            text += line.substr(0, blank) + "\n";
        } else if (line.rfind("sum ", 0) != 0) {
            text += line + "\n";
        }
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", CProfilesIndex::Sum(text.data(), text.size()));
    return text + "sum " + sum + "\n";
}

// Where the bit is changed.
enum class Part {
    name, // a byte of the record's name
    layout, // the records' class version, before the first record
    item_version, // the list's item version, which names the layout too
    section_length, // the first byte of a section's length in the record's image
};

struct OneBit {
    const char* what;
    const char* file;
    const char* index; // the index beside it (null: none)
    Part part;
    std::size_t record;
    std::size_t byte; // of the name, or the section
    unsigned char mask;
    std::vector<std::string> players; // as read, in file order
    const char* current;
    const char* warned; // a name a warning gives ("": none)
    bool earlier = false; // the index in the words of its first version
};

const OneBit k_one_bits[] = {
    { "May's y made x: a second Max, beside her own index", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::name, 2, 2, 1, { "Max", "Zoë", "May", "Clara Lee" },
        "Zoë", "" },
    { "May's y made x: a second Max, with no index", "max_zoe_may_clara.stage5.xml", nullptr, Part::name, 2,
        2, 1, { "Max", "Zoë", "Max 2", "Clara Lee" }, "Zoë", "\"Max 2\"" },
    { "Max's x made y, beside his own index", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::name, 0, 2, 1, { "Max", "Zoë", "May", "Clara Lee" },
        "Zoë", "" },
    { "Max's x made y, with no index", "max_zoe_may_clara.stage5.xml", nullptr, Part::name, 0, 2, 1,
        { "May", "Zoë", "May 2", "Clara Lee" }, "Zoë", "\"May 2\"" },
    { "Clara Lee made Blara Lee, beside her own index", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::name, 3, 0, 1, { "Max", "Zoë", "May", "Clara Lee" },
        "Zoë", "" },
    { "Clara Lee's L unreadable, with no index", "max_zoe_may_clara.stage5.xml", nullptr, Part::name, 3, 6,
        255, { "Max", "Zoë", "May", "Clara ee" }, "Zoë", "\"Clara ee\"" },
    { "Clara Lee's L unreadable, beside the index of the earlier version", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::name, 3, 6, 255, { "Max", "Zoë", "May", "Clara ee" },
        "Zoë", "\"Clara ee\"", true },
    { "Anne's e made a: a second Anna, beside their index", "anna_anne.stage2.xml",
        "anna_anne.stage2.xml.index", Part::name, 1, 3, 4, { "Anna", "Anne" }, "Anna", "" },
    { "the records' layout byte, beside the index written when Max and Zoë were there",
        "max_zoe_may_clara.stage3.xml", "max_zoe_may_clara.stage2.xml.index", Part::layout, 0, 0, 1,
        { "Max", "Zoë", "May" }, "May", "" },
    { "the records' layout byte, beside the index written before Clara Lee came",
        "max_zoe_may_clara.stage5.xml", "max_zoe_may_clara.stage3.xml.index", Part::layout, 0, 0, 1,
        { "Max", "Zoë", "May", "Clara Lee" }, "Zoë", "" },
    { "the list's item version, beside their index", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::item_version, 0, 0, 1,
        { "Max", "Zoë", "May", "Clara Lee" }, "Zoë", "" },
    { "the current player's UserData length one more, with no index", "ann_after_the_first_epoch.xml",
        nullptr, Part::section_length, 0, 0, 1, { "Ann" }, "Ann", "" },
    { "the current player's UserData length one more, beside her own index", "max_zoe_may_clara.stage5.xml",
        "max_zoe_may_clara.stage5.xml.index", Part::section_length, 1, 0, 1,
        { "Max", "Zoë", "May", "Clara Lee" }, "Zoë", "" },
};

class ProfilesReading : public ::testing::Test {
protected:
    ProfilesReading()
        : rig(ReadDiskFile(std::string(ContentSource()) + "/settings/user_events.xml"),
            ReadDiskFile(std::string(ContentSource()) + "/settings/scenes/game/game_balls.xml"))
    {
        rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    }

    std::vector<std::string> Users()
    {
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        return users;
    }
    std::string Said()
    {
        std::string said;
        for (const auto& entry : rig.log.entries())
            said += "\n  " + entry.text;
        return said;
    }
    // The player's level as her image gives it.
    std::uint32_t Level(const std::vector<char>& image)
    {
        CUserProfiles::profile_serializer<FakeGame, boost::archive::bounded_binary_iarchive,
            boost::archive::binary_oarchive>
            serializer(rig.game);
        std::istringstream in(std::string(image.begin(), image.end()));
        std::vector<std::string> damaged;
        EXPECT_TRUE(serializer.Load(in, nullptr, damaged));
        EXPECT_TRUE(damaged.empty()) << damaged.front();
        return data::user->_adv_level;
    }

    SaveRig rig;
};

// Each damage leaves every player, each with her image's sections whole, none
// made up and the current one current; the file read in part is kept aside,
// the index written afresh names every player, and the next start reads them
// without a word.
TEST_F(ProfilesReading, OneChangedBitCostsNoPlayer)
{
    for (const OneBit& c : k_one_bits) {
        SCOPED_TRACE(c.what);
        const PlayedLayout file(ReadPlayed(c.file));
        std::size_t at = 0;
        switch (c.part) {
        case Part::name:
            at = file.records[c.record].at + 8 + c.byte;
            break;
        case Part::layout:
            at = file.records_at + 1;
            break;
        case Part::item_version:
            at = file.count_at + 8;
            break;
        case Part::section_length:
            at = file.records[c.record].image_at + k_image_preamble;
            for (std::size_t i = 0; i < c.byte; ++i)
                at += 8 + PlayedLayout::LengthAt(file.bytes, at);
            break;
        }
        std::string bytes = file.bytes;
        bytes[at] = static_cast<char>(bytes[at] ^ c.mask);
        for (const char* name : { "profiles.xml.damaged", "profiles.xml.kept", "profiles.xml.index" })
            std::remove(rig.dir.file(name).c_str());
        rig.dir.write("profiles.xml", bytes);
        if (c.index)
            rig.dir.write(
                "profiles.xml.index", c.earlier ? EarlierVersion(ReadPlayed(c.index)) : ReadPlayed(c.index));
        rig.log.Clear();
        rig.MakeProfiles();

        EXPECT_EQ(Users(), c.players) << Said();
        EXPECT_EQ(rig.profiles().GetCurUser(), c.current) << Said();
        if (*c.warned) {
            EXPECT_TRUE(rig.log.Contains(c.warned, 3)) << Said();
        }
        EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), bytes) << "what was read in part is kept aside";
        // Every file here has the records' layout this program writes.
        EXPECT_FALSE(rig.log.Contains("read as version 1")) << Said();
        std::size_t i = 0;
        for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles()) {
            const std::string image(profile.data.begin(), profile.data.end());
            if (i == c.record && c.part == Part::section_length) {
                const std::string saved = file.Image(i);
                EXPECT_EQ(SectionTexts(image), SectionTexts(saved));
                EXPECT_EQ(Level(profile.data), Level(std::vector<char>(saved.begin(), saved.end())))
                    << "her progress is read";
            } else {
                EXPECT_TRUE(image == file.Image(i)) << profile.name << "'s image is kept byte for byte";
            }
            ++i;
        }
        // The index written afresh names them all.
        std::vector<CProfilesIndex::File> index;
        std::string reason;
        EXPECT_TRUE(CProfilesIndex::Read(rig.dir.read("profiles.xml.index"), index, reason)) << reason;
        std::vector<std::string> indexed;
        for (const CProfilesIndex::Record& record :
            index.empty() ? index.emplace_back().records : index.front().records)
            indexed.push_back(record.name);
        EXPECT_EQ(indexed, c.players);

        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_TRUE(rig.log.entries().empty()) << Said();
        EXPECT_EQ(Users(), c.players);
        EXPECT_EQ(rig.profiles().GetCurUser(), c.current);
    }
}

// The image with text added to its last section's.
std::vector<char> WithText(const std::string& image, const std::string& text)
{
    std::size_t last = k_image_preamble;
    for (std::size_t at = k_image_preamble; at + 8 <= image.size();
         at += 8 + static_cast<std::size_t>(PlayedLayout::LengthAt(image, at)))
        last = at;
    std::string grown = image + text;
    const std::uint64_t length = PlayedLayout::LengthAt(image, last) + text.size();
    std::memcpy(grown.data() + last, &length, sizeof length);
    return std::vector<char>(grown.begin(), grown.end());
}

// A player's image that holds a whole record's bytes in a section's text (a
// record read by chance there reads whole) and whose own length is one bit
// off, so that the bytes alone end the image where that record starts: beside
// the index, which confirms the image, the record is none and the player keeps
// her whole image.
TEST_F(ProfilesReading, AWholeRecordInsideAnImageTheIndexConfirmsTakesThePlaceOfNone)
{
    const PlayedLayout file(ReadPlayed("max_zoe_may_clara.stage5.xml"));
    constexpr std::size_t k_bit = 13;
    // The record: a name and another player's image, as long as that bit.
    std::string record(8, '\0');
    const std::string name = "Ghost";
    const std::uint64_t name_length = name.size();
    std::memcpy(record.data(), &name_length, sizeof name_length);
    record += name + std::string(8, '\0');
    const std::string may = file.Image(2);
    const std::vector<char> image
        = WithText(may, std::string((1u << k_bit) - record.size() - may.size(), 'x'));
    const std::uint64_t image_length = image.size();
    std::memcpy(record.data() + 8 + name.size(), &image_length, sizeof image_length);
    record.append(image.begin(), image.end());
    ASSERT_EQ(record.size(), 1u << k_bit);

    std::list<CUserProfiles::Profile> players;
    for (std::size_t r = 0; r < file.records.size(); ++r) {
        const std::string own = file.Image(r);
        players.push_back({ file.records[r].name, std::vector<char>(own.begin(), own.end()), {} });
    }
    const std::string max = file.Image(0);
    ASSERT_EQ(max.size() >> k_bit & 1, 0u);
    players.front().data = WithText(max, record);
    CProfilesIndex::File described;
    std::string bytes = CUserProfiles::WriteBinary(players, file.current, described);
    const PlayedLayout saved(bytes);
    bytes[saved.records[0].image_length_at + k_bit / 8] ^= static_cast<char>(1 << (k_bit % 8));

    rig.dir.write("profiles.xml", bytes);
    rig.dir.write("profiles.xml.index", CProfilesIndex::Write({ described }));
    rig.log.Clear();
    rig.MakeProfiles();
    EXPECT_EQ(Users(), file.Names()) << Said();
    EXPECT_EQ(rig.profiles().GetCurUser(), file.current);
    auto player = players.begin();
    for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles()) {
        EXPECT_TRUE(profile.data == player->data) << profile.name << "'s image is kept byte for byte";
        ++player;
    }
}

// A byte the sweep changes, and whose it is.
struct Place {
    std::size_t at;
    std::size_t record; // SIZE_MAX: the file's head
    const char* part;
};

std::vector<Place> Places(const PlayedLayout& file)
{
    std::vector<Place> places;
    for (std::size_t at = 0; at < file.records_at + 5; ++at) {
        const char* part = at < file.current_at ? "archive head"
            : at < file.current_at + 8          ? "current name length"
            : at < file.count_at - 5            ? "current name"
            : at < file.count_at                ? "list preamble"
            : at < file.count_at + 8            ? "count"
            : at < file.records_at              ? "item version"
                                                : "records' preamble";
        places.push_back({ at, SIZE_MAX, part });
    }
    for (std::size_t r = 0; r < file.records.size(); ++r) {
        const PlayedLayout::Record& record = file.records[r];
        for (std::size_t at = record.at; at < record.image_at + k_image_preamble; ++at) {
            const char* part = at < record.at + 8 ? "name length"
                : at < record.image_length_at     ? "name"
                : at < record.image_at            ? "image length"
                                                  : "image preamble";
            places.push_back({ at, r, part });
        }
        for (std::size_t at = record.image_at + k_image_preamble; at < record.end;
             at += 8 + PlayedLayout::LengthAt(file.bytes, at)) {
            for (std::size_t byte = 0; byte < 8; ++byte)
                places.push_back({ at + byte, r, "section length" });
        }
    }
    return places;
}

std::vector<CProfilesIndex::File> ReadIndex(const std::string& text)
{
    std::vector<CProfilesIndex::File> files;
    std::string reason;
    if (!text.empty() && !CProfilesIndex::Read(text, files, reason))
        files.clear();
    return files;
}

// Do the names differ in one byte?
bool OneByteApart(const std::string& a, const std::string& b)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return a.size() == b.size() && differ == 1;
}

// The bits by which two names of one length differ.
unsigned BitsApart(const std::string& a, const std::string& b)
{
    unsigned bits = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        bits += static_cast<unsigned>(__builtin_popcount(static_cast<unsigned char>(a[i] ^ b[i])));
    return bits;
}

// Does an index description give the file's records as they are?
bool Describes(const std::vector<CProfilesIndex::File>& index, const CProfilesIndex::File& own)
{
    for (const CProfilesIndex::File& file : index) {
        bool same = file.records.size() == own.records.size();
        for (std::size_t i = 0; same && i < own.records.size(); ++i)
            same = static_cast<const CProfilesIndex::Span&>(file.records[i]) == own.records[i];
        if (same)
            return true;
    }
    return false;
}

// The current players that descriptions giving the file's records as they are name.
std::vector<std::string> CurrentsOf(
    const std::vector<CProfilesIndex::File>& index, const CProfilesIndex::File& own)
{
    std::vector<std::string> names;
    for (const CProfilesIndex::File& file : index) {
        if (Describes({ file }, own) && file.current < own.records.size())
            names.push_back(own.records[file.current].name);
    }
    return names;
}

// The name an index description gives the one record with this image;
// empty where none does, or several records have it.
std::string NameOf(const std::vector<CProfilesIndex::File>& index, const std::string& image)
{
    const std::uint32_t sum = CProfilesIndex::Sum(image.data(), image.size());
    std::string name;
    for (const CProfilesIndex::File& file : index) {
        std::size_t found = 0;
        std::string named;
        for (const CProfilesIndex::Record& record : file.records) {
            if (record.named && record.image.length == image.size() && record.image.sum == sum) {
                ++found;
                named = record.name;
            }
        }
        if (found == 1 && (name.empty() || name == named))
            name = named;
        else if (found > 1)
            return "";
    }
    return name;
}

struct Beside {
    std::string what;
    std::string index; // the text; empty for none
    // The game left it so: a repair beside it is tried too.
    bool left = false;
};

// A played file and the indexes of other saves a player may have beside it.
struct Source {
    const char* file;
    std::vector<std::pair<const char*, const char*>> others; // what, index file
    // The index the program wrote with it; where none was kept, the one a save describes it with.
    const char* own = nullptr;
};

const Source k_sources[] = {
    { "ann_after_level_3.xml",
        { { "newer", "starts/index2/ann_after_level_3.start2.xml.index" },
            { "more players", "starts/index2/two_players.start2.xml.index" },
            { "another file's", "starts/index2/ann_after_the_first_epoch.start2.xml.index" } } },
    { "two_players.xml",
        { { "newer", "starts/index2/two_players.start2.xml.index" },
            { "fewer players", "starts/index2/ann_after_level_3.start2.xml.index" },
            { "more players", "starts/index2/four_players.start2.xml.index" } } },
    { "starts/index2/two_players.start2.xml",
        { { "older", "starts/index2/two_players.start1.xml.index" },
            { "another file's", "starts/index2/four_players.start2.xml.index" } } },
    { "four_players.xml",
        { { "newer", "starts/index2/four_players.start2.xml.index" },
            { "fewer players", "starts/index2/two_players.start2.xml.index" },
            { "another file's", "starts/index2/ann_after_the_first_epoch.start2.xml.index" } } },
    { "starts/index2/four_players.start2.xml",
        { { "older", "starts/index2/four_players.start1.xml.index" },
            { "fewer players", "starts/index2/ann_after_level_3.start2.xml.index" } } },
    { "ann_after_the_first_epoch.xml",
        { { "newer", "starts/index2/ann_after_the_first_epoch.start2.xml.index" },
            { "another file's", "starts/index2/four_players.start2.xml.index" } } },
    // Players whose names lie one bit apart (Max, May; Anna, Anne).
    { "max_zoe_may_clara.stage1.xml",
        { { "more players", "max_zoe_may_clara.stage3.xml.index" },
            { "another file's", "anna_anne.stage1.xml.index" } },
        "max_zoe_may_clara.stage1.xml.index" },
    { "max_zoe_may_clara.stage3.xml",
        { { "fewer players", "max_zoe_may_clara.stage1.xml.index" },
            { "more players", "max_zoe_may_clara.stage4.xml.index" } },
        "max_zoe_may_clara.stage3.xml.index" },
    { "max_zoe_may_clara.stage5.xml",
        { { "older", "max_zoe_may_clara.stage4.xml.index" },
            { "newer", "max_zoe_may_clara.stage6.xml.index" },
            { "fewer players", "max_zoe_may_clara.stage2.xml.index" },
            { "another file's", "anna_anne.stage2.xml.index" } },
        "max_zoe_may_clara.stage5.xml.index" },
    { "anna_anne.stage2.xml",
        { { "fewer players", "anna_anne.stage1.xml.index" }, { "newer", "anna_anne.stage3.xml.index" },
            { "another file's", "max_zoe_may_clara.stage5.xml.index" } },
        "anna_anne.stage2.xml.index" },
    // Beside the index a save that changed the file leaves (it and the one before).
    { "starts/index2/anna_anne.stage2.start2.xml",
        { { "older", "starts/index2/anna_anne.stage2.start1.xml.index" },
            { "another file's", "starts/index2/max_zoe_may_clara.stage5.start2.xml.index" } },
        "starts/index2/anna_anne.stage2.start2.xml.index" },
    // Sets made after the reading was last tuned: Ida, Ada (one bit apart) and
    // José; Lee, Lea (one bit apart) and a name of sixteen letters.
    { "ida_ada_jose.stage4.xml",
        { { "older", "ida_ada_jose.stage3.xml.index" }, { "newer", "ida_ada_jose.stage5.xml.index" },
            { "fewer players", "ida_ada_jose.stage2.xml.index" },
            { "another file's", "lee_lea_lily.stage4.xml.index" } },
        "ida_ada_jose.stage4.xml.index" },
    { "lee_lea_lily.stage3.xml",
        { { "fewer players", "lee_lea_lily.stage2.xml.index" }, { "newer", "lee_lea_lily.stage4.xml.index" },
            { "another file's", "ida_ada_jose.stage3.xml.index" } },
        "lee_lea_lily.stage3.xml.index" },
};

class ProfilesSweep : public ::testing::TestWithParam<Source> {
protected:
    // An index as the sweep reads the file beside it.
    struct Read {
        const Beside* beside = nullptr;
        std::vector<CProfilesIndex::File> index;
        bool describes = false; // a description gives the file's records as they are
        std::vector<std::string> currents; // the current players such descriptions name
    };

    // The failures, counted by place and index, with the first few of each told whole.
    void Fail(const std::string& kind, const std::string& story)
    {
        if (++_failures[kind] <= 3)
            _stories.push_back(kind + ": " + story);
    }

    void Sweep(const PlayedLayout& file, const CProfilesIndex::File& own, const std::vector<Beside>& indexes)
    {
        std::size_t current = SIZE_MAX;
        for (std::size_t r = 0; r < file.records.size(); ++r)
            current = file.records[r].name == file.current ? r : current;
        ASSERT_NE(current, SIZE_MAX);
        std::vector<std::vector<std::string>> sections;
        for (std::size_t r = 0; r < file.records.size(); ++r) {
            sections.push_back(SectionTexts(file.Image(r)));
            ASSERT_FALSE(sections.back().empty());
        }
        std::vector<Read> reads;
        for (const Beside& beside : indexes) {
            Read& read = reads.emplace_back();
            read.beside = &beside;
            read.index = ReadIndex(beside.index);
            read.describes = Describes(read.index, own);
            read.currents = CurrentsOf(read.index, own);
        }
        for (const Place& place : Places(file)) {
            for (int mask = 1; mask <= 256; mask *= 2) {
                std::string bytes = file.bytes;
                bytes[place.at] = static_cast<char>(bytes[place.at] ^ (mask == 256 ? 255 : mask));
                const std::string what
                    = "byte " + std::to_string(place.at) + " ^ " + std::to_string(mask == 256 ? 255 : mask);
                // What the bytes alone keep, which no index may take away.
                const CProfilesReading bare(bytes, {});
                for (const Read& read : reads) {
                    const std::string kind = std::string(place.part) + " beside " + read.beside->what;
                    if (read.index.empty()) {
                        Check(file, bytes, bare, read, place, current, sections, kind, what);
                        continue;
                    }
                    const CProfilesReading reading(bytes, read.index);
                    Check(file, bytes, reading, read, place, current, sections, kind, what);
                    KeepsWhatTheBytesKeep(bare, reading, kind, what);
                }
            }
        }
    }

    void KeepsWhatTheBytesKeep(const CProfilesReading& bare, const CProfilesReading& reading,
        const std::string& kind, const std::string& what)
    {
        for (const CUserProfiles::Profile& alone : bare.GetProfiles()) {
            const bool kept = std::any_of(reading.GetProfiles().begin(), reading.GetProfiles().end(),
                [&alone](const CUserProfiles::Profile& profile) { return profile.data == alone.data; });
            if (!kept)
                return Fail(kind + " (an image the bytes alone keep)",
                    what + ": the image of \"" + alone.name + "\" (" + std::to_string(alone.data.size())
                        + ") is lost beside the index");
        }
    }

    void Check(const PlayedLayout& file, const std::string& bytes, const CProfilesReading& reading,
        const Read& beside, const Place& place, std::size_t current,
        const std::vector<std::vector<std::string>>& sections, const std::string& kind,
        const std::string& what)
    {
        const std::vector<CProfilesIndex::File>& index = beside.index;
        ++_cases;
        const std::list<CUserProfiles::Profile>& profiles = reading.GetProfiles();
        std::string read;
        for (const CUserProfiles::Profile& profile : profiles)
            read += " \"" + profile.name + "\" (" + std::to_string(profile.data.size()) + ")";
        const std::string story = what + ": read" + read + ", current \"" + reading.GetCurrent() + "\"";
        // Bytes a description holds whole are the save it describes (one bit
        // from this one, as a save that made another player current is).
        for (const CProfilesIndex::File& described : index) {
            if (!CProfilesIndex::Holds(bytes, described))
                continue;
            if (!reading.IsSound() || reading.GetCurrent() != PlayedLayout(bytes).current)
                return Fail(kind, story + ": a save the index describes whole is not read as it is");
            return;
        }
        if (profiles.size() != file.records.size())
            return Fail(kind, story + ": players lost or made up");
        const std::size_t r = place.record;
        const bool in_name = r != SIZE_MAX && place.at < file.records[r].image_length_at;
        // The damaged record whose image the index names keeps that name,
        // where its bytes still hold the image.
        const bool image_whole = r != SIZE_MAX && place.at < file.records[r].image_at;
        const std::string indexed = image_whole ? NameOf(index, file.Image(r)) : std::string();
        // A damaged name that became a later player's, with no index naming
        // either image, leaves that later player under another name.
        std::size_t renamed = SIZE_MAX;
        if (in_name && indexed.empty()) {
            const std::string name = bytes.substr(file.records[r].at + 8, file.records[r].name.size());
            for (std::size_t j = r + 1; j < file.records.size(); ++j) {
                if (file.records[j].name == name && NameOf(index, file.Image(j)).empty())
                    renamed = j;
            }
        }
        std::set<std::string> names;
        auto profile = profiles.begin();
        for (std::size_t i = 0; i < file.records.size(); ++i, ++profile) {
            const std::string image(profile->data.begin(), profile->data.end());
            if (!player_name::IsValid(profile->name) || !_font.Types(profile->name)
                || !names.insert(profile->name).second)
                return Fail(kind, story + ": a name no player can have, or twice");
            if (i != r) {
                if (image != file.Image(i))
                    return Fail(kind, story + ": " + file.records[i].name + "'s image changed");
                if (profile->name != file.records[i].name && i != renamed)
                    return Fail(kind, story + ": " + file.records[i].name + " renamed");
                continue;
            }
            if (SectionTexts(image) != sections[i])
                return Fail(kind, story + ": " + file.records[i].name + " lost a section");
            if ((!in_name || !indexed.empty()) && profile->name != file.records[i].name)
                return Fail(kind, story + ": " + file.records[i].name + " renamed");
        }
        const std::string current_name
            = std::next(profiles.begin(), static_cast<std::ptrdiff_t>(current))->name;
        if (r != current && renamed != current && reading.GetCurrent() != current_name) {
            // Where no index describes the file's records, a current name
            // changed to another player's, or to one a byte from another
            // player's and as few bits from hers, cannot tell whose it was.
            const std::string head_name = bytes.substr(file.current_at + 8, file.current.size());
            const unsigned hers = BitsApart(current_name, head_name);
            std::size_t as_near = 0;
            for (const std::string& name : names) {
                if (name != current_name && OneByteApart(name, head_name))
                    as_near += BitsApart(name, head_name) <= hers ? 1 : 0;
            }
            // So does one that a description of these records names current
            // where another names her (a save that made another current).
            std::size_t as_near_described = 0;
            for (const std::string& name : beside.currents) {
                if (name != current_name && OneByteApart(name, head_name))
                    as_near_described += BitsApart(name, head_name) <= hers ? 1 : 0;
            }
            const bool unknowable = std::string(place.part) == "current name"
                && ((!beside.describes && (names.count(head_name) > 0 || as_near > 0))
                    || as_near_described > 0);
            if (!unknowable)
                return Fail(kind, story + ": the current player is no longer current");
        }
        if (r == current && !names.count(reading.GetCurrent()))
            return Fail(kind, story + ": no player is current");
        // What the log tells of the file's count is the head's count, and of
        // the players it holds, those read.
        for (const std::string& note : reading.GetNotes()) {
            std::size_t told = 0;
            std::size_t holds = profiles.size();
            const bool counts
                = std::sscanf(note.c_str(), "CUserProfiles: the file counts %zu profiles and holds %zu",
                      &told, &holds)
                    >= 1
                || std::sscanf(note.c_str(), "CUserProfiles: profile %*u of %zu", &told) == 1;
            if (counts && (told != file.records.size() || holds != profiles.size())
                && std::string(place.part) != "count")
                return Fail(kind, story + ": the log says \"" + note + "\"");
        }
        // Her own record damaged, she stays current under the name she keeps.
        // Where no index names her image, a player whose name the head's is as
        // near as to her damaged one may be taken for her.
        if (r == current && reading.GetCurrent() != current_name) {
            const std::string name = bytes.substr(file.records[r].at + 8, file.records[r].name.size());
            const unsigned hers = BitsApart(name, file.current);
            bool as_near = false;
            for (std::size_t j = 0; j < file.records.size(); ++j) {
                const std::string& other = file.records[j].name;
                as_near = as_near
                    || (j != r
                        && (other == name
                            || (OneByteApart(other, file.current)
                                && BitsApart(other, file.current) <= hers)));
            }
            if (!in_name || !indexed.empty() || !as_near)
                return Fail(
                    kind, story + ": the current player, whose record is damaged, is no longer current");
        }

        // What a save writes reads the same, whole.
        CProfilesIndex::File written;
        const std::string saved = CUserProfiles::WriteBinary(profiles, reading.GetCurrent(), written);
        const CProfilesReading again(saved, { written });
        if (!again.IsSound() || again.GetCurrent() != reading.GetCurrent())
            return Fail(kind, story + ": the saved file does not read whole");
        auto before = profiles.begin();
        for (const CUserProfiles::Profile& after : again.GetProfiles()) {
            if (after.name != before->name || after.data != before->data)
                return Fail(kind, story + ": the saved file reads otherwise");
            ++before;
        }
        if (reading.IsSound() || !beside.beside->left)
            return;
        // The repair cut after its index: the mended file's description in
        // front of this index's, beside the damaged file still on disk.
        std::vector<CProfilesIndex::File> repair { written };
        repair.insert(repair.end(), index.begin(), index.end());
        const std::vector<CProfilesIndex::File> repaired = ReadIndex(CProfilesIndex::Write(repair));
        if (repaired.empty())
            return Fail(kind, story + ": the repair's index does not read");
        const CProfilesReading mended(bytes, repaired);
        if (mended.GetCurrent() != reading.GetCurrent() || mended.GetProfiles().size() != profiles.size())
            return Fail(kind + " (the repair's index)",
                story + ": beside it \"" + mended.GetCurrent() + "\" of "
                    + std::to_string(mended.GetProfiles().size()));
        before = profiles.begin();
        for (const CUserProfiles::Profile& after : mended.GetProfiles()) {
            if (after.name != before->name || after.data != before->data)
                return Fail(kind + " (the repair's index)",
                    story + ": beside it \"" + before->name + "\" reads as \"" + after.name + "\" ("
                        + std::to_string(after.data.size()) + ")");
            ++before;
        }
    }

    void Report()
    {
        std::size_t failed = 0;
        std::string table;
        for (const auto& [kind, count] : _failures) {
            failed += count;
            table += "\n  " + kind + ": " + std::to_string(count);
        }
        std::string stories;
        for (const std::string& story : _stories)
            stories += "\n  " + story;
        EXPECT_EQ(failed, 0u) << "of " << _cases << " cases" << table << "\nthe first:" << stories;
    }

    const FontLetters& _font = GameFontLetters();
    std::size_t _cases = 0;
    std::map<std::string, std::size_t> _failures;
    std::vector<std::string> _stories;
};

TEST_P(ProfilesSweep, OneChangedBitOrByteCostsNoOtherPlayerBesideAnyIndex)
{
    const Source& source = GetParam();
    const PlayedLayout file(ReadPlayed(source.file));
    // The index this program writes beside the file, as a save describes it.
    const CProfilesReading sound(file.bytes, {});
    ASSERT_TRUE(sound.IsSound());
    const std::string own = source.own ? ReadPlayed(source.own) : CProfilesIndex::Write({ sound.Describe() });
    ASSERT_FALSE(ReadIndex(own).empty());
    std::string damaged = own;
    damaged[damaged.find("record ") + 7] ^= 1;
    std::vector<Beside> indexes
        = { { "no index", "", true }, { "its own index", own, true }, { "its own damaged index", damaged },
              { "its own index of the earlier version", EarlierVersion(own) } };
    for (const auto& [what, index] : source.others)
        indexes.push_back({ std::string("the index of ") + what + " save", ReadPlayed(index) });
    // The players as a save writes them, and indexes of other saves of them.
    CProfilesIndex::File described;
    ASSERT_EQ(CUserProfiles::WriteBinary(sound.GetProfiles(), file.current, described), file.bytes);
    const PlayedLayout stranger(ReadPlayed("ann_after_the_first_epoch.xml"));
    const IndexStates states(sound.GetProfiles(), file.current, stranger.Image(0));
    for (IndexStates::State& state : states.Make())
        indexes.push_back({ "the index of " + state.what, std::move(state.index) });
    for (IndexStates::State& state : states.SaveSteps())
        indexes.push_back({ "the index of " + state.what, std::move(state.index), state.at_rest });
    ASSERT_TRUE(_font.Loaded());
    Sweep(file, sound.Describe(), indexes);
    Report();
}

INSTANTIATE_TEST_SUITE_P(Played, ProfilesSweep, ::testing::ValuesIn(k_sources),
    [](const ::testing::TestParamInfo<Source>& source) {
        std::string name;
        for (const char c : std::string(source.param.file)) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        }
        return name;
    });

} // namespace
} // namespace quarn::test
