#include "file_system_fixture.h"
#include "quarn/pak/pak_cipher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using pak::CPakWriter;

std::vector<std::string> Names(const CPakWriter& writer)
{
    std::vector<std::string> names;
    for (const auto& entry : writer.entries())
        names.push_back(entry.name);
    return names;
}

class PakWriter : public FileSystemFixture { };

TEST_F(PakWriter, PacksAFolderUnderNormalisedNames)
{
    TempDir content;
    content.write("Settings/Game_Cfg.XML", "<Game/>");
    content.write("locales/fr/settings/locale.xml", "<Locale id=\"fr\"/>");
    content.write("textures/chips.png", std::string(3000, 'c'));
    content.write("CMakeLists.txt", "build script");
    content.write(".hidden", "left out");
    content.write(".git/config", "left out");

    CPakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolder(content.path(), { "cmakelists.txt" }, error)) << error;
    std::vector<std::uint8_t> pak;
    ASSERT_TRUE(writer.Build(pak, error)) << error;
    EXPECT_EQ(Names(writer),
        (std::vector<std::string> {
            "locales/fr/settings/locale.xml", "settings/game_cfg.xml", "textures/chips.png" }));

    // The same input gives the same bytes, whatever order the folder lists its files in.
    CPakWriter again;
    ASSERT_TRUE(again.Add("textures/chips.png", Bytes(std::string(3000, 'c')), error));
    ASSERT_TRUE(again.Add("settings/game_cfg.xml", Bytes("<Game/>"), error));
    ASSERT_TRUE(again.Add("locales/fr/settings/locale.xml", Bytes("<Locale id=\"fr\"/>"), error));
    std::vector<std::uint8_t> same;
    ASSERT_TRUE(again.Build(same, error));
    EXPECT_EQ(pak, same);

    WriteFile("resources.pak", pak);
    IFileSystem& fs = Open("resources.pak", "locales/fr/");
    EXPECT_EQ(ReadAll(fs.ReadFile("settings/locale.xml")), "<Locale id=\"fr\"/>");
    EXPECT_EQ(ReadAll(fs.ReadFile("Settings/Game_Cfg.XML")), "<Game/>");
    EXPECT_EQ(ReadAll(fs.ReadFile("textures/chips.png")), std::string(3000, 'c'));
    EXPECT_FALSE(fs.IsPackedFile("cmakelists.txt"));
}

TEST_F(PakWriter, RefusesNamesThatCannotBeStored)
{
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        { "", "invalid file name" },
        { "/etc/passwd", "leaves the content folder" },
        { "\\etc\\passwd", "leaves the content folder" },
        { "../up.txt", "leaves the content folder" },
        { "a/../../up.txt", "leaves the content folder" },
        { "Taken.TXT", "two files share the name 'taken.txt'" },
    };
    CPakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add("taken.txt", Bytes("x"), error));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(writer.Add(c.name, Bytes("y"), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(writer.file_count(), 1u);
}

TEST_F(PakWriter, AFolderWithClashingNamesFails)
{
    TempDir content;
    content.write("Intro.xml", "a");
    content.write("intro.XML", "b");
    CPakWriter writer;
    std::string error;
    EXPECT_FALSE(writer.AddFolder(content.path(), {}, error));
    EXPECT_NE(error.find("two files share the name 'intro.xml'"), std::string::npos) << error;
    EXPECT_FALSE(CPakWriter().AddFolder(content.file("missing"), {}, error));
}

// Paks already written must still read: the key stream's bytes are fixed, a
// whole word then a tail, and a second call going on from where the first ended.
TEST(PakCipher, KeyStreamIsStable)
{
    using namespace pak;
    const std::uint8_t salt[salt_size] = { 1, 2, 3 };
    CryptInfo info;
    ASSERT_TRUE(MakeCryptInfo("key", "name", salt, info));
    std::vector<std::uint8_t> first(13);
    std::vector<std::uint8_t> second(5);
    Decrypt(first.data(), static_cast<std::uint32_t>(first.size()), info);
    Decrypt(second.data(), static_cast<std::uint32_t>(second.size()), info);
    const std::vector<std::uint8_t> first_expected
        = { 0x54, 0x54, 0x6d, 0xbe, 0x85, 0xa9, 0xae, 0x83, 0xea, 0xa3, 0x0e, 0x03, 0x9d };
    const std::vector<std::uint8_t> second_expected = { 0x84, 0xcf, 0xd2, 0x3b, 0xf6 };
    EXPECT_EQ(first, first_expected);
    EXPECT_EQ(second, second_expected);
}

TEST(PakCipher, DecipheringUndoesEnciphering)
{
    using namespace pak;
    const std::uint8_t salt[salt_size] = { 1, 2, 3 };
    for (std::uint32_t length : { 0u, 1u, 7u, 8u, 9u, 1000u }) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> plain(length);
        for (std::uint32_t i = 0; i < length; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 31);
        std::vector<std::uint8_t> data = plain;
        CryptInfo info;
        ASSERT_TRUE(MakeCryptInfo("key", "name", salt, info));
        Decrypt(data.data(), length, info);
        if (length >= 8) {
            EXPECT_NE(data, plain);
        }
        ASSERT_TRUE(MakeCryptInfo("key", "name", salt, info));
        Decrypt(data.data(), length, info);
        EXPECT_EQ(data, plain);
    }
    // Each input moves the stream: key, name, and salt.
    CryptInfo base;
    CryptInfo other_key;
    CryptInfo other_name;
    CryptInfo other_salt;
    CryptInfo no_salt;
    const std::uint8_t salt2[salt_size] = { 1, 2, 4 };
    MakeCryptInfo("key", "name", salt, base);
    MakeCryptInfo("kez", "name", salt, other_key);
    MakeCryptInfo("key", "namf", salt, other_name);
    MakeCryptInfo("key", "name", salt2, other_salt);
    MakeCryptInfo("key", "name", nullptr, no_salt);
    for (const CryptInfo* other : { &other_key, &other_name, &other_salt, &no_salt })
        EXPECT_NE(other->state[0], base.state[0]);
    EXPECT_FALSE(MakeCryptInfo("key", nullptr, salt, base));
}

} // namespace
} // namespace quarn::test
