// Saved files damaged as a disk, a crash or a hand may leave them, then the game
// started again: what is kept aside and how, what the log says, what loads, and
// that the next start neither copies again nor loses what the end of the run saved.
#include "child_process.h"
#include "read_only_folder.h"
#include "save_rig.h"
#include "velmora/app/game_options.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sys/stat.h>

namespace quarn::test {
namespace {

constexpr const char* k_seed = R"(<Hiscores><Adventure><Level id="1" name="Rival" time="70"/></Adventure>
    <Tourney/><Blitz/></Hiscores>)";
constexpr const char* k_password = "ann-secret-7";
constexpr const char* k_options = R"(<Config mus_vol="20" snd_vol="30" custom_cursor="0" windowed="1"/>)";
constexpr const char* k_files[] = { "profiles.xml", "hiscores.xml", "trophy_passwords.xml", "config.xml" };
// The defaults of the options, windowed as the shipped settings have it.
constexpr game_options::OptionDefaults k_option_defaults { 50, 75, false, true };

// Ann (level 3, with a trophy password) and Bob (level 5, current) saved, with
// a hiscore of Bob's.
class DamagedSaves : public ::testing::Test {
protected:
    DamagedSaves()
    {
        rig.rig.files.AddFile("settings/hiscores.xml", k_seed);
        Start();
        rig.profiles().AddUser("Ann", false);
        rig.profiles().SetCurUser("Ann");
        data::user->_adv_level = 3;
        data::user->_trophies_send_password = k_password;
        ann = data::user->_uuid;
        rig.profiles().AddUser("Bob", false);
        rig.profiles().SetCurUser("Bob");
        data::user->_adv_level = 5;
        data::hiscores->SetAdventureRecord(1, 42.0f);
        rig.dir.write("config.xml", k_options);
        // Bob's image with values no table allows, in a file of its own.
        data::user->_adv_resources[RT_MONEY] = -500;
        data::user->_trophies["B_TROPHY"] = { -7, 1700000000 };
        data::user->_trophies["NO_SUCH_TROPHY"] = { 5, 1700000000 };
        SaveGameData();
        bad_values = rig.dir.read("profiles.xml");
        bad_values_index = rig.dir.read("profiles.xml.index");
        data::user->_adv_resources[RT_MONEY] = 0;
        data::user->_trophies.clear();
        SaveGameData();
        for (const char* name : k_files) {
            intact[name] = rig.dir.read(name);
            modes[name] = Mode(name);
        }
        intact_index = rig.dir.read("profiles.xml.index");
        rig.log.Clear();
    }

    // The saves as they were made, and nothing kept aside.
    void Restore()
    {
        for (const char* name : k_files) {
            for (const char* suffix : { ".damaged", ".damaged-2", ".kept" })
                std::remove(rig.dir.file(name + std::string(suffix)).c_str());
            rig.dir.write(name, intact[name]);
            ::chmod(rig.dir.file(name).c_str(), modes[name]);
        }
        // The profiles file as it was is the one its index describes.
        rig.dir.write("profiles.xml.index", intact_index);
        rig.log.Clear();
    }
    ~DamagedSaves() override { data::DestroyHighscores(); }

    // The stores as the start-up makes them, and the options read.
    void Start()
    {
        data::DestroyHighscores();
        rig.MakeProfiles();
        rig.Bind();
        data::CreateHighscores(nullptr, nullptr);
        options = game_options::LoadPlayerOptions(rig.dir.file("config.xml"), k_option_defaults);
    }
    std::vector<std::string> Users()
    {
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        return users;
    }
    unsigned Mode(const std::string& name) const
    {
        struct stat status { };
        return ::stat(rig.dir.file(name).c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
    }
    bool LogQuotes(const std::string& text) const
    {
        for (const auto& entry : rig.log.entries()) {
            if (entry.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    SaveRig rig;
    boost::uuids::uuid ann {};
    std::map<std::string, std::string> intact;
    std::string intact_index;
    std::map<std::string, unsigned> modes;
    std::string bad_values; // the profiles file with Bob's values out of the tables
    std::string bad_values_index;
    game_options::PlayerOptions options;
};

// The offset of a profile's name length in the binary profiles file (the
// record's, after the current name).
std::size_t NameAt(const std::string& file, const std::string& name)
{
    const std::string length(1, static_cast<char>(name.size()));
    const std::size_t at = file.rfind(length + std::string(7, '\0') + name);
    return at == std::string::npos ? 0 : at;
}

// The file with the 8-byte count at offset changed by delta (or set to all ones).
std::string PatchCount(std::string file, std::size_t at, long long delta, bool huge = false)
{
    std::uint64_t count = 0;
    std::memcpy(&count, file.data() + at, sizeof(count));
    count = huge ? ~std::uint64_t(0) : count + static_cast<std::uint64_t>(delta);
    std::memcpy(file.data() + at, &count, sizeof(count));
    return file;
}

// Ann's image count stands after her name length and name.
std::string AnnsImageCount(const std::string& file, long long delta, bool huge = false)
{
    return PatchCount(file, NameAt(file, "Ann") + 8 + 3, delta, huge);
}

// The offset of the list's count of two profiles, before Ann's record.
std::size_t ListCountAt(const std::string& file)
{
    const std::size_t at = file.rfind(std::string("\x02", 1) + std::string(7, '\0'), NameAt(file, "Ann"));
    return at == std::string::npos ? 0 : at;
}

// Bob's image is the last bytes of the file: cut short by some (its count
// lowered alike), or its last bytes garbled.
std::string CutBobsImage(const std::string& file, std::size_t cut)
{
    return PatchCount(file, NameAt(file, "Bob") + 8 + 3, -static_cast<long long>(cut))
        .substr(0, file.size() - cut);
}
std::string GarbleBobsImage(const std::string& file, std::size_t garbled)
{
    std::string copy = file;
    for (std::size_t i = copy.size() - garbled; i < copy.size(); ++i)
        copy[i] = static_cast<char>(0xA5 ^ (i * 7));
    return copy;
}

// The options file with the given attributes' values put in place of theirs.
std::function<std::string(const std::string&)> OptionValues(std::map<std::string, std::string> values)
{
    return [values](const std::string& bytes) {
        std::string text = bytes;
        for (const auto& [name, value] : values) {
            const std::size_t at = text.find(" " + name + "=\"");
            const std::size_t end = at == std::string::npos ? at : text.find('"', at + name.size() + 3);
            if (end != std::string::npos)
                text.replace(at + name.size() + 3, end - (at + name.size() + 3), value);
        }
        return text;
    };
}

// A document nested deeper than any file of the game.
std::string DeepNesting(const char* root)
{
    std::string text = std::string("<") + root + ">";
    for (int i = 0; i < 5000; ++i)
        text += "<x>";
    for (int i = 0; i < 5000; ++i)
        text += "</x>";
    return text + "</" + root + ">";
}

struct Trial {
    const char* name;
    const char* file;
    std::function<std::string(const std::string&)> damage; // the damaged bytes from the intact ones
    const char* kept; // the name the file is kept under; empty when none
    unsigned kept_mode;
    const char* logged; // a phrase of the error logged at the start; empty when none is
    std::vector<std::string> users; // what the start loads
    const char* current;
    std::uint32_t level; // the current player's; 0 without one
    bool password; // Ann's trophy password is still kept
    float record; // the hiscore of the first adventure level
    int music_volume = 20; // the option read
    const char* side = ""; // the profiles' side file that keeps a damaged image; empty when none
    std::function<void()> expect = nullptr; // more that must hold after the start
};

TEST_F(DamagedSaves, EachDamageIsKeptAsideOnceLoggedAndTheRestLoads)
{
    const auto garbage
        = [](const std::string&) { return std::string("\x7f this is no saved file \x01\x02"); };
    const Trial trials[] = {
        { "profiles: garbage", "profiles.xml", garbage, "profiles.xml.damaged", 0644, "corrupted", {}, "", 0,
            true, 42.0f },
        { "profiles: cut inside the header", "profiles.xml",
            [](const std::string& bytes) { return bytes.substr(0, 20); }, "profiles.xml.damaged", 0644,
            "corrupted", {}, "", 0, true, 42.0f },
        // An image whose length runs past the file is read to the record
        // after it, and the stored current player stays current.
        { "profiles: Ann's image count past the file", "profiles.xml",
            [](const std::string& bytes) { return AnnsImageCount(bytes, 0, true); }, "profiles.xml.damaged",
            0644, "profile 1, \"Ann\", is read as its index gives it", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f },
        // Ann's image, cut, keeps the parts before the cut: her password too.
        { "profiles: Ann's image runs short", "profiles.xml",
            [](const std::string& bytes) { return AnnsImageCount(bytes, -16); }, "profiles.xml.damaged", 0644,
            "profile 1, \"Ann\", is read as its index gives it", { "Ann", "Bob" }, "Bob", 5, true, 42.0f },
        { "profiles: Ann's image runs over Bob's name", "profiles.xml",
            [](const std::string& bytes) { return AnnsImageCount(bytes, 16); }, "profiles.xml.damaged", 0644,
            "profile 1, \"Ann\", is read as its index gives it", { "Ann", "Bob" }, "Bob", 5, true, 42.0f },
        // A damaged name length costs nothing: the name is the one after
        // which the record ends where the file does.
        { "profiles: Bob's name length past the file", "profiles.xml",
            [](const std::string& bytes) { return PatchCount(bytes, NameAt(bytes, "Bob") + 0, 0, true); },
            "profiles.xml.damaged", 0644, "profile 2, \"Bob\", is read as its index gives it",
            { "Ann", "Bob" }, "Bob", 5, true, 42.0f },
        // The profiles after a count cut short are still read.
        { "profiles: a count of one", "profiles.xml",
            [](const std::string& bytes) {
                const std::size_t count
                    = bytes.rfind(std::string("\x02", 1) + std::string(7, '\0'), NameAt(bytes, "Ann"));
                return count == std::string::npos ? bytes : PatchCount(bytes, count, -1);
            },
            "profiles.xml.damaged", 0644, "could not be read in full", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f },
        // The last record runs past the end of the file: what is there of
        // Bob's image is read as a short image, whose sections before the
        // damage read (his level) and which is kept beside the file.
        { "profiles: cut by one byte", "profiles.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 1); },
            "profiles.xml.damaged", 0644, "profile 2 of 2 cannot be read", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f, 20, "profiles.xml.kept" },
        { "profiles: cut inside Bob's image", "profiles.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 30); },
            "profiles.xml.damaged", 0644, "profile 2 of 2 cannot be read", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f, 20, "profiles.xml.kept" },
        { "profiles: Bob's image count past the file", "profiles.xml",
            [](const std::string& bytes) { return PatchCount(bytes, NameAt(bytes, "Bob") + 8 + 3, 0, true); },
            "profiles.xml.damaged", 0644, "profile 2, \"Bob\", is read as its index gives it",
            { "Ann", "Bob" }, "Bob", 5, true, 42.0f },
        // Damage in the head: the profiles after it are read, and the head's
        // current player stays current.
        { "profiles: the list's count garbled", "profiles.xml",
            [](const std::string& bytes) { return PatchCount(bytes, ListCountAt(bytes), 0, true); },
            "profiles.xml.damaged", 0644, "the profile count cannot be read", { "Ann", "Bob" }, "Bob", 5,
            true, 42.0f },
        { "profiles: a count of none", "profiles.xml",
            [](const std::string& bytes) { return PatchCount(bytes, ListCountAt(bytes), -2); },
            "profiles.xml.damaged", 0644, "the file counts 0 profiles and holds 2", { "Ann", "Bob" }, "Bob",
            5, true, 42.0f },
        { "profiles: the archive's signature garbled", "profiles.xml",
            [](const std::string& bytes) { return bytes.substr(0, 10) + "XXXX" + bytes.substr(14); },
            "profiles.xml.damaged", 0644, "differs from what the program writes in the archive's signature",
            { "Ann", "Bob" }, "Bob", 5, true, 42.0f },
        { "profiles: the current name's length garbled", "profiles.xml",
            [](const std::string& bytes) {
                return PatchCount(
                    bytes, bytes.find(std::string("\x03", 1) + std::string(7, '\0') + "Bob"), 0, true);
            },
            "profiles.xml.damaged", 0644, "read from just after a current name of 3 bytes", { "Ann", "Bob" },
            "Bob", 5, true, 42.0f },
        // Damage in the last sections of Bob's image: the sections before it
        // read (his level), the damaged ones start afresh, and the image is
        // kept owner-only beside the file.
        { "profiles: Bob's image cut by 60 bytes", "profiles.xml",
            [](const std::string& bytes) { return CutBobsImage(bytes, 60); }, "", 0,
            "could not be read in full", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 20, "profiles.xml.kept" },
        { "profiles: the last 300 bytes of Bob's image garbled", "profiles.xml",
            [](const std::string& bytes) { return GarbleBobsImage(bytes, 300); }, "", 0,
            "could not be read in full", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 20, "profiles.xml.kept" },
        // Values no table allows are clamped or dropped with a line.
        { "profiles: values out of the tables", "profiles.xml",
            [this](const std::string&) {
                rig.dir.write("profiles.xml.index", bad_values_index);
                return bad_values;
            },
            "", 0, "is unknown to the game's tables", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 20, "",
            [this] {
                EXPECT_EQ(data::user->_adv_resources[RT_MONEY], 0);
                EXPECT_TRUE(rig.log.Contains("the saved resource 1 of the adventure -500 is out of", 2));
                EXPECT_EQ(data::user->_trophies.count("NO_SUCH_TROPHY"), 0u);
                ASSERT_EQ(data::user->_trophies.count("B_TROPHY"), 1u);
                EXPECT_EQ(data::user->_trophies["B_TROPHY"].points, 0);
            } },
        { "hiscores: broken XML", "hiscores.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); },
            "hiscores.xml.damaged", 0644, "cannot be read; it is kept as", { "Ann", "Bob" }, "Bob", 5, true,
            70.0f },
        { "hiscores: another root", "hiscores.xml",
            [](const std::string&) { return std::string("<Scores/>"); }, "hiscores.xml.damaged", 0644,
            "cannot be read; it is kept as", { "Ann", "Bob" }, "Bob", 5, true, 70.0f },
        { "hiscores: a time that is no number", "hiscores.xml",
            [](const std::string& bytes) {
                std::string text = bytes;
                const std::size_t at = text.find("time=\"42\"");
                return at == std::string::npos ? text : text.replace(at, 9, "time=\"abc\"");
            },
            "hiscores.xml.damaged", 0644, "out of range were dropped", { "Ann", "Bob" }, "Bob", 5, true,
            -1.0f },
        // The passwords' file is kept owner-only and its text never logged;
        // the entries before the damage are kept.
        { "trophy passwords: cut short", "trophy_passwords.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 5); },
            "trophy_passwords.xml.damaged", 0600, "is damaged and kept as", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f },
        { "trophy passwords: cut inside Ann's entry", "trophy_passwords.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.find("password=")); },
            "trophy_passwords.xml.damaged", 0600, "is damaged and kept as", { "Ann", "Bob" }, "Bob", 5, false,
            42.0f },
        { "trophy passwords: another root", "trophy_passwords.xml",
            [](const std::string&) { return std::string("<Passwords/>"); }, "trophy_passwords.xml.damaged",
            0600, "is damaged and kept as", { "Ann", "Bob" }, "Bob", 5, false, 42.0f },
        { "trophy passwords: deep nesting", "trophy_passwords.xml",
            [](const std::string&) { return DeepNesting("TrophyPasswords"); }, "trophy_passwords.xml.damaged",
            0600, "is damaged and kept as", { "Ann", "Bob" }, "Bob", 5, false, 42.0f },
        { "options: another root", "config.xml", [](const std::string&) { return std::string("<Options/>"); },
            "config.xml.damaged", 0644, "player options", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 50 },
        { "options: cut short", "config.xml",
            [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }, "config.xml.damaged",
            0644, "player options", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 50 },
        // A value that does not read as its type takes its default, not 0 or
        // off; the values that read stay, in the file too.
        { "options: a volume of no number", "config.xml", OptionValues({ { "mus_vol", "abc" } }),
            "config.xml.damaged", 0644, "values that do not read as their types (mus_vol)", { "Ann", "Bob" },
            "Bob", 5, true, 42.0f, 50, "",
            [this] {
                EXPECT_EQ(options.sound_volume, 30);
                EXPECT_NE(rig.dir.read("config.xml").find(R"(mus_vol="50" snd_vol="30")"), std::string::npos);
            } },
        { "options: the sound volume and the window of words", "config.xml",
            OptionValues({ { "snd_vol", "abc" }, { "windowed", "abc" } }), "config.xml.damaged", 0644,
            "values that do not read as their types (snd_vol, windowed)", { "Ann", "Bob" }, "Bob", 5, true,
            42.0f, 20, "",
            [this] {
                EXPECT_EQ(options.sound_volume, 75) << "not muted";
                EXPECT_TRUE(options.windowed) << "not full screen";
            } },
        { "options: numbers past an int and half numbers", "config.xml",
            OptionValues(
                { { "mus_vol", "99999999999" }, { "snd_vol", "30abc" }, { "custom_cursor", "True" } }),
            "config.xml.damaged", 0644,
            "values that do not read as their types (mus_vol, snd_vol, custom_cursor)", { "Ann", "Bob" },
            "Bob", 5, true, 42.0f, 50, "",
            [this] {
                EXPECT_EQ(options.sound_volume, 75);
                EXPECT_FALSE(options.custom_cursor);
            } },
        // The forms a hand may write that do read.
        { "options: blanks, signs and words that read", "config.xml",
            OptionValues({ { "mus_vol", " +40 " }, { "windowed", "FALSE" }, { "custom_cursor", "true" } }),
            "", 0, "", { "Ann", "Bob" }, "Bob", 5, true, 42.0f, 40, "",
            [this] {
                EXPECT_FALSE(options.windowed);
                EXPECT_TRUE(options.custom_cursor);
                EXPECT_TRUE(rig.dir.read("config.xml.damaged").empty());
            } },
    };
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.name);
        const std::string whole = rig.dir.read(trial.file);
        ASSERT_FALSE(whole.empty());
        const std::string damaged = trial.damage(whole);
        ASSERT_NE(damaged, whole);
        rig.dir.write(trial.file, damaged);

        Start();
        if (*trial.logged) {
            EXPECT_TRUE(rig.log.Contains(trial.logged, 2));
        } else {
            EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
        }
        EXPECT_FALSE(LogQuotes(k_password)) << "a secret in the log";
        if (*trial.kept) {
            EXPECT_EQ(rig.dir.read(trial.kept), damaged);
            EXPECT_EQ(Mode(trial.kept), trial.kept_mode);
            EXPECT_TRUE(rig.log.Contains(rig.dir.file(trial.file), 2)) << "the log names the file";
            EXPECT_TRUE(rig.log.Contains(rig.dir.file(trial.kept), 2)) << "and the name it is kept under";
        }
        EXPECT_EQ(Users(), trial.users);
        EXPECT_EQ(rig.profiles().GetCurUser(), trial.current);
        if (trial.level != 0) {
            EXPECT_EQ(data::user->_adv_level, trial.level);
        }
        EXPECT_EQ(options.music_volume, trial.music_volume);
        if (trial.expect)
            trial.expect();
        if (rig.profiles().SetCurUser("Ann")) {
            EXPECT_EQ(data::user->_trophies_send_password, trial.password ? k_password : "");
            rig.profiles().SetCurUser(trial.current);
        }

        // The end of the run saves; the next start reads it all without
        // keeping anything aside again.
        ++data::user->_adv_level;
        SaveGameData();
        if (*trial.side) {
            EXPECT_NE(rig.dir.read(trial.side).find(damaged.substr(damaged.size() - 200)), std::string::npos)
                << "the damaged image is kept";
            EXPECT_EQ(Mode(trial.side), 0600u);
        }
        const std::uint32_t level = data::user->_adv_level;
        rig.log.Clear();
        Start();
        EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u) << rig.log.entries().front().text;
        EXPECT_EQ(Users(), trial.users);
        EXPECT_EQ(data::user->_adv_level, level);
        EXPECT_TRUE(rig.dir.read(std::string(trial.file) + ".damaged-2").empty()) << "kept aside twice";
        EXPECT_FLOAT_EQ(data::hiscores->GetAdventureRecord(1).time, trial.record);

        Restore();
    }
}

// A damaged file met again with the bytes already kept aside (a run ended
// before it was replaced, or a copy put back) is not kept a second time; other
// damage to it is kept beside the first.
TEST_F(DamagedSaves, ADamagedFileMetTwiceIsKeptAsideOnce)
{
    const struct {
        const char* file;
        std::string damaged;
        std::string other; // other damage, met afterwards
    } cases[] = {
        { "profiles.xml", "\x7f this is no saved file", "\x7f nor is this" },
        { "hiscores.xml", "<Hiscores><Adventure>", "<Scores/>" },
        { "hiscores.xml", "<Hiscores><Adventure><Level name=\"Bob\" time=\"abc\"/></Adventure></Hiscores>",
            "<Hiscores><Adventure><Level name=\"Bob\" time=\"-1\"/></Adventure></Hiscores>" },
        { "trophy_passwords.xml", "<TrophyPasswords><Password", "<Passwords/>" },
        { "config.xml", "<Options/>", "<Config mus_vol=" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        const std::string kept = std::string(c.file) + ".damaged";
        for (int run = 0; run < 2; ++run) {
            // The charts of the run before are written as they go, not over the damage.
            data::DestroyHighscores();
            rig.dir.write(c.file, c.damaged);
            rig.log.Clear();
            Start();
            EXPECT_EQ(rig.dir.read(kept), c.damaged);
            EXPECT_TRUE(rig.log.Contains(rig.dir.file(kept), 2)) << "the log names the copy kept";
            EXPECT_TRUE(rig.dir.read(kept + "-2").empty()) << "kept twice, run " << run + 1;
        }
        data::DestroyHighscores();
        rig.dir.write(c.file, c.other);
        Start();
        EXPECT_EQ(rig.dir.read(kept), c.damaged);
        EXPECT_EQ(rig.dir.read(kept + "-2"), c.other);
        Restore();
    }
}

// A damaged file that cannot be kept aside (the folder takes no new names) is
// never written over: the charts start from the seed in memory only, and the
// end of the run says what it did not write and why.
TEST_F(DamagedSaves, AFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    const std::string damaged = "<Hiscores><Adventure>";
    rig.dir.write("hiscores.xml", damaged);
    const char* const faults[] = {
        "",
        "the child failed",
        "no way to make a folder read-only here",
        "the log does not say the file could not be kept",
        "the seed is not used",
        "the end of the run claims it saved",
        "the log does not say why the hiscores were not written",
        "the damaged file was written over",
    };
    const pid_t child = RunInChild([this, &damaged]() -> bool {
        if (!MakeFolderReadOnly(rig.dir.path()))
            ::_exit(2);
        Start();
        if (!rig.log.Contains("hiscores.xml cannot be read nor kept aside (cannot rename ", 2))
            ::_exit(3);
        if (data::hiscores->GetAdventureRecord(1).user_id.name != "Rival")
            ::_exit(4);
        if (SaveGameData())
            ::_exit(5);
        if (!rig.log.Contains("the charts could not be written to " + rig.dir.file("hiscores.xml")
                    + " - the unreadable file there is kept in place",
                2))
            ::_exit(6);
        if (rig.dir.read("hiscores.xml") != damaged)
            ::_exit(7);
        return true;
    });
    const int code = WaitForChild(child);
    RestoreFolder(rig.dir.path());
    if (code == 2)
        GTEST_SKIP() << faults[2];
    ASSERT_GE(code, 0);
    ASSERT_LT(code, static_cast<int>(std::size(faults)));
    EXPECT_EQ(code, 0) << faults[code];
    EXPECT_EQ(rig.dir.read("hiscores.xml"), damaged);
}

} // namespace
} // namespace quarn::test
