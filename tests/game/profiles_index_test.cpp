// The index beside the profiles file, as players meet it: a sound file is read
// whole whatever index lies beside it (a copy restored from a backup, brought
// from another machine or written before the index), each save describes the
// file that is on disk then, and a failed index write is told once. The files
// are ones the game wrote after play, with the indexes the game wrote beside
// them (played/starts: indexes of the first version, which the last release
// wrote, and of the second, which this one writes).
#include "played_file.h"
#include "save_rig.h"
#include "velmora/model/user/user.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::test {
namespace {

// A file of played/ or, for a later start, of played/starts/<index>.
std::string PlayedOrStarted(const std::string& index, const std::string& name)
{
    return ReadPlayed(name.find(".start") == std::string::npos ? name : "starts/" + index + "/" + name);
}

struct Pair {
    const char* file;
    const char* index; // a later start's index
    const char* what;
    bool same_shape; // the index describes another copy of the file's own layout: a warning names the player
};

// Each played file beside the index of an older and a newer save of itself,
// of a save with fewer or more players, and of another played file.
const Pair k_pairs[] = {
    { "ann_after_level_3.start2.xml", "ann_after_level_3.start1.xml.index", "an older save of itself", true },
    { "ann_after_level_3.xml", "ann_after_level_3.start2.xml.index", "a newer save of itself", true },
    { "ann_after_level_3.xml", "two_players.start2.xml.index", "a save with more players", false },
    { "ann_after_level_3.xml", "four_players.start2.xml.index", "a save with more players", false },
    { "two_players.start2.xml", "two_players.start1.xml.index", "an older save of itself", true },
    { "two_players.xml", "two_players.start2.xml.index", "a newer save of itself", true },
    { "two_players.xml", "ann_after_level_3.start2.xml.index", "a save with fewer players", false },
    { "two_players.xml", "four_players.start2.xml.index", "another played file", false },
    { "four_players.start2.xml", "four_players.start1.xml.index", "an older save of itself", true },
    { "four_players.xml", "four_players.start2.xml.index", "a newer save of itself", true },
    { "four_players.xml", "ann_after_level_3.start2.xml.index", "a save with fewer players", false },
    { "four_players.xml", "ann_after_the_first_epoch.start2.xml.index", "another played file", false },
    { "ann_after_the_first_epoch.start2.xml", "ann_after_the_first_epoch.start1.xml.index",
        "an older save of itself", true },
    { "ann_after_the_first_epoch.xml", "ann_after_the_first_epoch.start2.xml.index", "a newer save of itself",
        true },
    { "ann_after_the_first_epoch.xml", "ann_after_level_3.start2.xml.index", "another played file", false },
    { "ann_after_the_first_epoch.xml", "four_players.start2.xml.index", "another played file", false },
};

class ProfilesIndex : public ::testing::TestWithParam<const char*> {
protected:
    std::vector<std::string> Users()
    {
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        return users;
    }
    unsigned Errors() { return rig.log.GetCount(1) + rig.log.GetCount(2); }
    std::string Said()
    {
        std::string said;
        for (const auto& entry : rig.log.entries())
            said += "\n  " + entry.text;
        return said;
    }

    SaveRig rig;
};

TEST_P(ProfilesIndex, ASoundFileIsReadWholeBesideTheIndexOfAnotherSave)
{
    for (const Pair& pair : k_pairs) {
        SCOPED_TRACE(std::string(pair.file) + " beside the index of " + pair.what + ", " + pair.index);
        const PlayedLayout file(PlayedOrStarted(GetParam(), pair.file));
        for (const char* name : { "profiles.xml.damaged", "profiles.xml.kept" })
            std::remove(rig.dir.file(name).c_str());
        rig.dir.write("profiles.xml", file.bytes);
        rig.dir.write("profiles.xml.index", PlayedOrStarted(GetParam(), pair.index));

        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_EQ(Errors(), 0u) << Said();
        EXPECT_EQ(Users(), file.Names()) << Said();
        EXPECT_EQ(rig.profiles().GetCurUser(), file.current);
        std::size_t i = 0;
        for (const CUserProfiles::Profile& profile : rig.profiles().GetProfiles()) {
            EXPECT_TRUE(std::string(profile.data.begin(), profile.data.end()) == file.Image(i))
                << profile.name << " is kept byte for byte";
            ++i;
        }
        EXPECT_EQ(rig.dir.read("profiles.xml"), file.bytes);
        EXPECT_EQ(rig.dir.read("profiles.xml.damaged"), "") << "nothing is kept aside";
        // Another copy of the same players is told with the player it differs in.
        EXPECT_EQ(rig.log.GetCount(3), pair.same_shape ? 1u : 0u) << Said();
        if (pair.same_shape) {
            EXPECT_TRUE(rig.log.Contains("\"" + file.current + "\"", 3)) << Said();
        }

        // The index was written afresh: the next start reads the file without a word.
        rig.log.Clear();
        rig.MakeProfiles();
        EXPECT_TRUE(rig.log.entries().empty()) << Said();
        EXPECT_EQ(Users(), file.Names());
        EXPECT_EQ(rig.profiles().GetCurUser(), file.current);
    }
}

// The indexes the last release wrote, and the ones this one writes.
INSTANTIATE_TEST_SUITE_P(Played, ProfilesIndex, ::testing::Values("index1", "index2"),
    [](const ::testing::TestParamInfo<const char*>& index) { return std::string(index.param); });

class ProfilesIndexSaves : public ProfilesIndex { };

// Another run replaced the file this store read (a run that started later
// and saved, or a copy put in its place), and this run's save stops before its
// file replaces that one: the index it wrote still describes the file on
// disk, which the next start reads without a word.
TEST_F(ProfilesIndexSaves, ASaveDescribesTheFileOnDiskNotTheOneItRead)
{
    rig.MakeProfiles();
    rig.Bind();
    ASSERT_TRUE(rig.profiles().AddUser("Ann", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Ann"));
    data::user->_adv_level = 3;
    ASSERT_TRUE(rig.profiles().SaveCurUser());

    // The other run: the same player further on.
    {
        CUserProfiles other(CUserProfiles::at_binary, rig.ProfilesPath().c_str(), nullptr, nullptr);
        other.Init(rig.game);
        ASSERT_TRUE(other.SetCurUser("Ann"));
        data::user->_adv_level = 4;
        ASSERT_TRUE(other.SaveCurUser());
    }
    const std::string on_disk = rig.dir.read("profiles.xml");

    // This run's save writes its index, and the file's temporary copy cannot be made.
    data::user->_adv_level = 5;
    ASSERT_EQ(::mkdir(rig.dir.file("profiles.xml.tmp").c_str(), 0700), 0);
    EXPECT_FALSE(rig.profiles().SaveCurUser());
    ::rmdir(rig.dir.file("profiles.xml.tmp").c_str());
    ASSERT_EQ(rig.dir.read("profiles.xml"), on_disk);

    rig.log.Clear();
    rig.MakeProfiles();
    rig.Bind();
    EXPECT_TRUE(rig.log.entries().empty()) << Said();
    EXPECT_EQ(data::user->_adv_level, 4u);
}

// The index cannot be written (its temporary copy cannot be made) while the
// file can: the save lands, and the failure is told once.
TEST_F(ProfilesIndexSaves, AFailedIndexWriteIsToldOnce)
{
    rig.MakeProfiles();
    rig.Bind();
    ASSERT_TRUE(rig.profiles().AddUser("Ann", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Ann"));
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    ASSERT_EQ(::mkdir(rig.dir.file("profiles.xml.index.tmp").c_str(), 0700), 0);
    rig.log.Clear();
    data::user->_adv_level = 6;
    EXPECT_TRUE(rig.profiles().SaveCurUser());
    ::rmdir(rig.dir.file("profiles.xml.index.tmp").c_str());
    unsigned told = 0;
    for (const auto& entry : rig.log.entries())
        told += entry.text.find("user profiles index write failure") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1u) << Said();

    // The file saved reads whole at the next start.
    rig.log.Clear();
    rig.MakeProfiles();
    rig.Bind();
    EXPECT_EQ(Errors(), 0u) << Said();
    EXPECT_EQ(data::user->_adv_level, 6u);
}

} // namespace
} // namespace quarn::test
