/*
 * Writes a table of sections through one object, then reads them back through a second one over
 * the same folder, so that only the files can carry the bytes between them. The file names and
 * their raw contents are compared too. The second test makes a save fail and expects the earlier
 * bytes and one logged line.
 */
#include "preference_sections.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using quarn::desktop::CPreferenceSections;

TEST(PreferenceSections, EachSectionIsAFileOfItsOwnThatOutlivesTheRun)
{
    quarn::test::TempDir folder;
    const struct {
        std::string name;
        const char* file; // under "preferences/"
        // Built with an explicit length of 5 where a zero byte sits inside; from the bare literal
        // the string would end after the "1".
        std::string bytes;
    } cases[] = {
        { "scores", "scores.section", std::string("1\0\xff 2", 5) },
        { "empty", "empty.section", "" },
        { "../../escape", "%2E%2E%2F%2E%2E%2Fescape.section", "x" },
        { "a b/c\\d", "a%20b%2Fc%5Cd.section", "y" },
        { "café", "caf%C3%A9.section", "z" },
    };
    {
        CPreferenceSections sections(folder.path(), nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(sections.Exists(c.name));
            std::string read = "untouched";
            EXPECT_FALSE(sections.Read(c.name, read));
            EXPECT_EQ(read, "untouched");
            EXPECT_TRUE(sections.Write(c.name, "old"));
            // Replaces the three bytes of "old" with shorter content in most rows, none at all for
            // "empty", so an append or a leftover tail would show in the second half.
            EXPECT_TRUE(sections.Write(c.name, c.bytes));
            EXPECT_EQ(sections.PathOf(c.name), folder.path() + "preferences/" + c.file);
        }
    }
    CPreferenceSections again(folder.path(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(again.Exists(c.name));
        std::string read;
        EXPECT_TRUE(again.Read(c.name, read));
        EXPECT_EQ(read, c.bytes);
        EXPECT_EQ(folder.read(std::string("preferences/") + c.file), c.bytes);
        EXPECT_TRUE(folder.read(std::string("preferences/") + c.file + ".tmp").empty());
    }
    EXPECT_FALSE(again.Write("", "x")) << "no name names no section";
    EXPECT_FALSE(again.Exists(""));
}

TEST(PreferenceSections, AWriteThatFailsKeepsTheOldSectionAndSaysWhy)
{
    quarn::test::TempDir folder;
    std::vector<std::string> log;
    CPreferenceSections sections(folder.path(), [&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(sections.Write("scores", "kept"));
    // A folder where the temporary file would go: the write cannot be made.
    ASSERT_EQ(::mkdir((sections.PathOf("scores") + ".tmp").c_str(), 0700), 0);
    // The path with ".tmp" is now a folder, so the save fails before "kept" is replaced.
    EXPECT_FALSE(sections.Write("scores", "lost"));
    std::string read;
    EXPECT_TRUE(sections.Read("scores", read));
    EXPECT_EQ(read, "kept");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(
        log[0].rfind("Error: preferences section " + sections.PathOf("scores") + " was not saved - ", 0), 0u)
        << log[0];

    // An empty folder path gives a store that refuses each write rather than one that writes
    // relative to the working folder.
    CPreferenceSections nowhere("", nullptr);
    EXPECT_FALSE(nowhere.Write("scores", "x"));
    EXPECT_FALSE(nowhere.Exists("scores"));
}

} // namespace
