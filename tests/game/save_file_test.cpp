// Saves that fail: on a disk with no room left (the temporary file each save
// writes first a link to /dev/full, which, as a full disk, takes the file but
// no byte), and at their write with each error number a disk can answer.
#include "save_rig.h"
#include "velmora/app/game_options.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::test {
namespace {

std::vector<std::string> g_told;

void Tell(const std::string& reason)
{
    g_told.push_back(reason);
}

// Whether an entry of the kind names the file and the reason.
bool Logged(const RecordingLog& log, int kind, const std::string& file, const std::string& reason)
{
    for (const auto& entry : log.entries()) {
        if (entry.kind == kind && entry.text.find(file) != std::string::npos
            && entry.text.find(reason) != std::string::npos)
            return true;
    }
    return false;
}

// A store with Ann, the current player, and a chart, both saved.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.MakeProfiles();
        rig.Bind();
        data::CreateHighscores(nullptr, nullptr);
        rig.profiles().AddUser("Ann", false);
        rig.profiles().SetCurUser("Ann");
        data::hiscores->SetAdventureRecord(1, 60.0f);
        ASSERT_TRUE(SaveGameData());
    }
    void TearDown() override
    {
        SetSaveWriteFault(0);
        SetNoRoomHook(nullptr);
        data::DestroyHighscores();
    }
    SaveRig rig;
};

// Every save that fails keeps the old file. The first that fails for want of
// room is told, once for the run, whatever file it was; one that fails for
// another reason is not. Each failed save is in the log: for want of room as
// a warning, the player having been told, and otherwise as an error.
TEST_F(SaveFile, ADiskWithNoRoomIsToldOnceAndEachSaveItFailsIsAWarning)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    const boost::uuids::uuid ann = data::user->_uuid;
    ASSERT_TRUE(CTrophyPasswords::Set(ann, "Ann", "old-secret"));
    // An option of the wrong type: the start writes the file again.
    rig.dir.write("config.xml", R"(<Config mus_vol="loud" snd_vol="30" custom_cursor="0" windowed="1"/>)");
    const std::string no_room = std::strerror(ENOSPC);

    const struct {
        const char* name;
        const char* file;
        bool no_room; // else a folder stands in the temporary file's way
        std::function<void()> save;
    } cases[] = {
        { "the charts, another failure", "hiscores.xml", false,
            [] {
                data::hiscores->SetAdventureRecord(1, 50.0f);
                data::hiscores->Save();
            } },
        { "the profiles", "profiles.xml", true,
            [] {
                data::user->_adv_level = 4;
                data::profiles->SaveCurUser();
            } },
        { "the charts", "hiscores.xml", true,
            [] {
                data::hiscores->SetAdventureRecord(1, 40.0f);
                data::hiscores->Save();
            } },
        { "the trophy passwords", "trophy_passwords.xml", true,
            [&] { CTrophyPasswords::Set(ann, "Ann", "new-secret"); } },
        { "the player options", "config.xml", true,
            [&] { game_options::LoadPlayerOptions(rig.dir.file("config.xml"), {}); } },
    };
    g_told.clear();
    SetNoRoomHook(&Tell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = rig.dir.file(c.file);
        const std::string temporary = path + ".tmp";
        const std::string before = rig.dir.read(c.file);
        if (c.no_room) {
            ASSERT_EQ(::symlink("/dev/full", temporary.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(temporary.c_str(), 0755), 0);
        }
        rig.log.Clear();
        c.save();
        EXPECT_EQ(rig.dir.read(c.file), before) << "the old file stays";
        EXPECT_TRUE(Logged(rig.log, c.no_room ? 3 : 2, path, c.no_room ? no_room : temporary))
            << "the failed save is logged";
        EXPECT_FALSE(Logged(rig.log, 2, path, no_room)) << "a disk with no room is no error of the game's";
        std::remove(temporary.c_str());
        ::rmdir(temporary.c_str());
    }
    SetNoRoomHook(nullptr);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0], "cannot write " + rig.dir.file("profiles.xml.tmp") + ": " + no_room);
}

// Each failure a save can meet, and what it tells. No room on the disk, no
// space or the user's quota spent, is the player's to mend: told once for the
// run, and each save it fails a warning in the log. Any other (no permission,
// the disk failing) is an error in the log and told to no one here. Either
// way the old file stays.
TEST_F(SaveFile, EachFailureASaveMeetsIsToldAsWhatItIs)
{
    const std::function<void(int)> saves[] = {
        [](int n) {
            data::user->_adv_level = 4 + n;
            data::profiles->SaveCurUser();
        },
        [](int n) {
            data::hiscores->SetAdventureRecord(1, 50.0f - static_cast<float>(n));
            data::hiscores->Save();
        },
    };
    const struct {
        int error;
        bool no_room;
    } cases[] = { { ENOSPC, true }, { EDQUOT, true }, { EACCES, false }, { EIO, false } };
    for (const auto& c : cases) {
        const std::string reason = std::strerror(c.error);
        SCOPED_TRACE(reason);
        const std::string profiles = rig.dir.read("profiles.xml");
        const std::string charts = rig.dir.read("hiscores.xml");
        g_told.clear();
        SetNoRoomHook(&Tell);
        SetSaveWriteFault(c.error);
        for (int n = 0; n < 4; ++n) {
            rig.log.Clear();
            saves[n % 2](n);
            const char* file = n % 2 == 0 ? "profiles.xml" : "hiscores.xml";
            EXPECT_TRUE(Logged(rig.log, c.no_room ? 3 : 2, rig.dir.file(file), reason)) << file;
            EXPECT_FALSE(Logged(rig.log, c.no_room ? 2 : 3, rig.dir.file(file), reason)) << file;
        }
        SetSaveWriteFault(0);
        SetNoRoomHook(nullptr);
        EXPECT_EQ(rig.dir.read("profiles.xml"), profiles);
        EXPECT_EQ(rig.dir.read("hiscores.xml"), charts);
        if (c.no_room) {
            ASSERT_EQ(g_told.size(), 1u) << "told once, at the first save it fails";
            EXPECT_EQ(g_told[0].rfind("cannot write " + rig.dir.file(""), 0), 0u) << g_told[0];
            EXPECT_NE(g_told[0].find(": " + reason), std::string::npos) << g_told[0];
        } else {
            EXPECT_TRUE(g_told.empty()) << g_told[0];
        }
    }
}

} // namespace
} // namespace quarn::test
