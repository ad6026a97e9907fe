#include "played_file.h"
#include "save_rig.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/crypt_xor.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_profiles.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <sstream>

namespace quarn::test {

// The bytes boost writes for a profile of the store (name, image, kept images).
struct StoredProfile {
    std::string name;
    std::vector<char> data;
    std::vector<std::vector<char>> kept;
    template <class Archive> void serialize(Archive& archive, const unsigned int)
    {
        archive& name;
        archive& data;
        archive& kept;
    }
};

// The bytes the store writes for a profile now: name, then image.
struct Record {
    std::string name;
    std::vector<char> data;
    template <class Archive> void serialize(Archive& archive, const unsigned int)
    {
        archive& name;
        archive& data;
    }
};

} // namespace quarn::test

BOOST_CLASS_VERSION(quarn::test::StoredProfile, 1)
BOOST_CLASS_VERSION(quarn::test::Record, 0)

namespace quarn::test {
namespace {

std::vector<char> Bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

// A binary profiles file as the store writes it (of the older records, or of today's).
template <class Stored = StoredProfile>
std::string BinaryFile(const std::string& cur, const std::list<Stored>& profiles)
{
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << cur;
        archive << profiles;
    }
    return out.str();
}

class Profiles : public ::testing::Test {
protected:
    CUser& user() { return *data::user; }
    const CUserProfiles::Profile& Profile(std::uint32_t index)
    {
        return *std::next(rig.profiles().GetProfiles().begin(), index);
    }
    // An image as the game writes it, of a player at the level.
    std::string GameImage(std::uint32_t level)
    {
        user()._adv_level = level;
        std::ostringstream out;
        {
            boost::archive::binary_oarchive archive(out, boost::archive::no_header);
            archive << boost::serialization::make_nvp(CUserProfiles::_s_user_profile_data, rig.game);
        }
        return out.str();
    }

    SaveRig rig;
};

TEST_F(Profiles, OpenAFileThatIsMissingEmptyOrNamesTheCurrentProfile)
{
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        std::vector<std::string> users;
        std::string current;
        bool damaged; // told, and the file kept aside
        const char* logged = "";
    } cases[] = {
        { "missing", false, "", {}, "", false },
        { "empty", true, "", {}, "", false },
        { "no current name", true, BinaryFile("", { { "Ann", {}, {} }, { "Bob", {}, {} } }), { "Ann", "Bob" },
            "Ann", false },
        { "current name", true, BinaryFile("Bob", { { "Ann", {}, {} }, { "Bob", {}, {} } }), { "Ann", "Bob" },
            "Bob", false },
        // The game never saves a current name that names no player: a player is current all the same.
        { "unknown current name", true, BinaryFile("Zed", { { "Ann", {}, {} }, { "Bob", {}, {} } }),
            { "Ann", "Bob" }, "Ann", true,
            "the current player \"Zed\" is none of the file's players; the first is current" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rig.ProfilesPath().c_str());
        if (c.exists)
            rig.dir.write("profiles.xml", c.bytes);
        rig.log.Clear();
        rig.MakeProfiles();
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        EXPECT_EQ(users, c.users);
        EXPECT_EQ(rig.profiles().GetCurUser(), c.current);
        EXPECT_EQ(rig.profiles().GetUser(static_cast<std::uint32_t>(c.users.size())), "");
        EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2) > 0, c.damaged);
        if (*c.logged) {
            EXPECT_TRUE(rig.log.Contains(c.logged, 2));
        }
        EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), c.damaged ? c.bytes : "");
        EXPECT_TRUE(std::ifstream(rig.ProfilesPath()).good()) << "the file exists afterwards";
        rig.Bind();
    }
    rig.MakeProfiles();
    EXPECT_FALSE(rig.profiles().LoadCurUser()) << "no serializer yet";
}

TEST_F(Profiles, PlayersAreAddedSwitchedSavedReloadedAndRemoved)
{
    rig.MakeProfiles();
    rig.Bind();
    EXPECT_FALSE(rig.profiles().SaveCurUser()) << "no current profile";

    // The first player: nothing is written until the first save.
    ASSERT_TRUE(rig.profiles().AddUser("Ann", false));
    EXPECT_FALSE(rig.profiles().AddUser("Ann", false));
    EXPECT_FALSE(rig.profiles().AddUser("", false));
    // A sign of the font no name has: the next start would take the name for damage.
    EXPECT_FALSE(rig.profiles().AddUser("Zo\xC2\xAB", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Ann"));
    EXPECT_TRUE(ReadDiskFile(rig.ProfilesPath()).empty());
    const boost::uuids::uuid ann = user()._uuid;
    EXPECT_FALSE(ann.is_nil()) << "a new player draws a uuid";
    user()._adv_level = 7;
    user()._trophies_send_login = "ann@example.org";
    rig.game.menu_scene._cross_promo_hidden = true;
    data::game::chips->_last_used_bonus = 21;
    ASSERT_TRUE(rig.profiles().SaveCurUser());

    // A second player starts fresh; switching saves the one left.
    ASSERT_TRUE(rig.profiles().AddUser("Bob", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Bob"));
    EXPECT_EQ(user()._adv_level, 1u);
    EXPECT_FALSE(rig.game.menu_scene._cross_promo_hidden);
    EXPECT_EQ(data::game::chips->_last_used_bonus, k_none);
    EXPECT_NE(user()._uuid, ann);
    EXPECT_EQ(rig.game.prev_state, 0);
    user()._adv_level = 3;
    ASSERT_TRUE(rig.profiles().SetCurUser("Ann"));
    EXPECT_EQ(user()._uuid, ann);
    EXPECT_EQ(user()._adv_level, 7u);
    EXPECT_TRUE(rig.game.menu_scene._cross_promo_hidden);

    // The game saves the current player when it ends; the next run finds both, with Ann current.
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    rig.MakeProfiles();
    rig.Bind();
    std::vector<std::string> users;
    rig.profiles().GetUsers(users);
    EXPECT_EQ(users, (std::vector<std::string> { "Ann", "Bob" }));
    EXPECT_EQ(rig.profiles().GetUsersCount(), 2u);
    EXPECT_EQ(rig.profiles().GetCurUser(), "Ann");
    EXPECT_EQ(user()._adv_level, 7u);
    EXPECT_EQ(user()._trophies_send_login, "ann@example.org");
    EXPECT_EQ(data::game::chips->_last_used_bonus, 21u);
    ASSERT_TRUE(rig.profiles().SetCurUser("Bob"));
    EXPECT_EQ(user()._adv_level, 3u);

    // Removing the current player leaves none current; nothing more is saved for it.
    EXPECT_FALSE(rig.profiles().RemoveUser("Zed", true));
    ASSERT_TRUE(rig.profiles().RemoveUser("Bob", true));
    EXPECT_EQ(rig.profiles().GetCurUser(), "");
    EXPECT_FALSE(rig.profiles().SaveCurUser());
    EXPECT_FALSE(rig.profiles().SetCurUser("Bob"));
    EXPECT_TRUE(rig.log.Contains("CUserProfiles::SetCurUser failed - no user \"Bob\" found", 2));
    rig.MakeProfiles();
    rig.profiles().GetUsers(users);
    EXPECT_EQ(users, (std::vector<std::string> { "Ann" }));
    EXPECT_EQ(rig.profiles().GetCurUser(), "Ann") << "an empty stored name makes the first current";
}

// Levels and counters read back from an image are brought into their ranges,
// each with a logged line, and saved so.
TEST_F(Profiles, ValuesReadFromAnImageAreKeptInTheirRanges)
{
    const struct {
        const char* name;
        std::uint32_t CUser::*field;
        std::uint32_t saved;
        std::uint32_t loaded; // the adventure has levels 1 to 10
    } cases[] = {
        { "an adventure level past every level", &CUser::_adv_level, 4294967295u, 11 },
        { "adventure level 0", &CUser::_adv_level, 0, 1 },
        { "the adventure finished", &CUser::_adv_level, 11, 11 },
        { "more levels completed than there are", &CUser::_adv_n_completed_levels, 50, 10 },
    };
    rig.MakeProfiles();
    rig.Bind();
    ASSERT_TRUE(rig.profiles().AddUser("Ann", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Ann"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user().*c.field = c.saved;
        ASSERT_TRUE(rig.profiles().SaveCurUser());
        rig.log.Clear();
        rig.MakeProfiles();
        rig.Bind();
        EXPECT_EQ(user().*c.field, c.loaded);
        EXPECT_EQ(rig.log.Contains("is out of", 2), c.saved != c.loaded);
    }
    user()._blz_difficulty = 9;
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    rig.MakeProfiles();
    rig.Bind();
    EXPECT_EQ(user()._blz_difficulty, BD_HARD);
}

// A removed player's trophy password goes with the player; the others' stay.
TEST_F(Profiles, RemovingAPlayerDropsItsTrophyPassword)
{
    rig.MakeProfiles();
    rig.Bind();
    for (const char* name : { "Ann", "Bob" }) {
        ASSERT_TRUE(rig.profiles().AddUser(name, false));
        ASSERT_TRUE(rig.profiles().SetCurUser(name));
        user()._trophies_send_password = std::string(name) + "-pw";
        ASSERT_TRUE(rig.profiles().SaveCurUser());
    }
    const std::string file = rig.dir.file(CTrophyPasswords::_s_file_name);
    ASSERT_NE(ReadDiskFile(file).find("Ann-pw"), std::string::npos);
    ASSERT_TRUE(rig.profiles().RemoveUser("Ann", true));
    EXPECT_EQ(ReadDiskFile(file).find("Ann-pw"), std::string::npos);
    EXPECT_NE(ReadDiskFile(file).find("Bob-pw"), std::string::npos);
}

TEST_F(Profiles, AFileThatCannotBeReadIsKeptAsideAndNeverSavedOver)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string kept_as;
    } cases[] = {
        { "not an archive", "this is no archive of profiles", "profiles.xml.damaged" },
        { "cut short", BinaryFile("Ann", { { "Ann", Bytes("image"), {} } }).substr(0, 30),
            "profiles.xml.damaged-2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.dir.write("profiles.xml", c.bytes);
        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_TRUE(
            rig.log.Contains("CUserProfiles: user profiles file " + rig.ProfilesPath() + " corrupted - ", 2));
        EXPECT_TRUE(rig.log.Contains("kept as " + rig.dir.file(c.kept_as), 2));
        EXPECT_EQ(rig.profiles().GetUsersCount(), 0u);
        EXPECT_EQ(rig.dir.read(c.kept_as), c.bytes);
        rig.Bind();
        ASSERT_TRUE(rig.profiles().AddUser("Cid", true));
        EXPECT_EQ(rig.dir.read(c.kept_as), c.bytes) << "the next save leaves the copy";
    }
    rig.MakeProfiles();
    EXPECT_EQ(rig.profiles().GetUser(0), "Cid");
}

// A record that runs past the end of the file, cut with it or with its image's
// length damaged, keeps its player: its image is the bytes up to the records
// read after it (a short image, whose sections that read are kept when the
// player is loaded). A record cut before its image's length is past saving.
TEST_F(Profiles, ARecordThatRunsPastTheEndKeepsItsPlayerWithWhatIsThere)
{
    const std::string ann = GameImage(3);
    const std::string bob = GameImage(5);
    const std::string whole = BinaryFile<Record>("Bob", { { "Ann", Bytes(ann) }, { "Bob", Bytes(bob) } });
    const std::string alone = BinaryFile<Record>("Ann", { { "Ann", Bytes(ann) } });
    const auto count_of = [](const std::string& file, const char* name) {
        return file.rfind(std::string("\x03\0\0\0\0\0\0\0", 8) + name) + 8 + 3;
    };
    const auto patch = [](std::string file, std::size_t at, std::uint64_t count) {
        std::memcpy(file.data() + at, &count, sizeof count);
        return file;
    };
    // An image cut inside its last text is read with that text's length
    // what is left of it (the image as cut is kept beside).
    const auto cut_last = [&patch](const std::string& image, std::size_t cut) {
        std::size_t last = 5;
        for (std::size_t at = last; at < image.size(); at += 8 + PlayedLayout::LengthAt(image, at))
            last = at;
        return patch(image, last, PlayedLayout::LengthAt(image, last) - cut).substr(0, image.size() - cut);
    };
    const std::uint64_t huge = std::uint64_t(1) << 62;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> read; // name: image
        const char* current;
        const char* logged;
        bool short_image = true; // logged as read short
    } cases[] = {
        { "the last record cut by one byte", whole.substr(0, whole.size() - 1),
            { "Ann: " + ann, "Bob: " + cut_last(bob, 1) }, "Bob", "profile 2 of 2 cannot be read" },
        { "the last record cut by 20 bytes", whole.substr(0, whole.size() - 20),
            { "Ann: " + ann, "Bob: " + bob.substr(0, bob.size() - 20) }, "Bob",
            "profile 2 of 2 cannot be read" },
        { "the last image's length one too many", patch(whole, count_of(whole, "Bob"), bob.size() + 1),
            { "Ann: " + ann, "Bob: " + bob }, "Bob", "profile 2 of 2 cannot be read" },
        { "the last image's length past the file", patch(whole, count_of(whole, "Bob"), huge),
            { "Ann: " + ann, "Bob: " + bob }, "Bob", "profile 2 of 2 cannot be read" },
        // The first record holds the class's preamble before its name.
        { "the first image's length past the file", patch(whole, count_of(whole, "Ann"), huge),
            { "Ann: " + ann, "Bob: " + bob }, "Bob", "profile 1 of 2 cannot be read" },
        { "the only record cut by one byte", alone.substr(0, alone.size() - 1),
            { "Ann: " + cut_last(ann, 1) }, "Ann", "profile 1 of 1 cannot be read" },
        // The head names Bob, whom no record read has: the record whose name
        // cannot be read is his.
        { "the last record cut inside its name", whole.substr(0, count_of(whole, "Bob") - 2),
            { "Ann: " + ann, "Bob: " }, "Bob", "profile 2 of 2 cannot be read", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files saved before there was an index.
        for (const char* name : { "profiles.xml.damaged", "profiles.xml.damaged-2", "profiles.xml.index" })
            std::remove(rig.dir.file(name).c_str());
        rig.dir.write("profiles.xml", c.bytes);
        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_TRUE(rig.log.Contains(c.logged, 2));
        std::vector<std::string> read;
        for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles())
            read.push_back(profile.name + ": " + std::string(profile.data.begin(), profile.data.end()));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(rig.profiles().GetCurUser(), c.current);
        EXPECT_EQ(rig.log.Contains("runs past the end of the file; its ", 2), c.short_image);
        EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), c.bytes) << "what was read in part is kept whole";
    }
}

// The first of three records is damaged (its name's length), and its image
// holds bytes that read as a record, whose image runs on to a real record or to
// the end of the file: every record is read whole, the damaged one too (its
// name is the one after which it ends where the next starts), and the record
// read by chance takes the place of none.
TEST_F(Profiles, ARecordReadByChanceInsideAnImageTakesThePlaceOfNoWholeOne)
{
    const std::string eve = std::string("\x03\0\0\0\0\0\0\0", 8) + "Eve" + std::string(8, '\0');
    // The text ends Ann's login, so that the image read by chance begins with
    // the fields after it, as an image begins.
    user()._trophies_send_login = "Ann's login, " + eve;
    const std::string ann_image = GameImage(3);
    user()._trophies_send_login.clear();
    const std::string bob_image = GameImage(5);
    const std::string cid_image = GameImage(7);
    const std::string whole = BinaryFile<Record>(
        "Cid", { { "Ann", Bytes(ann_image) }, { "Bob", Bytes(bob_image) }, { "Cid", Bytes(cid_image) } });
    const std::size_t eve_image = whole.find(eve) + eve.size(); // where the image read by chance begins
    const struct {
        const char* name;
        std::size_t runs_to; // where that image ends
    } cases[] = {
        { "to the end of the file", whole.size() },
        { "to the last record", whole.rfind(std::string("\x03\0\0\0\0\0\0\0", 8) + "Cid") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = whole;
        const std::uint64_t length = c.runs_to - eve_image;
        std::memcpy(bytes.data() + eve_image - 8, &length, sizeof length);
        const std::size_t ann_at = bytes.find(std::string("\x03\0\0\0\0\0\0\0", 8) + "Ann");
        const std::string ann_read = bytes.substr(ann_at + 8 + 3 + 8, ann_image.size());
        const std::uint64_t huge = std::uint64_t(1) << 62;
        std::memcpy(bytes.data() + ann_at, &huge, sizeof huge);
        for (const char* name : { "profiles.xml.damaged", "profiles.xml.damaged-2" })
            std::remove(rig.dir.file(name).c_str());
        rig.dir.write("profiles.xml", bytes);
        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_TRUE(rig.log.Contains("CUserProfiles: profile 1 of 3 cannot be read", 2));
        std::vector<std::string> read;
        for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles())
            read.push_back(profile.name + ": " + std::string(profile.data.begin(), profile.data.end()));
        EXPECT_EQ(read,
            (std::vector<std::string> { "Ann: " + ann_read, "Bob: " + bob_image, "Cid: " + cid_image }));
        EXPECT_EQ(rig.profiles().GetCurUser(), "Cid");
    }
}

// A file of the previous program (its records keep their unreadable images)
// whose first record's count of kept images is damaged, so that its own
// layout cannot read that record: the other layout reads the kept image as a
// record of its own, a player more than the file counts, and is refused. The
// players saved are read; none is made up of the kept image.
TEST_F(Profiles, TheOtherLayoutsReadingOfMorePlayersThanCountedIsRefused)
{
    const std::string ann = GameImage(3);
    const std::string bob = GameImage(5);
    const std::string cid = GameImage(7);
    const std::string eve_image = GameImage(4);
    std::string eve = std::string("\x03\0\0\0\0\0\0\0", 8) + "Eve";
    const std::uint64_t eve_length = eve_image.size();
    eve.append(reinterpret_cast<const char*>(&eve_length), sizeof eve_length);
    eve += eve_image;
    std::string bytes = BinaryFile("Bob",
        { { "Ann", Bytes(ann), { Bytes(eve) } }, { "Bob", Bytes(bob), {} }, { "Cid", Bytes(cid), {} } });
    // After Ann's image: the kept images' class preamble, then their count.
    const std::size_t count_at = bytes.find(ann) + ann.size() + 5;
    const std::uint64_t huge = std::uint64_t(1) << 62;
    std::memcpy(bytes.data() + count_at, &huge, sizeof huge);
    rig.dir.write("profiles.xml", bytes);
    rig.MakeProfiles();
    std::vector<std::string> users;
    rig.profiles().GetUsers(users);
    EXPECT_EQ(users, (std::vector<std::string> { "Ann", "Bob", "Cid" }));
    EXPECT_EQ(rig.profiles().GetCurUser(), "Bob");
    EXPECT_EQ(std::string(Profile(1).data.begin(), Profile(1).data.end()), bob);
    EXPECT_EQ(std::string(Profile(2).data.begin(), Profile(2).data.end()), cid);
}

TEST_F(Profiles, AnImageThatCannotBeReadInFullStartsItsPartsAfreshAndStaysInTheSideFile)
{
    rig.MakeProfiles();
    rig.Bind();
    ASSERT_TRUE(rig.profiles().AddUser("Fresh", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Fresh"));
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    const std::vector<char> fresh = Profile(0).data;
    // Ann's image is cut short, as a damaged disk or an older program might leave it.
    const std::vector<char> damaged(fresh.begin(), fresh.begin() + static_cast<long>(fresh.size() / 2));
    rig.dir.write("profiles.xml", BinaryFile("Ann", { { "Ann", damaged, {} } }));
    rig.MakeProfiles();
    rig.log.Clear();
    rig.Bind();
    EXPECT_TRUE(rig.log.Contains("the image of \"Ann\" could not be read in full and is kept", 2));
    EXPECT_EQ(user()._adv_level, 1u) << "the player starts afresh";
    ASSERT_EQ(Profile(0).kept_images.size(), 1u);
    EXPECT_EQ(Profile(0).kept_images[0], damaged);

    // The new progress is saved; the damaged image stays run after run in the
    // side file, and the profiles file keeps its shape: name, then image.
    user()._adv_level = 4;
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    const std::string image(damaged.begin(), damaged.end());
    EXPECT_EQ(ReadDiskFile(rig.ProfilesPath()).find(image), std::string::npos);
    EXPECT_NE(ReadDiskFile(rig.ProfilesPath() + ".kept").find(image), std::string::npos);
    rig.MakeProfiles();
    rig.Bind();
    EXPECT_EQ(user()._adv_level, 4u);
    ASSERT_EQ(Profile(0).kept_images.size(), 1u);
    EXPECT_EQ(Profile(0).kept_images[0], damaged);
    // Until the player is removed.
    ASSERT_TRUE(rig.profiles().RemoveUser("Ann", true));
    EXPECT_EQ(ReadDiskFile(rig.ProfilesPath() + ".kept").find(image), std::string::npos);
}

// An image is read as the version its sections are: a damaged class version
// costs nothing, while the image of a newer game, which holds a section more,
// is not read as this one's (the player starts afresh, the image is kept).
TEST_F(Profiles, AnImageIsReadAsTheVersionItsSectionsAre)
{
    const std::string image = GameImage(6);
    const auto versioned = [&image](std::uint32_t version, const std::string& more) {
        std::string bytes = image + more;
        std::memcpy(bytes.data() + 1, &version, sizeof version);
        return bytes;
    };
    const std::string section_more = std::string("\x05\0\0\0\0\0\0\0", 8) + "extra";
    const struct {
        const char* name;
        std::string image;
        std::uint32_t level;
    } cases[] = {
        { "a version below", versioned(102, ""), 6 },
        { "a version far above", versioned(103 + (1u << 24), ""), 6 },
        { "a newer game's, with a section more", versioned(104, section_more), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rig.dir.file("profiles.xml.kept").c_str());
        rig.dir.write("profiles.xml", BinaryFile<Record>("Ann", { { "Ann", Bytes(c.image) } }));
        rig.MakeProfiles();
        user()._adv_level = 1;
        rig.Bind();
        EXPECT_EQ(user()._adv_level, c.level);
        EXPECT_EQ(Profile(0).kept_images.size(), c.level == 1 ? 1u : 0u);
    }
}

TEST_F(Profiles, FilesAreScrambledWithBothHooksAndNeverWithOne)
{
    const struct {
        const char* name;
        SaveDataHook encode;
        SaveDataHook decode;
        bool scrambled;
    } cases[] = {
        { "both", &CryptXor, &CryptXor, true },
        { "encode only", &CryptXor, nullptr, false },
        { "decode only", nullptr, &CryptXor, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(rig.ProfilesPath().c_str());
        rig.log.Clear();
        rig.MakeProfiles(c.encode, c.decode);
        EXPECT_EQ(rig.log.Contains("only one of the save-data scramble hooks is set", 2), !c.scrambled);
        ASSERT_TRUE(rig.profiles().AddUser("Ann", true));
        const std::string bytes = ReadDiskFile(rig.ProfilesPath());
        EXPECT_EQ(bytes.find("serialization::archive") == std::string::npos, c.scrambled);
        rig.MakeProfiles(c.encode, c.decode);
        EXPECT_EQ(rig.profiles().GetUser(0), "Ann") << "what was written reads back";
    }
}

TEST_F(Profiles, CryptXorUndoesItselfAtAnyLength)
{
    for (const std::size_t size : { 0u, 1u, 7u, 4096u }) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i * 31);
        const std::vector<unsigned char> plain = bytes;
        CryptXor(bytes.data(), bytes.size());
        if (size > 1) {
            EXPECT_NE(bytes, plain);
        }
        CryptXor(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, plain);
    }
}

TEST_F(Profiles, TheXmlFormHoldsTheImagesAsTheyStand)
{
    const std::string path = rig.dir.file("profiles_xml.xml");
    {
        CUserProfiles store(CUserProfiles::at_xml, path.c_str(), nullptr, nullptr);
        store.Init(rig.game);
        ASSERT_TRUE(store.AddUser("Ann", false));
        ASSERT_TRUE(store.SetCurUser("Ann"));
        data::user->_adv_level = 9;
        ASSERT_TRUE(store.SaveCurUser());
        ASSERT_TRUE(store.AddUser("Bob & Co", true));
    }
    const std::string text = ReadDiskFile(path);
    EXPECT_NE(text.find("<CurUserName>Ann</CurUserName>"), std::string::npos);
    EXPECT_NE(text.find("<UserName>Bob &amp; Co</UserName>"), std::string::npos);

    const struct {
        const char* name;
        std::string text;
        std::string current;
    } cases[] = {
        { "as written", text, "Ann" },
        { "without the current name",
            text.substr(0, text.find("<CurUserName>")) + text.substr(text.find("</CurUserName>") + 14),
            "Ann" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.dir.write("profiles_xml.xml", c.text);
        data::user->_adv_level = 1;
        CUserProfiles store(CUserProfiles::at_xml, path.c_str(), nullptr, nullptr);
        store.Init(rig.game);
        EXPECT_EQ(store.GetUsersCount(), 2u);
        EXPECT_EQ(store.GetCurUser(), c.current);
        EXPECT_EQ(store.GetUser(1), "Bob & Co");
        ASSERT_TRUE(store.LoadCurUser());
        EXPECT_EQ(data::user->_adv_level, 9u);
    }
}

TEST_F(Profiles, AnXmlImageThatCannotBeReadIsKeptInTheSideFile)
{
    const std::string path = rig.dir.file("profiles_xml.xml");
    {
        CUserProfiles store(CUserProfiles::at_xml, path.c_str(), nullptr, nullptr);
        store.Init(rig.game);
        ASSERT_TRUE(store.AddUser("Ann", false));
        ASSERT_TRUE(store.SetCurUser("Ann"));
        ASSERT_TRUE(store.SaveCurUser());
    }
    // The game's image is newer than this program's.
    std::string text = ReadDiskFile(path);
    const std::size_t game = text.find("<ProfileData ");
    ASSERT_NE(game, std::string::npos);
    const std::size_t version = text.find("version=\"103\"", game);
    ASSERT_NE(version, std::string::npos);
    text.replace(version, 13, "version=\"104\"");
    rig.dir.write("profiles_xml.xml", text);

    CUserProfiles store(CUserProfiles::at_xml, path.c_str(), nullptr, nullptr);
    store.Init(rig.game);
    EXPECT_TRUE(store.LoadCurUser());
    EXPECT_TRUE(rig.log.Contains("CUserProfiles: profile load failure - ", 1));
    ASSERT_EQ(store.GetProfiles().front().kept_images.size(), 1u);
    ASSERT_TRUE(store.SaveCurUser());
    CUserProfiles again(CUserProfiles::at_xml, path.c_str(), nullptr, nullptr);
    ASSERT_EQ(again.GetProfiles().front().kept_images.size(), 1u);
    EXPECT_EQ(again.GetProfiles().front().kept_images[0], store.GetProfiles().front().kept_images[0]);
}

} // namespace
} // namespace quarn::test
