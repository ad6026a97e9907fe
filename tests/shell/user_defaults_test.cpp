#include "temp_dir.h"
#include "user_defaults.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using quarn::desktop::CUserDefaults;

// A file of the given lines ("key=value" each), in order.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

// The file as the next run finds it in the save folder: what is read, what the
// one error logged says, what is kept aside and what the file then holds. Two
// changes follow, and what they wrote is read by the next run without an error;
// a file that cannot be written is said once (noted, where the disk has no
// room), a new key past the most lines is noted once and lives for the run only.
TEST(UserDefaults, TheFileIsReadAsTheGameWritesItAndAnythingElseIsDroppedWithALine)
{
    const std::string written = "RateShow=1\nSubscriptionEnable=0\n";
    // The player's two values among others' keys, 300 lines in all: the
    // first that fill the file are read, and written back in the order of the keys.
    std::vector<std::string> crowded = { "RateShow=1", "SubscriptionEnable=0" };
    std::map<std::string, std::string> crowded_read = { { "RateShow", "1" }, { "SubscriptionEnable", "0" } };
    for (int n = 3; n <= 300; ++n) {
        const std::string key = "Key" + std::to_string(n + 100);
        crowded.push_back(key + "=v");
        if (n <= static_cast<int>(CUserDefaults::k_max_lines))
            crowded_read[key] = "v";
    }
    std::vector<std::string> crowded_after;
    for (const auto& [key, value] : crowded_read)
        crowded_after.push_back(key + '=' + value);
    const struct {
        const char* name;
        std::string bytes;
        const char* folder; // a folder made in this name's place; empty for none
        std::map<std::string, std::string> read;
        std::string logged; // a phrase of the one error logged at the start; empty: none
        bool kept; // the file as it was is kept aside
        std::string after; // the file after the start
        const char* said = ""; // the start of the one error the changes log; empty: none
        bool full = false; // the file holds the most lines: a new key lives for the run only
        bool no_room = false; // the temporary file takes no byte, as on a full disk
    } cases[] = {
        { "as the game writes it", written, "", { { "RateShow", "1" }, { "SubscriptionEnable", "0" } }, "",
            false, written },
        { "garbage lines",
            "RateShow=1\n\x01\x7f=\xff\nnot a line\n=5\nRate\xe9Show=1\nSubscriptionEnable=0\n", "",
            { { "RateShow", "1" }, { "SubscriptionEnable", "0" } }, "(4 lines dropped, the first line 2)",
            true, written },
        { "a line longer than any the game writes",
            "RateShow=1\nBig=" + std::string(CUserDefaults::k_longest_line, 'x') + "\nSubscriptionEnable=0\n",
            "", { { "RateShow", "1" }, { "SubscriptionEnable", "0" } }, "(1 line dropped, the first line 2)",
            true, written },
        { "a file larger than any the game writes", "RateShow=1\nBig=" + std::string(4 << 20, 'x') + "\n", "",
            { { "RateShow", "1" } }, "(larger than any the game writes; 1 line dropped, the first line 2)",
            true, "RateShow=1\n" },
        { "cut short", "RateShow=1\nSubscriptionEna", "", { { "RateShow", "1" } },
            "(1 line dropped, the first line 2)", true, "RateShow=1\n" },
        { "a folder in its place", "", "user_defaults.txt", {},
            "cannot be read - it is no file; it is not written over in this run.", false, "" },
        { "a folder in its temporary file's place", written, "user_defaults.txt.tmp",
            { { "RateShow", "1" }, { "SubscriptionEnable", "0" } }, "", false, written,
            "Error: the user defaults could not be written to " },
        { "more lines than the game writes", Lines(crowded), "", crowded_read,
            "(44 lines dropped, the first line 257)", true, Lines(crowded_after), "", true },
        { "a disk with no room", written, "", { { "RateShow", "1" }, { "SubscriptionEnable", "0" } }, "",
            false, written, "", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir folder;
        const std::string path = folder.file("user_defaults.txt");
        if (!c.bytes.empty())
            folder.write("user_defaults.txt", c.bytes);
        if (*c.folder) {
            EXPECT_EQ(::mkdir(folder.file(c.folder).c_str(), 0755), 0);
        }
        if (c.no_room && ::symlink("/dev/full", (path + ".tmp").c_str()) != 0)
            continue; // no /dev/full to stand for a full disk
        std::vector<std::string> logged;
        std::vector<std::string> noted;
        CUserDefaults defaults(
            path, [&](const std::string& text) { logged.push_back(text); },
            [&](const std::string& text) { noted.push_back(text); });
        std::map<std::string, std::string> read;
        for (const std::string& key : defaults.Keys())
            read[key] = defaults.GetString(key);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(logged.size(), c.logged.empty() ? 0u : 1u);
        for (const std::string& line : logged) {
            EXPECT_EQ(line.rfind("Error: the user defaults file " + path, 0), 0u) << line;
            EXPECT_NE(line.find(c.logged), std::string::npos) << line;
            EXPECT_EQ(line.find("kept as " + path + ".damaged") != std::string::npos, c.kept) << line;
        }
        if (c.kept) {
            EXPECT_TRUE(folder.read("user_defaults.txt.damaged") == c.bytes) << "kept as it was";
        }
        EXPECT_TRUE(folder.read("user_defaults.txt") == c.after) << "what was read replaces it";

        logged.clear();
        defaults.SetBool("RateShow", false);
        defaults.SetInt("OtherGamesRevision", 7);
        defaults.SetInt("OtherGamesDate", 9);
        EXPECT_FALSE(defaults.GetBool("RateShow", true)) << "the value lives on for the run";
        EXPECT_EQ(defaults.GetInt("OtherGamesRevision"), 7) << "the value lives on for the run";
        EXPECT_EQ(logged.size(), *c.said ? 1u : 0u);
        for (const std::string& line : logged)
            EXPECT_EQ(line.rfind(c.said + path + " - ", 0), 0u) << line;
        EXPECT_EQ(noted.size(), c.full || c.no_room ? 1u : 0u);
        const std::string note = c.no_room
            ? "Warning: the user defaults could not be written to " + path + " - "
            : "The user defaults file " + path + " holds the most lines it keeps";
        for (const std::string& line : noted)
            EXPECT_EQ(line.rfind(note, 0), 0u) << line;
        if (*c.folder || c.no_room)
            continue;
        const CUserDefaults next(path, [](const std::string& text) { ADD_FAILURE() << text; });
        std::map<std::string, std::string> kept = c.read;
        kept["RateShow"] = "0";
        if (!c.full) {
            kept["OtherGamesRevision"] = "7";
            kept["OtherGamesDate"] = "9";
        }
        std::map<std::string, std::string> reread;
        for (const std::string& key : next.Keys())
            reread[key] = next.GetString(key);
        EXPECT_EQ(reread, kept) << "what the run kept, and no more";
    }
}

} // namespace
