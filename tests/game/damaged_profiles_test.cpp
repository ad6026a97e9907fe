// Profiles files, each damaged in one place as a disk, a cut copy or a stray
// write may leave it: at every record boundary and inside every field cut
// short, every byte of each record's head and of the file's head changed, a
// sample of its image's bytes changed. Each file is read with the index the
// game writes beside it and without one (a file saved before there was one,
// or whose index is lost). Each time the players whose records the damage
// missed are read whole, the damaged one keeps what can be read of it (and is
// dropped only where neither its name nor its image can be read), no player is made up from
// other bytes, a player is current, and the start after it reads the mended
// file without a word. The files are ones the game wrote after play (in
// played/) and ones the tests make through the game's save path.
#include "child_process.h"
#include "font_letters.h"
#include "played_file.h"
#include "save_rig.h"
#include "test_paths.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/player_name.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/user.h"

#include <algorithm>
#include <boost/archive/binary_oarchive.hpp>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace quarn::test {
namespace {

using Serializer = CUserProfiles::profile_serializer<FakeGame, boost::archive::bounded_binary_iarchive,
    boost::archive::binary_oarchive>;

// The image's class preamble, before its sections.
constexpr std::size_t k_image_preamble = 5;

// The image's sections, as the game writes them.
const char* const k_sections[]
    = { "UserData", "ChipsData", "UserEvents", "TrophyRoom", "GameScene", "MenuScene" };

// Where a player's record lies in the file.
struct Record {
    std::string name;
    std::uint32_t level = 0;
    std::size_t at = 0; // the name's length; the first record's class preamble is before it
    std::size_t image_length_at = 0;
    std::size_t image_at = 0;
    std::size_t end = 0;
    std::vector<std::size_t> sections; // where each section's length lies, in the image
};

struct SavedFile {
    std::string bytes;
    std::string current;
    std::size_t current_at = 0; // the current player's name's length, in the head
    std::size_t count_at = 0; // the list's count
    std::vector<Record> records;
    std::string index; // as the game writes it beside the file

    std::string Image(std::size_t record) const
    {
        const Record& r = records[record];
        return bytes.substr(r.image_at, r.end - r.image_at);
    }
    std::size_t CurrentRecord() const
    {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].name == current)
                return i;
        }
        return SIZE_MAX;
    }
};

// What becomes of a record.
enum class Keeps {
    whole, // its name and image as saved
    reads, // its name, and an image that reads whole with the progress saved
    before, // its name, and an image whose sections before the damage read
    afresh, // its name, without an image
    nothing, // no player
};

struct Fate {
    std::size_t record;
    Keeps keeps;
    std::string name; // the name read (a damaged one may read as another)
    std::size_t intact = 0; // before: the image's bytes before the damage
};

struct Case {
    std::string what;
    std::string bytes;
    std::vector<Fate> players;
    bool head = false; // the file's head is damaged: its current name may not be read
    std::string index; // the index beside the file; the file's own unless given
    // The file still reads whole by its own format (a byte inside an image,
    // a name changed to another): it is taken as it is and kept nowhere.
    bool sound = false;
};

// How a file is read.
enum class Beside {
    index, // with the index the game wrote
    nothing, // as saved before there was one
    damaged_index, // with an index that cannot be read: as without one
};
const char* const k_beside_names[] = { "WithIndex", "WithoutIndex", "WithADamagedIndex" };

class DamagedProfiles : public ::testing::Test {
protected:
    DamagedProfiles()
        : rig(ReadDiskFile(std::string(ContentSource()) + "/settings/user_events.xml"),
            ReadDiskFile(std::string(ContentSource()) + "/settings/scenes/game/game_balls.xml"))
    {
        rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    }

    // Players made and saved as the game makes and saves them.
    SavedFile Save(
        const std::vector<std::pair<const char*, std::uint32_t>>& players, bool trophies, const char* current)
    {
        std::remove(rig.ProfilesPath().c_str());
        std::remove((rig.ProfilesPath() + ".index").c_str());
        rig.MakeProfiles();
        rig.Bind();
        for (const auto& [name, level] : players) {
            EXPECT_TRUE(rig.profiles().AddUser(name, false));
            EXPECT_TRUE(rig.profiles().SetCurUser(name));
            data::user->_adv_level = level;
            data::user->_adv_n_completed_levels = level - 1;
            data::user->_trophies_send_login = std::string(name) + "@example.org";
            data::game::chips->_last_used_bonus = 21;
            rig.game.menu_scene._cross_promo_hidden = level > 4;
            rig.game.trophy_room->_sent_logins = { name };
            if (trophies) {
                data::user->AcquireTrophy("TROPHY_CHAIN_REACTION", TrophyData { 20, 1700000000 });
                data::user->AcquireTrophy("TROPHY_FIRST_BUILDING", TrophyData { 10, 1700000100 });
                data::user->AcquireTrophy("TROPHY_UNBROKEN", TrophyData { 40, 1700000200 });
                data::user->SendGameCenterTrophies();
            }
            EXPECT_TRUE(SaveGameData());
        }
        EXPECT_TRUE(rig.profiles().SetCurUser(current));
        EXPECT_TRUE(SaveGameData());
        SavedFile file = Read(rig.dir.read("profiles.xml"));
        file.index = rig.dir.read("profiles.xml.index");
        EXPECT_FALSE(file.index.empty());
        return file;
    }

    // A file the game wrote after play, and the index the game writes for it.
    SavedFile Played(const char* name)
    {
        SavedFile file = Read(ReadPlayed(name));
        rig.dir.write("profiles.xml", file.bytes);
        std::remove((rig.ProfilesPath() + ".index").c_str());
        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2) + rig.log.GetCount(3), 0u);
        EXPECT_EQ(rig.profiles().GetCurUser(), file.current);
        EXPECT_TRUE(rig.profiles().SaveProfiles());
        EXPECT_EQ(rig.dir.read("profiles.xml"), file.bytes) << "the game writes the file as it read it";
        file.index = rig.dir.read("profiles.xml.index");
        EXPECT_FALSE(file.index.empty());
        return file;
    }

    // Where the file's parts lie (played_file.h); the players' levels are read from their images.
    SavedFile Read(const std::string& bytes)
    {
        const PlayedLayout layout(bytes);
        SavedFile file;
        file.bytes = bytes;
        file.current_at = layout.current_at;
        file.current = layout.current;
        file.count_at = layout.count_at;
        for (const PlayedLayout::Record& played : layout.records) {
            Record& record = file.records.emplace_back();
            record.at = played.at;
            record.name = played.name;
            record.image_length_at = played.image_length_at;
            record.image_at = played.image_at;
            record.end = played.end;
            for (std::size_t section = 5; section < record.end - record.image_at;
                 section += 8 + PlayedLayout::LengthAt(bytes, record.image_at + section))
                record.sections.push_back(section);
            EXPECT_EQ(record.sections.size(), std::size(k_sections)) << record.name;
            const std::string image = file.Image(file.records.size() - 1);
            const auto [loaded, damaged] = Load(std::vector<char>(image.begin(), image.end()));
            EXPECT_TRUE(loaded && damaged.empty()) << record.name;
            record.level = data::user->_adv_level;
        }
        EXPECT_EQ(file.records.empty() ? 0 : file.records.back().end, bytes.size());
        EXPECT_NE(file.CurrentRecord(), SIZE_MAX);
        return file;
    }

    // The cases of one file: every record's head changed byte by byte, cuts at
    // its boundaries and inside its fields, a sample of its image's bytes
    // changed; every byte of the file's head changed by a bit and whole (the
    // archive's own head, the current name's length, the list's preamble,
    // count and item version, the records' preamble): the head's current
    // player stays current. With the index, the whole head names the current
    // player's record whatever became of its own name.
    static std::vector<Case> Cases(const SavedFile& file, bool indexed)
    {
        std::vector<Case> cases;
        const std::size_t n = file.records.size();
        // The others whole, record r as given; with cut, none after r.
        const auto players = [n, &file](std::size_t r, const Fate& damaged, bool cut) {
            std::vector<Fate> list;
            for (std::size_t i = 0; i < n; ++i) {
                if (i == r && damaged.keeps != Keeps::nothing)
                    list.push_back(damaged);
                else if (i < r || (i > r && !cut))
                    list.push_back({ i, Keeps::whole, file.records[i].name });
            }
            return list;
        };
        const auto changed = [&](const std::string& what, std::size_t at, unsigned char mask, std::size_t r,
                                 Fate damaged, bool sound = false) {
            std::string bytes = file.bytes;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            cases.push_back({ what + " byte " + std::to_string(at) + " ^ " + std::to_string(mask), bytes,
                players(r, damaged, false), false, "", sound });
        };
        const auto cut = [&](const std::string& what, std::size_t at, std::size_t r, Fate damaged) {
            cases.push_back({ what + " cut at " + std::to_string(at), file.bytes.substr(0, at),
                players(r, damaged, true), false, "" });
        };
        // Each byte of a length changed: the low byte by several bits (a
        // length a little off), the others by their high bit (far past the file).
        const auto length_masks = [](std::size_t byte) {
            return byte == 0 ? std::vector<unsigned char> { 1, 2, 4, 128 }
                             : std::vector<unsigned char> { static_cast<unsigned char>(byte == 1 ? 1 : 128) };
        };
        // A letter's case, a blank to a control character, a byte no UTF-8 text has.
        const auto name_mask = [](std::size_t byte) -> unsigned char {
            return byte % 3 == 0 ? 32 : byte % 3 == 1 ? 128 : 64;
        };

        // The file's head: every player stays whole.
        const Fate none { SIZE_MAX, Keeps::whole, "" };
        const std::size_t records_at = file.records.front().at - 5;
        const auto head_part = [&](const char* what, std::size_t from, std::size_t to) {
            for (std::size_t at = from; at < to; ++at) {
                for (const unsigned char mask : { 1, 128, 255 })
                    changed(what, at, mask, SIZE_MAX, none);
            }
        };
        head_part("archive's head", 0, file.current_at);
        head_part("list's class preamble", file.count_at - 5, file.count_at);
        head_part("item version", file.count_at + 8, records_at);
        head_part("records' class preamble", records_at, records_at + 5);
        for (std::size_t byte = 0; byte < 8; ++byte) {
            std::vector<unsigned char> masks = length_masks(byte);
            masks.push_back(255);
            for (const unsigned char mask : masks) {
                changed("current name's length", file.current_at + byte, mask, SIZE_MAX, none);
                changed("count", file.count_at + byte, mask, SIZE_MAX, none);
            }
        }
        // The current name itself: it may no longer name its player.
        for (std::size_t byte = 0; byte < file.current.size(); ++byte) {
            changed("current name", file.current_at + 8 + byte, name_mask(byte), SIZE_MAX, none);
            cases.back().head = true;
        }
        // The list's class preamble and item version.
        for (const std::size_t at : { file.count_at - 4, file.count_at + 8 })
            changed("list's head", at, 1, SIZE_MAX, none);

        for (std::size_t r = 0; r < n; ++r) {
            const Record& record = file.records[r];
            const std::string who = record.name + "'s ";
            const Fate whole { r, Keeps::whole, record.name };
            const bool current = r == file.CurrentRecord();
            // A cut inside the current player's record takes her image, not
            // her name: the head names her, where she alone is missing or
            // the index puts her record there.
            const Fate gone = current && (indexed || r + 1 == n) ? Fate { r, Keeps::afresh, record.name }
                                                                 : Fate { r, Keeps::nothing, "" };
            if (r == 0) {
                // The records' class preamble's version: 2 names no layout.
                changed(who + "class preamble", record.at - 5 + 1, 2, r, whole);
            }
            for (std::size_t byte = 0; byte < 8; ++byte) {
                for (const unsigned char mask : length_masks(byte)) {
                    changed(who + "name length", record.at + byte, mask, r, whole);
                    changed(who + "image length", record.image_length_at + byte, mask, r, whole);
                }
            }
            for (std::size_t byte = 0; byte < record.name.size(); ++byte) {
                const unsigned char mask = name_mask(byte);
                std::string name = record.name;
                name[byte] = static_cast<char>(name[byte] ^ mask);
                // The index, which confirms her image, names her. Without
                // it a name changed to another that a player can have leaves
                // a sound file, unless the head names the player; the head
                // names the current player's record whose name cannot be
                // read, and another such is kept under a name made of what
                // reads of it, or a letter the font lacks.
                const bool valid = player_name::IsValid(name) && GameFontLetters().Types(name);
                const auto in_use = [&file, r](const std::string& other) {
                    for (std::size_t i = 0; i < file.records.size(); ++i) {
                        if (i != r && file.records[i].name == other)
                            return true;
                    }
                    return false;
                };
                const std::string read = indexed || (current && !valid) ? record.name
                    : valid                                             ? name
                                                                        : player_name::MadeFrom(name, in_use);
                changed(who + "name", record.at + 8 + byte, mask, r, { r, Keeps::whole, read },
                    valid && !current && !indexed);
            }
            // The image's class preamble: the tracking byte and the version
            // (103 made 102, 101, 99, 111, 231, and past every version).
            for (const auto& [byte, mask] :
                std::initializer_list<std::pair<std::size_t, unsigned char>> { { 0, 1 }, { 0, 255 }, { 1, 1 },
                    { 1, 2 }, { 1, 4 }, { 1, 8 }, { 1, 128 }, { 2, 1 }, { 3, 1 }, { 4, 1 } })
                changed(who + "image's class preamble", record.image_at + byte, mask, r,
                    { r, Keeps::reads, record.name }, true);
            // Inside the image: a section's length (the sections after it
            // stand where their lengths reach the image's end), and a byte
            // inside another.
            const std::size_t first = record.sections[(2 * r) % record.sections.size()];
            const std::size_t other = record.sections[(2 * r + 3) % record.sections.size()];
            const std::size_t inside
                = other + 8 + PlayedLayout::LengthAt(file.bytes, record.image_at + other) / 2;
            changed(who + "image", record.image_at + first, 16, r, { r, Keeps::reads, record.name });
            changed(who + "image", record.image_at + inside, 16, r, { r, Keeps::before, record.name, other },
                true);

            // Cuts at each boundary and inside each field.
            const std::size_t start = r == 0 ? record.at - 5 : record.at;
            cut(who + "record", start, r, { r, Keeps::nothing, "" });
            if (r == 0)
                cut(who + "class preamble", start + 2, r, { r, Keeps::nothing, "" });
            cut(who + "name length", record.at + 3, r, gone);
            cut(who + "name", record.at + 8 + record.name.size() / 2, r, gone);
            cut(who + "image length", record.image_length_at, r, { r, Keeps::afresh, record.name });
            cut(who + "image length", record.image_length_at + 4, r, { r, Keeps::afresh, record.name });
            cut(who + "image", record.image_at, r, { r, Keeps::afresh, record.name });
            cut(who + "image's class preamble", record.image_at + 3, r, { r, Keeps::before, record.name, 3 });
            for (const std::size_t at : { first, first + 4, inside, record.end - 1 - record.image_at })
                cut(who + "image", record.image_at + at, r, { r, Keeps::before, record.name, at });
        }
        return cases;
    }

    // Cuts and changed bytes all through the images, a step apart: wherever
    // the bytes that look like a record fall in a file, a cut or a byte of
    // damage near them is among these.
    static std::vector<Case> ImageCases(const SavedFile& file, std::size_t step)
    {
        std::vector<Case> cases;
        const std::size_t n = file.records.size();
        for (std::size_t r = 0; r < n; ++r) {
            const Record& record = file.records[r];
            for (std::size_t at = k_image_preamble; at < record.end - record.image_at; at += step) {
                std::vector<Fate> cut;
                std::vector<Fate> changed;
                for (std::size_t i = 0; i < n; ++i) {
                    const Fate fate = i == r ? Fate { r, Keeps::before, record.name, at }
                                             : Fate { i, Keeps::whole, file.records[i].name };
                    if (i <= r)
                        cut.push_back(fate);
                    changed.push_back(fate);
                }
                const std::size_t place = record.image_at + at;
                cases.push_back({ record.name + "'s image cut at " + std::to_string(place),
                    file.bytes.substr(0, place), cut, false, "" });
                std::string bytes = file.bytes;
                bytes[place] = static_cast<char>(bytes[place] ^ 16);
                // A changed byte of a section's length is mended; one in a
                // text leaves a file that reads whole.
                const bool length = std::any_of(record.sections.begin(), record.sections.end(),
                    [at](std::size_t section) { return at >= section && at < section + 8; });
                if (length)
                    changed[r] = { r, Keeps::reads, record.name };
                cases.push_back({ record.name + "'s image byte " + std::to_string(place) + " ^ 16", bytes,
                    changed, false, "", !length });
            }
        }
        return cases;
    }

    // The index damaged in one place: the file beside it is read whole all the same.
    static std::vector<Case> IndexCases(const SavedFile& file)
    {
        std::vector<Case> cases;
        std::vector<Fate> all;
        for (std::size_t i = 0; i < file.records.size(); ++i)
            all.push_back({ i, Keeps::whole, file.records[i].name });
        // Each line's first byte and a digit of each of its numbers.
        std::vector<std::size_t> places;
        for (std::size_t at = 0; at < file.index.size(); at = file.index.find('\n', at) + 1) {
            places.push_back(at);
            for (std::size_t blank = file.index.find(' ', at);
                 blank != std::string::npos && blank < file.index.find('\n', at);
                 blank = file.index.find(' ', blank + 1))
                places.push_back(blank + 1);
        }
        for (const std::size_t at : places) {
            std::string index = file.index;
            index[at] = static_cast<char>(index[at] ^ 1);
            cases.push_back(
                { "index byte " + std::to_string(at) + " ^ 1", file.bytes, all, false, index, true });
        }
        cases.push_back({ "index cut by half", file.bytes, all, false,
            file.index.substr(0, file.index.size() / 2), true });
        cases.push_back({ "index empty", file.bytes, all, false, "\n", true });
        return cases;
    }

    // The image read into the game: whether it read, and the sections that did not.
    std::pair<bool, std::vector<std::string>> Load(const std::vector<char>& image)
    {
        Serializer serializer(rig.game);
        std::istringstream in(std::string(image.begin(), image.end()));
        std::vector<std::string> damaged;
        const bool read = serializer.Load(in, nullptr, damaged);
        return { read, damaged };
    }

    std::vector<std::string> Users()
    {
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        return users;
    }

    // Errors and warnings in the log.
    unsigned Complaints() { return rig.log.GetCount(1) + rig.log.GetCount(2) + rig.log.GetCount(3); }

    void Run(const SavedFile& file, Beside beside)
    {
        std::vector<Case> cases = Cases(file, beside == Beside::index);
        for (Case& c : ImageCases(file, 61))
            cases.push_back(std::move(c));
        if (beside == Beside::index) {
            for (Case& c : IndexCases(file))
                cases.push_back(std::move(c));
        }
        const std::size_t current_record = file.CurrentRecord();
        // The index with a byte of its first record's checksum changed.
        std::string damaged_index = file.index;
        damaged_index[damaged_index.find("record ") + 7] ^= 1;
        for (const Case& c : cases) {
            const bool indexed = beside == Beside::index;
            SCOPED_TRACE(c.what);
            for (const char* name : { "profiles.xml.damaged", "profiles.xml.damaged-2", "profiles.xml.kept",
                     "profiles.xml.index" })
                std::remove(rig.dir.file(name).c_str());
            rig.dir.write("profiles.xml", c.bytes);
            if (indexed)
                rig.dir.write("profiles.xml.index", c.index.empty() ? file.index : c.index);
            else if (beside == Beside::damaged_index)
                rig.dir.write("profiles.xml.index", damaged_index);
            rig.log.Clear();
            rig.MakeProfiles();

            std::vector<std::string> names;
            for (const Fate& e : c.players)
                names.push_back(e.name);
            // What the reading said, to tell a failure's story.
            std::string said;
            for (const auto& entry : rig.log.entries())
                said += "\n  " + entry.text;
            EXPECT_EQ(Users(), names) << said;
            if (Users() != names)
                continue;
            const std::list<CUserProfiles::Profile> read = rig.profiles().GetProfiles();
            // A player is current: with the index the one saved so wherever
            // that one's record was read, as without it where its name is read.
            if (!names.empty()) {
                EXPECT_NE(std::find(names.begin(), names.end(), rig.profiles().GetCurUser()), names.end())
                    << "\"" << rig.profiles().GetCurUser() << "\"" << said;
            }
            const auto saved_current = std::find_if(c.players.begin(), c.players.end(),
                [&](const Fate& e) { return e.record == current_record; });
            if (saved_current != c.players.end()
                && (indexed || (!c.head && saved_current->name == file.current))) {
                EXPECT_EQ(rig.profiles().GetCurUser(), saved_current->name) << said;
            }
            // What was read in part is kept whole, and never written over; a
            // file that reads whole is taken as it is, and with its own index
            // a changed byte in it is told.
            if (!c.sound) {
                EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), c.bytes) << said;
            } else {
                EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u) << said;
                EXPECT_EQ(rig.dir.read("profiles.xml"), c.bytes);
                EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), "");
                if (indexed && c.index.empty()) {
                    EXPECT_EQ(rig.log.GetCount(3), 1u) << said;
                }
            }

            // The next start reads everything and reports nothing (once the
            // run has saved the current player where that one was damaged).
            const auto current = std::find_if(c.players.begin(), c.players.end(),
                [&](const Fate& e) { return e.name == rig.profiles().GetCurUser(); });
            if (current != c.players.end() && current->keeps != Keeps::whole) {
                rig.Bind();
                EXPECT_TRUE(rig.profiles().SaveCurUser());
            }
            const std::string current_name = rig.profiles().GetCurUser();
            rig.log.Clear();
            rig.MakeProfiles();
            rig.Bind();
            EXPECT_EQ(Complaints(), 0u) << (rig.log.entries().empty() ? "" : rig.log.entries().front().text);
            EXPECT_EQ(Users(), names);
            EXPECT_EQ(rig.profiles().GetCurUser(), current_name);

            auto profile = read.begin();
            for (const Fate& e : c.players) {
                const Record& saved = file.records[e.record];
                const std::string image(profile->data.begin(), profile->data.end());
                switch (e.keeps) {
                case Keeps::whole:
                    EXPECT_TRUE(image == file.Image(e.record))
                        << saved.name << ": " << image.size() << " bytes of " << file.Image(e.record).size()
                        << said;
                    break;
                case Keeps::reads: {
                    const auto [loaded, damaged] = Load(profile->data);
                    EXPECT_TRUE(loaded) << saved.name;
                    EXPECT_TRUE(damaged.empty()) << saved.name << ": " << damaged.front();
                    EXPECT_EQ(data::user->_adv_level, saved.level) << saved.name;
                    break;
                }
                case Keeps::before: {
                    const auto [loaded, damaged] = Load(profile->data);
                    for (std::size_t s = 0; s < saved.sections.size(); ++s) {
                        const std::size_t end = s + 1 < saved.sections.size() ? saved.sections[s + 1]
                                                                              : saved.end - saved.image_at;
                        if (end > e.intact)
                            break;
                        EXPECT_TRUE(loaded);
                        EXPECT_EQ(std::count(damaged.begin(), damaged.end(), k_sections[s]), 0)
                            << saved.name << "'s " << k_sections[s] << " is before the damage" << said;
                        if (s == 0) {
                            EXPECT_EQ(data::user->_adv_level, saved.level) << saved.name;
                        }
                    }
                    break;
                }
                case Keeps::afresh:
                    EXPECT_TRUE(image.empty()) << saved.name;
                    break;
                case Keeps::nothing:
                    break;
                }
                ++profile;
            }
        }
    }

    SaveRig rig;
};

// Files the game wrote after play.
struct PlayedCase {
    const char* file;
    Beside beside;
};

class DamagedPlayedProfiles : public DamagedProfiles, public ::testing::WithParamInterface<PlayedCase> { };

TEST_P(DamagedPlayedProfiles, DamageCostsOnlyWhatItHitsAndLeavesAPlayerCurrent)
{
    Run(Played(GetParam().file), GetParam().beside);
}

INSTANTIATE_TEST_SUITE_P(Played, DamagedPlayedProfiles,
    ::testing::Values(PlayedCase { "ann_after_level_3.xml", Beside::index },
        PlayedCase { "ann_after_level_3.xml", Beside::nothing },
        PlayedCase { "ann_after_level_3.xml", Beside::damaged_index },
        PlayedCase { "two_players.xml", Beside::index }, PlayedCase { "two_players.xml", Beside::nothing },
        PlayedCase { "two_players.xml", Beside::damaged_index },
        PlayedCase { "four_players.xml", Beside::index }, PlayedCase { "four_players.xml", Beside::nothing },
        PlayedCase { "ann_after_the_first_epoch.xml", Beside::index },
        PlayedCase { "ann_after_the_first_epoch.xml", Beside::nothing }),
    [](const ::testing::TestParamInfo<PlayedCase>& played) {
        const std::string name = played.param.file;
        return name.substr(0, name.find('.')) + k_beside_names[static_cast<int>(played.param.beside)];
    });

TEST_F(DamagedProfiles, OnePlayerWithTrophiesSurvivesEveryDamageThatLeavesItsName)
{
    const SavedFile file = Save({ { "Ann", 4 } }, true, "Ann");
    ASSERT_NE(file.bytes.find("velmora.trophy.chain_reaction"), std::string::npos);
    Run(file, Beside::index);
    Run(file, Beside::nothing);
}

TEST_F(DamagedProfiles, DamageInOneOfThreePlayersCostsNoOther)
{
    const SavedFile file = Save({ { "Ann", 3 }, { "Bob", 5 }, { "Clara Lee", 7 } }, false, "Bob");
    Run(file, Beside::index);
    Run(file, Beside::nothing);
}

// A crash between writing the index and replacing the file leaves the file
// before, which reads as sound; so does one before the first index is whole,
// and one whose index makes current a player one byte from the file's.
TEST_F(DamagedProfiles, ACrashBetweenTheIndexAndTheFileLeavesASoundFile)
{
    struct Step {
        const char* what;
        std::vector<std::pair<const char*, std::uint32_t>> players; // the last one current
        bool index_before; // the file on disk has its index
        // The save cut makes this player current and changes nothing else;
        // null: it changes the current player's progress.
        const char* made_current;
    };
    const Step steps[] = {
        { "with an index", { { "Ann", 3 }, { "Bob", 5 } }, true, nullptr },
        { "saved before there was an index", { { "Ann", 3 }, { "Bob", 5 } }, false, nullptr },
        { "making current a player one byte from the current one", { { "Anne", 3 }, { "Anna", 5 } }, true,
            "Anne" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto [current, level] = step.players.back();
        const SavedFile file = Save(step.players, false, current);
        if (!step.index_before) {
            std::remove(rig.dir.file("profiles.xml.index").c_str());
            rig.MakeProfiles();
            rig.Bind();
        }
        // Making another player current saves the one before first.
        if (step.made_current) {
            ASSERT_TRUE(rig.profiles().SetCurUser(step.made_current));
        }
        const std::string on_disk = rig.dir.read("profiles.xml");
        // The file's temporary copy cannot be made: the index is written, the file is not.
        data::user->_adv_level = 9;
        ASSERT_EQ(::mkdir(rig.dir.file("profiles.xml.tmp").c_str(), 0700), 0);
        EXPECT_FALSE(step.made_current ? rig.profiles().SaveProfiles() : rig.profiles().SaveCurUser());
        ::rmdir(rig.dir.file("profiles.xml.tmp").c_str());
        EXPECT_TRUE(rig.dir.read("profiles.xml") == on_disk);
        EXPECT_TRUE(step.made_current || on_disk == file.bytes);

        rig.log.Clear();
        rig.MakeProfiles();
        rig.Bind();
        EXPECT_EQ(Complaints(), 0u) << (rig.log.entries().empty() ? "" : rig.log.entries().front().text);
        std::vector<std::string> names;
        for (const auto& player : step.players)
            names.push_back(player.first);
        EXPECT_EQ(Users(), names);
        EXPECT_EQ(rig.profiles().GetCurUser(), current);
        EXPECT_EQ(data::user->_adv_level, level);
        EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), "");

        // The next save that lands is read as it was written.
        data::user->_adv_level = 9;
        EXPECT_TRUE(rig.profiles().SaveCurUser());
        rig.log.Clear();
        rig.MakeProfiles();
        rig.Bind();
        EXPECT_EQ(Complaints(), 0u);
        EXPECT_EQ(data::user->_adv_level, 9u);
    }
}

// Where a run of the repair below stops: at the step'th save step, killed
// there or with the disk full from there on.
int g_stop_at = 0;
bool g_disk_fills = false;
int g_steps = 0;

void StopAtStep(const std::string&, bool)
{
    if (++g_steps != g_stop_at)
        return;
    if (!g_disk_fills)
        ::_exit(0);
    SetSaveWriteFault(ENOSPC);
}

// The start that mends a damaged file keeps the index that names its players
// until the mended file and its own index are on disk: killed at any step of
// that write, or with the disk full from there on, it leaves a folder the next
// start reads the same players from, under the same names. The index is the
// one the game left: after a close that changed nothing (the file alone) and
// after a save that changed it (the file and the one before).
TEST_F(DamagedProfiles, TheRepairKeepsTheIndexThatNamesThePlayersUntilItIsDone)
{
    const struct {
        const char* what;
        const char* file;
        std::size_t descriptions;
    } saves[] = {
        { "beside the index a close left", "max_zoe_may_clara.stage5.xml", 1 },
        { "beside the index a save that changed the file left",
            "starts/index2/max_zoe_may_clara.stage5.start2.xml", 2 },
    };
    for (const auto& save : saves) {
        const std::string bytes = ReadPlayed(save.file);
        const std::string index = ReadPlayed(std::string(save.file) + ".index");
        std::vector<CProfilesIndex::File> described;
        std::string reason;
        ASSERT_TRUE(CProfilesIndex::Read(index, described, reason)) << reason;
        ASSERT_EQ(described.size(), save.descriptions);
        const PlayedLayout layout(bytes);
        const auto may = std::find_if(layout.records.begin(), layout.records.end(),
            [](const PlayedLayout::Record& record) { return record.name == "May"; });
        ASSERT_NE(may, layout.records.end());
        // One bit makes her record name a second Max; her index names her May.
        std::string damaged = bytes;
        damaged[may->at + 8 + 2] ^= 'x' ^ 'y';
        for (const bool disk_fills : { false, true }) {
            bool done = false;
            for (int step = 1; !done; ++step) {
                const std::string what = std::string(save.what) + ", "
                    + (disk_fills ? "the disk full" : "killed") + " from save step " + std::to_string(step);
                SCOPED_TRACE(what);
                for (const char* name :
                    { "profiles.xml.damaged", "profiles.xml.tmp", "profiles.xml.index.tmp" })
                    std::remove(rig.dir.file(name).c_str());
                rig.dir.write("profiles.xml", damaged);
                rig.dir.write("profiles.xml.index", index);
                g_stop_at = step;
                g_disk_fills = disk_fills;
                const pid_t child = RunInChild([this] {
                    g_steps = 0;
                    SetSaveStepHook(StopAtStep);
                    rig.MakeProfiles();
                    return g_steps >= g_stop_at;
                });
                const int code = WaitForChild(child);
                ASSERT_TRUE(code == 0 || code == 1) << code;
                done = code == 1;

                rig.log.Clear();
                rig.MakeProfiles();
                std::vector<std::pair<std::string, std::string>> read;
                for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles())
                    read.emplace_back(profile.name, std::string(profile.data.begin(), profile.data.end()));
                std::vector<std::pair<std::string, std::string>> saved;
                for (std::size_t r = 0; r < layout.records.size(); ++r)
                    saved.emplace_back(layout.records[r].name, layout.Image(r));
                EXPECT_TRUE(read == saved) << "players read: " << ::testing::PrintToString(Users());
                EXPECT_EQ(rig.profiles().GetCurUser(), layout.current);
            }
            EXPECT_GT(g_stop_at, 3);
        }
    }
}

// What each save step leaves as the index, read back as a start reads it.
std::vector<std::string> g_unread_indexes;
std::size_t g_indexes_written = 0;

void ReadBackIndex(const std::string& path, bool placed)
{
    const std::string suffix = CUserProfiles::_s_index_suffix;
    if (!placed || path.size() < suffix.size()
        || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    ++g_indexes_written;
    std::vector<CProfilesIndex::File> files;
    std::string reason;
    if (!CProfilesIndex::Read(ReadDiskFile(path), files, reason))
        g_unread_indexes.push_back(reason);
}

// As ReadBackIndex, and the disk has no room once the profiles file's write begins.
void FillTheDiskAtTheProfiles(const std::string& path, bool placed)
{
    ReadBackIndex(path, placed);
    if (!placed && path.size() >= 12 && path.compare(path.size() - 12, 12, "profiles.xml") == 0)
        SetSaveWriteFault(ENOSPC);
}

// Every index the store writes, at any step of any save, is one a start reads:
// a first save, one that changes a player or only the current one, the
// repair of a damaged file beside each index the game leaves, and a repair
// again after the disk filled during the last one.
TEST_F(DamagedProfiles, EveryIndexTheStoreWritesReadsBack)
{
    const std::string stage5 = ReadPlayed("max_zoe_may_clara.stage5.xml");
    const std::string start2 = ReadPlayed("starts/index2/max_zoe_may_clara.stage5.start2.xml");
    const auto damage = [](std::string bytes) {
        const PlayedLayout layout(bytes);
        bytes[layout.records[2].at + 8 + 2] ^= 'x' ^ 'y';
        return bytes;
    };
    const struct {
        const char* what;
        std::string file; // on disk before the run ("": none)
        std::string index;
        bool disk_fills; // the first run's profiles file finds no room
    } runs[] = {
        { "a first save", "", "", false },
        { "saves beside the index a close left", stage5, ReadPlayed("max_zoe_may_clara.stage5.xml.index"),
            false },
        { "the repair beside the index a close left", damage(stage5),
            ReadPlayed("max_zoe_may_clara.stage5.xml.index"), false },
        { "the repair beside the index a save left", damage(start2),
            ReadPlayed("starts/index2/max_zoe_may_clara.stage5.start2.xml.index"), false },
        { "the repair again after the disk filled", damage(start2),
            ReadPlayed("starts/index2/max_zoe_may_clara.stage5.start2.xml.index"), true },
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        for (const char* name : { "profiles.xml", "profiles.xml.index", "profiles.xml.damaged" })
            std::remove(rig.dir.file(name).c_str());
        if (!run.file.empty())
            rig.dir.write("profiles.xml", run.file);
        if (!run.index.empty())
            rig.dir.write("profiles.xml.index", run.index);
        g_unread_indexes.clear();
        g_indexes_written = 0;
        SetSaveStepHook(ReadBackIndex);
        if (run.disk_fills) {
            // The index lands, the mended file does not; the next start mends again.
            SetSaveStepHook(FillTheDiskAtTheProfiles);
            rig.MakeProfiles();
            SetSaveWriteFault(0);
            SetSaveStepHook(ReadBackIndex);
        }
        rig.MakeProfiles();
        rig.Bind();
        if (rig.profiles().GetUsersCount() == 0) {
            EXPECT_TRUE(rig.profiles().AddUser("Ann", true));
            EXPECT_TRUE(rig.profiles().SetCurUser("Ann"));
        }
        // A save that changes the current player's progress, then one that
        // changes only who is current.
        data::user->_adv_level += 1;
        EXPECT_TRUE(rig.profiles().SaveCurUser());
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        EXPECT_TRUE(rig.profiles().SetCurUser(users.front()));
        EXPECT_TRUE(rig.profiles().SaveProfiles());
        SetSaveStepHook(nullptr);
        EXPECT_GT(g_indexes_written, 2u);
        EXPECT_TRUE(g_unread_indexes.empty()) << ::testing::PrintToString(g_unread_indexes);
    }
}

} // namespace
} // namespace quarn::test
