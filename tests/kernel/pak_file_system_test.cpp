/*
 * Checks the file system that reads from a pak and from the disk, by building small paks in a
 * temporary folder and opening them through the fixture. Sound paks come from the writer or
 * WritePak; broken ones come from a PakLayout whose entries are edited before Finish, or from
 * changing bytes of the finished image. Damage to the header or table must throw out of Open,
 * while damage to a single entry must fail only that read and log an error at level 2. The
 * remaining tests cover name normalising, locale lookup, writing, refused names, bad arguments and
 * the manager's lifetime. Many of them clear the log in each round, so that a message from an
 * earlier case cannot satisfy a later one.
 */
#include "allocation_watch.h"
#include "fake_store.h"
#include "file_system/impl/inflater.h"
#include "file_system_fixture.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/store.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/kernel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using pak::TableEntry;

// Repeats one line with a changing number, which compresses well but is not uniform. The last line
// is cut so that the size is exact.
std::string Compressible(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "<Sprite name=\"chip_" + std::to_string(text.size() % 97) + "\" frames=\"12\"/>\n";
    text.resize(size);
    return text;
}

// The generator's sequence is fixed by the C++ standard, so one seed gives the same bytes on every
// run. Such bytes do not shrink, which makes the builder store them raw.
std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

bool Contains(const std::vector<std::uint8_t>& haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class PakFileSystem : public FileSystemFixture { };

TEST_F(PakFileSystem, ReadsPackedRawAndEmptyEntries)
{
    const std::string text = Compressible(20000);
    const std::string noise = Noise(4096, 7);
    pak::CPakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add("settings/graphics.xml", Bytes(text), error));
    ASSERT_TRUE(writer.Add("textures/noise.bin", Bytes(noise), error));
    ASSERT_TRUE(writer.Add("empty.txt", {}, error));
    ASSERT_TRUE(writer.Write(_dir.file("resources.pak"), error)) << error;

    // The builder chose the kinds by what shrinks; entries are in name order.
    const std::vector<TableEntry>& entries = writer.entries();
    ASSERT_EQ(entries.size(), 3u);
    // In name order empty.txt comes first, then settings, then textures. An empty entry stores
    // nothing at all, not even a salt, whereas the raw entry below takes its 4096 bytes plus the
    // salt.
    EXPECT_EQ(entries[0].stored_size, 0u);
    EXPECT_NE(entries[1].packed, 0u);
    EXPECT_LT(entries[1].stored_size, text.size());
    EXPECT_EQ(entries[2].packed, 0u);
    EXPECT_EQ(entries[2].stored_size, noise.size() + pak::salt_size);
    // Neither names nor contents can be read off the pak.
    const std::vector<std::uint8_t> pak = Bytes(_dir.read("resources.pak"));
    EXPECT_FALSE(Contains(pak, "graphics.xml"));
    EXPECT_FALSE(Contains(pak, noise.substr(100, 16)));

    IFileSystem& fs = Open();
    EXPECT_TRUE(_manager->IsUsePack());
    EXPECT_TRUE(_log.Contains("File system (pak) creating...", 5));

    const struct {
        const char* name;
        // Brace initialisation binds this reference directly to the temporary empty string in the
        // last case, which keeps that string alive as long as the array.
        const std::string& content;
    } cases[] = { { "settings/graphics.xml", text }, { "textures/noise.bin", noise },
        { "empty.txt", std::string() } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(fs.IsPackedFile(c.name));
        EXPECT_TRUE(fs.IsExistFile(c.name));
        const read_data_handle stream = fs.ReadFile(c.name);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->GetSize(), c.content.size());
        EXPECT_EQ(ReadAll(stream), c.content);
    }
    // Reading again gives the same bytes: the pak's shared position is set anew each time.
    EXPECT_EQ(ReadAll(fs.ReadFile("settings/graphics.xml")), text);
    EXPECT_EQ(_log.GetCount(2), 0u);

    Close();
    EXPECT_TRUE(_log.Contains("File system (pak) destroying...", 5));
}

TEST_F(PakFileSystem, NamesAreNormalisedForThePakAndTheDisk)
{
    // The name is given with a backslash and capitals, then looked up in two other spellings. All
    // of them have to meet at settings/fonts.xml.
    WritePak({ { "Settings\\Fonts.XML", "pak fonts" } });
    WriteFile("media/intro.txt", "disk intro");
    WriteFile("Mixed.TXT", "mixed on disk");
    IFileSystem& fs = Open();

    EXPECT_EQ(ReadAll(fs.ReadFile("SETTINGS\\fonts.xml")), "pak fonts");
    EXPECT_TRUE(fs.IsPackedFile("settings/FONTS.xml"));
    EXPECT_EQ(ReadAll(fs.ReadFile("Media\\Intro.TXT")), "disk intro");
    // The disk is read under the normalised name only; existence also tries the name as given.
    EXPECT_FALSE(fs.ReadFile("Mixed.TXT"));
    EXPECT_TRUE(fs.IsExistFile("Mixed.TXT"));
    // An absolute name is used unchanged, upper case and all.
    EXPECT_EQ(ReadAll(fs.ReadFile(_dir.file("Mixed.TXT").c_str())), "mixed on disk");
    EXPECT_EQ(_log.GetCount(2), 0u);
}

TEST_F(PakFileSystem, WorksFromTheDiskWithoutAPak)
{
    WriteFile("settings/game_cfg.xml", "loose");
    struct {
        const char* pak;
        bool logs_missing;
    } const cases[] = { { "", true }, { "missing.pak", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pak);
        // Both rounds expect the same message, so the first round's entry must be gone before the
        // second.
        _log.Clear();
        IFileSystem& fs = Open(c.pak);
        EXPECT_FALSE(_manager->IsUsePack());
        EXPECT_EQ(_log.Contains("not found, work without it.", 4), c.logs_missing);
        EXPECT_EQ(ReadAll(fs.ReadFile("settings/game_cfg.xml")), "loose");
        EXPECT_FALSE(fs.IsPackedFile("settings/game_cfg.xml"));
        EXPECT_FALSE(fs.ReadFile("settings/missing.xml"));
        EXPECT_EQ(_log.GetCount(2), 0u); // a missing disk file is not an error
    }
}

// A pak that opens but is broken ends start-up with a level-0 assert.
struct BrokenPak {
    const char* what;
    // Changes the finished image in place and may also shorten it.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // Just the end of the message; the test puts the fixed start and the pak's name in front.
    const char* message;
};

// The header holds the magic at byte 0, the version at 4 and the table's offset at 8. The image
// must still have its first 12 bytes when this is called.
std::uint32_t TableOffset(const std::vector<std::uint8_t>& pak)
{
    // The parameter hides the namespace of the same name, but a name in front of :: is looked up
    // among namespaces and types only, so pak::GetU32 is still found.
    return pak::GetU32(pak.data() + 8);
}

// Writes the low byte first: the value 2 becomes 02 00 00 00. The four bytes must already exist,
// as nothing is grown here.
void SetU32(std::vector<std::uint8_t>& pak, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        pak[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(PakFileSystem, BrokenPaksStopStartUp)
{
    // The cases follow the order in which a pak is read: magic, version, table offset, then the
    // table's three leading lengths at +0, +4 and +8, and last its data. Cutting the pak to 9
    // bytes keeps the magic and version whole but leaves one of the offset's four bytes.
    const BrokenPak cases[] = {
        { "bad magic", [](auto& pak) { pak[0] = 'W'; }, "is not valid pak." },
        { "shorter than the magic", [](auto& pak) { pak.resize(3); }, "is not valid pak." },
        { "bad version", [](auto& pak) { SetU32(pak, 4, 2); }, "has invalid version." },
        { "no table offset", [](auto& pak) { pak.resize(9); }, "is corrupted." },
        { "table offset past the end",
            [](auto& pak) { SetU32(pak, 8, static_cast<std::uint32_t>(pak.size())); }, "is corrupted." },
        { "huge skip length", [](auto& pak) { SetU32(pak, TableOffset(pak), 0xfffffff0u); },
            "is corrupted." },
        { "huge unpacked table size", [](auto& pak) { SetU32(pak, TableOffset(pak) + 4, 0xffffffffu); },
            "is corrupted." },
        { "unpacked table size one short",
            [](auto& pak) {
                const std::size_t at = TableOffset(pak) + 4;
                // A size that is wrong by a single byte must be caught as well, so the unpacked
                // size has to match exactly and not merely be large enough.
                SetU32(pak, at, pak::GetU32(pak.data() + at) - 1);
            },
            "is corrupted." },
        { "huge packed table size", [](auto& pak) { SetU32(pak, TableOffset(pak) + 8, 0xffffffffu); },
            "is corrupted." },
        { "truncated table", [](auto& pak) { pak.resize(pak.size() - 5); }, "is corrupted." },
        { "garbled table", [](auto& pak) { pak[TableOffset(pak) + 14] ^= 0x5a; }, "is corrupted." },
    };
    PakLayout layout;
    layout.Add("settings/a.xml", Compressible(3000));
    layout.Add("b.bin", Noise(100, 3));
    for (const BrokenPak& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a freshly finished image, so the damage does not add up from case to
        // case.
        std::vector<std::uint8_t> pak = layout.Finish();
        c.damage(pak);
        WriteFile("broken.pak", pak);
        try {
            Open("broken.pak");
            // Reached only if Open returned, which means that the broken pak was accepted.
            ADD_FAILURE() << "no assert";
        } catch (const core::crush_exception& crash) {
            EXPECT_EQ(
                std::string(crash.what()), "File system: pak file broken.pak " + std::string(c.message));
        }
        // A start-up that ended in the assert must not leave a half-made manager in the fixture.
        EXPECT_EQ(_manager.get(), nullptr);
    }
}

TEST_F(PakFileSystem, TableEntriesMustEndInsideTheTable)
{
    struct {
        const char* what;
        std::function<void(PakLayout&)> edit;
        // The number of bytes cut from the table's end. Both names are 14 bytes long and close
        // their entries, so 12 leaves two letters of the last name and 20 reaches six bytes into
        // the fields before it. Cutting 31 takes the added third entry off again while the count
        // still includes it.
        std::size_t trim;
        bool valid;
    } const cases[] = {
        { "last entry ends at the table's end", [](PakLayout&) {}, 0, true },
        { "last name one byte short", [](PakLayout&) {}, 1, false },
        { "last entry cut inside its name", [](PakLayout&) {}, 12, false },
        { "last entry cut inside its fields", [](PakLayout&) {}, 20, false },
        { "count larger than the entries",
            [](PakLayout& layout) { layout.entries.push_back(layout.entries[0]); }, 31, false },
        { "no entries at all", [](PakLayout& layout) { layout.entries.clear(); }, 0, true },
        { "table shorter than its count", [](PakLayout& layout) { layout.entries.clear(); }, 2, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PakLayout layout;
        layout.Add("settings/a.xml", "first");
        layout.Add("settings/b.xml", "second");
        c.edit(layout);
        WriteFile("resources.pak", layout.Finish(c.trim));
        // A flag is used instead of EXPECT_THROW because valid and broken tables go through the
        // same loop.
        bool opened = true;
        try {
            Open();
        } catch (const core::crush_exception& crash) {
            opened = false;
            EXPECT_EQ(std::string(crash.what()), "File system: pak file resources.pak is corrupted.");
        }
        EXPECT_EQ(opened, c.valid);
    }
}

TEST_F(PakFileSystem, TheKeyMustMatchTheBuilders)
{
    // The pak is built with a key other than the fixture's. Opening must fail until _key is set to
    // the same one, and then the unchanged pak reads normally.
    WritePak({ { "a.txt", "content" } }, "another key");
    EXPECT_THROW(Open(), core::crush_exception);
    _key = "another key";
    EXPECT_EQ(ReadAll(Open().ReadFile("a.txt")), "content");
}

// A broken entry fails only its own file; the pak stays usable.
TEST_F(PakFileSystem, BrokenEntriesFailAloneWithAnError)
{
    const std::string text = Compressible(5000);
    struct {
        const char* what;
        bool packed_file; // the broken file's content compresses
        // Changes the entry in the table but not its data; the pak's size is passed in for limits
        // that depend on it. The huge offset matters because adding a length can wrap: 0xfffffff0
        // + 300 is 284 in 32 bits, which would look like a place inside the pak.
        std::function<void(TableEntry&, std::uint32_t pak_size)> edit;
        // The message tells where the read stopped. Ranges and sizes that cannot be right are a
        // read error, while data that is read but does not inflate to exactly the stated size is
        // an unpacking error.
        const char* message;
    } const cases[] = {
        { "raw entry past the end", false, [](TableEntry& e, std::uint32_t size) { e.offset = size - 10; },
            "File system: error read file bad.bin from pak." },
        { "raw entry at a huge offset", false, [](TableEntry& e, std::uint32_t) { e.offset = 0xfffffff0u; },
            "File system: error read file bad.bin from pak." },
        { "raw entry with a huge size", false,
            [](TableEntry& e, std::uint32_t) { e.unpacked_size = 0xfffffff0u; },
            "File system: error read file bad.bin from pak." },
        { "packed entry past the end", true, [](TableEntry& e, std::uint32_t size) { e.stored_size = size; },
            "File system: error read file bad.bin from pak." },
        { "packed entry shorter than its salt", true,
            [](TableEntry& e, std::uint32_t) { e.stored_size = 15; },
            "File system: error read file bad.bin from pak." },
        { "packed entry inflating beyond any stream", true,
            [](TableEntry& e, std::uint32_t) { e.unpacked_size = 0xfffffff0u; },
            "File system: error read file bad.bin from pak." },
        { "packed entry one byte larger", true, [](TableEntry& e, std::uint32_t) { e.unpacked_size += 1; },
            "File system: error unpacking file bad.bin." },
        { "packed entry one byte smaller", true, [](TableEntry& e, std::uint32_t) { e.unpacked_size -= 1; },
            "File system: error unpacking file bad.bin." },
        { "packed entry cut short", true, [](TableEntry& e, std::uint32_t) { e.stored_size -= 8; },
            "File system: error unpacking file bad.bin." },
        { "packed entry read from the wrong place", true, [](TableEntry& e, std::uint32_t) { e.offset += 1; },
            "File system: error unpacking file bad.bin." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PakLayout layout;
        layout.Add("good.txt", text);
        const std::size_t bad = layout.Add("bad.bin", c.packed_file ? text : Noise(300, 11));
        // The builder decides whether an entry is packed. If it chose otherwise, the case would
        // test the wrong path.
        ASSERT_EQ(layout.entries[bad].packed != 0, c.packed_file);
        // The first Finish only serves to learn the pak's size for the edit; the second one writes
        // the pak with the edited entry.
        c.edit(layout.entries[bad], static_cast<std::uint32_t>(layout.Finish().size()));
        WriteFile("resources.pak", layout.Finish());
        _log.Clear();
        IFileSystem& fs = Open();
        EXPECT_FALSE(fs.ReadFile("bad.bin"));
        EXPECT_TRUE(_log.Contains(c.message, 2))
            << (_log.entries().empty() ? "" : _log.entries().back().text);
        // The good file sits in the same pak and must still read in full after the failed read.
        EXPECT_EQ(ReadAll(fs.ReadFile("good.txt")), text);
    }
}

// A size the table states is only a claim: a claim up to the inflater's direct
// limit is allocated at once (no output grown and copied), a larger one follows
// what really inflates, so a crafted pak cannot make one read ask for a thousand
// times its stored bytes beyond that limit.
TEST_F(PakFileSystem, ClaimedSizesTakeOnlyTheMemoryTheDataFills)
{
    if (!AllocationWatch::supported())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const std::string text = Compressible(64 * 1024);
    const std::string zeros(4 * 1024 * 1024, '\0');
    // Packs to more than the direct limit over a thousand.
    const std::string mixed = Compressible(512 * 1024) + Noise(24 * 1024, 5);
    struct {
        const char* what;
        // Refers to the strings above, which outlive the table, so that the 4 MB one is not
        // copied.
        const std::string& content;
        bool claim_file; // the file's size claimed at 1,000 times its stored bytes
        bool claim_table; // the table's size claimed at 2 GB
        const char* error; // logged by the read, or the pak's assert; null: the read succeeds
        std::size_t largest; // the largest allocation allowed while the pak opens and the file reads
    } const cases[] = {
        { "file claimed beyond its data within the direct limit", text, true, false,
            "File system: error unpacking file big.txt.", kernel_impl::CInflater::kDirectLimit },
        // 536 KB really inflate; growing by doubling may ask for twice that.
        { "file claimed far beyond its data", mixed, true, false,
            "File system: error unpacking file big.txt.", 2 * mixed.size() + 4096 },
        { "table claimed far beyond its data", text, false, true, "is corrupted.", 64 * 1024 },
        { "a true ratio of a thousand", zeros, false, false, nullptr, zeros.size() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PakLayout layout;
        const std::size_t big = layout.Add("big.txt", c.content);
        TableEntry& entry = layout.entries[big];
        // The claim below subtracts the salt from the stored size and multiplies the rest, which
        // makes sense for a packed entry only.
        ASSERT_NE(entry.packed, 0u);
        // Deflate can reach a little over 1,000 to 1, so this claim cannot be refused as
        // impossible from the ratio alone. For the mixed content, whose 24 KB of noise do not
        // shrink, it comes to over 24 MB, although only 536 KB inflate.
        if (c.claim_file)
            entry.unpacked_size = (entry.stored_size - pak::salt_size) * 1000;
        std::vector<std::uint8_t> pak = layout.Finish();
        // The table's unpacked size is not a field of any entry, so it is changed in the finished
        // image, 4 bytes into the table.
        if (c.claim_table)
            SetU32(pak, TableOffset(pak) + 4, 0x80000000u);
        WriteFile("resources.pak", pak);
        _log.Clear();

        // Created after the contents and the pak image are built, so that their large allocations
        // are not measured along with the opening and reading.
        AllocationWatch watch;
        read_data_handle stream;
        try {
            stream = Open().ReadFile("big.txt");
        } catch (const core::crush_exception& crash) {
            // Only a false table size may stop the pak from opening. A false file size has to wait
            // until that file is read.
            EXPECT_TRUE(c.claim_table);
            EXPECT_NE(std::string(crash.what()).find(c.error), std::string::npos) << crash.what();
        }
        if (c.claim_file) {
            EXPECT_TRUE(_log.Contains(c.error, 2));
        }
        // When Open throws, the stream is never assigned, so both kinds of failure end with an
        // empty handle.
        if (c.error) {
            EXPECT_FALSE(stream);
        } else {
            ASSERT_TRUE(stream);
            EXPECT_EQ(stream->GetSize(), c.content.size());
            // Comparing in place avoids making another copy of the content while allocations are
            // still watched.
            EXPECT_EQ(std::memcmp(stream->GetData(), c.content.data(), c.content.size()), 0);
        }
        // For the true ratio the limit is exactly the content's 4 MB, so the output may not be
        // grown by doubling. For the mixed content it is 2 * 548,864 + 4096 = 1,101,824 bytes, far
        // below the size claimed.
        EXPECT_LE(watch.largest(), c.largest);
    }
}

TEST_F(PakFileSystem, FirstOfTwoEntriesWithOneNameWins)
{
    PakLayout layout;
    // Both entries go into the table under the same name, and the lookup has to settle on the
    // earlier one.
    layout.Add("dup.txt", "first");
    layout.Add("dup.txt", "second");
    WriteFile("resources.pak", layout.Finish());
    EXPECT_EQ(ReadAll(Open().ReadFile("dup.txt")), "first");
}

TEST_F(PakFileSystem, EmptyEntriesNeverTouchThePak)
{
    PakLayout layout;
    const std::size_t empty = layout.Add("empty.xml", "");
    // Offset and stored size point far outside the pak and would fail any range check. The size of
    // zero has to be answered first, with a valid stream of no bytes and no error logged.
    layout.entries[empty].offset = 0xffffffffu;
    layout.entries[empty].stored_size = 0xffffffffu;
    WriteFile("resources.pak", layout.Finish());
    const read_data_handle stream = Open().ReadFile("empty.xml");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), 0u);
    EXPECT_EQ(_log.GetCount(2), 0u);
}

// The four places a file can come from, and which one answers.
struct LocaleCase {
    // Each flag says whether a copy is put in that place. The copies differ in content, so the
    // text that is read back shows which place answered.
    bool locale_pak;
    bool locale_disk;
    bool plain_pak;
    bool plain_disk;
    const char* with_pak; // what ReadFile answers with a pak ("" none)
};

class LocaleLookup : public FileSystemFixture, public ::testing::WithParamInterface<LocaleCase> { };

TEST_P(LocaleLookup, TriesLocaleBeforePlainAndPakBeforeDisk)
{
    const LocaleCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> pak = { { "other.txt", "keeps the table non-empty" } };
    if (c.locale_pak)
        pak.emplace_back("locales/fr/settings/fonts.xml", "locale pak");
    if (c.plain_pak)
        pak.emplace_back("settings/fonts.xml", "plain pak");
    WritePak(pak);
    if (c.locale_disk)
        WriteFile("locales/fr/settings/fonts.xml", "locale disk");
    if (c.plain_disk)
        WriteFile("settings/fonts.xml", "plain disk");

    const bool exists = c.locale_pak || c.locale_disk || c.plain_pak || c.plain_disk;
    {
        IFileSystem& fs = Open("resources.pak", "locales/fr/");
        // The spelling is mixed on purpose: the name has to be normalised before the locale folder
        // is put in front of it.
        const read_data_handle stream = fs.ReadFile("Settings\\Fonts.xml");
        EXPECT_EQ(stream ? ReadAll(stream) : "", c.with_pak);
        EXPECT_EQ(fs.IsExistFile("settings/fonts.xml"), exists);
        // This asks only whether the pak has the name, not where a read would go. With a locale
        // file on disk and a plain one in the pak, ReadFile gives the disk file and yet the answer
        // here is true.
        EXPECT_EQ(fs.IsPackedFile("settings/fonts.xml"), c.locale_pak || c.plain_pak);
    }
    {
        // Without a pak only the plain disk file is read, though existence still sees the locale file.
        IFileSystem& fs = Open("", "locales/fr/");
        const read_data_handle stream = fs.ReadFile("settings/fonts.xml");
        EXPECT_EQ(stream ? ReadAll(stream) : "", c.plain_disk ? "plain disk" : "");
        // With the locale file alone on disk, the read above gives nothing while this still
        // answers true.
        EXPECT_EQ(fs.IsExistFile("settings/fonts.xml"), c.locale_disk || c.plain_disk);
    }
    // Finding nothing is an ordinary result here, so even the case without any copy must not log
    // an error.
    EXPECT_EQ(_log.GetCount(2), 0u);
}

// All 16 combinations of the four flags, counted up in binary with locale_pak as the highest bit.
// The expected answer is always the leftmost flag that is set, so an order changed in the lookup
// shows up in several cases.
INSTANTIATE_TEST_SUITE_P(PakFileSystem, LocaleLookup,
    ::testing::Values(LocaleCase { false, false, false, false, "" },
        LocaleCase { false, false, false, true, "plain disk" },
        LocaleCase { false, false, true, false, "plain pak" },
        LocaleCase { false, false, true, true, "plain pak" },
        LocaleCase { false, true, false, false, "locale disk" },
        LocaleCase { false, true, false, true, "locale disk" },
        LocaleCase { false, true, true, false, "locale disk" },
        LocaleCase { false, true, true, true, "locale disk" },
        LocaleCase { true, false, false, false, "locale pak" },
        LocaleCase { true, false, false, true, "locale pak" },
        LocaleCase { true, false, true, false, "locale pak" },
        LocaleCase { true, false, true, true, "locale pak" },
        LocaleCase { true, true, false, false, "locale pak" },
        LocaleCase { true, true, false, true, "locale pak" },
        LocaleCase { true, true, true, false, "locale pak" },
        LocaleCase { true, true, true, true, "locale pak" }));

TEST_F(PakFileSystem, SetLocaleFolderNormalisesTheFolder)
{
    WritePak({ { "locales/de/text.xml", "deutsch" }, { "text.xml", "plain" } });
    IFileSystem& fs = Open();
    EXPECT_EQ(ReadAll(fs.ReadFile("text.xml")), "plain");
    // The folder is given with a backslash, capitals and no closing slash, and must become
    // locales/de/ before names are joined to it. The change takes effect on the next read, without
    // opening the pak again.
    _manager->GetFileSystemInternal()->SetLocaleFolder("Locales\\DE");
    EXPECT_EQ(ReadAll(fs.ReadFile("text.xml")), "deutsch");
    // An empty folder turns the locale lookup off again.
    _manager->GetFileSystemInternal()->SetLocaleFolder("");
    EXPECT_EQ(ReadAll(fs.ReadFile("text.xml")), "plain");
}

TEST_F(PakFileSystem, NamesInThePakAreNeverWrittenOrReset)
{
    // The second file is in the pak only under the locale folder. Its plain name must be refused
    // too, because a read of that name would find the locale copy in the pak before any file
    // written to disk.
    WritePak({ { "settings/fonts.xml", "pak" }, { "locales/fr/settings/texts.xml", "pak" } });
    WriteFile("settings/fonts.xml", "disk copy");
    WriteFile("settings/texts.xml", "disk copy");
    IFileSystem& fs = Open("resources.pak", "locales/fr/");

    for (const char* name : { "settings/fonts.xml", "Settings\\FONTS.xml", "settings/texts.xml" }) {
        SCOPED_TRACE(name);
        _log.Clear();
        EXPECT_FALSE(fs.WriteFile(name, false));
        // The message repeats the name as the caller spelled it, not in its normalised form.
        EXPECT_TRUE(_log.Contains(
            std::string("File system: fail write file ") + name + " to pak - not supported.", 2));
        EXPECT_FALSE(fs.ResetFile(name));
        EXPECT_TRUE(
            _log.Contains(std::string("File system: fail reset file ") + name + " - file in pak.", 2));
    }
    // The disk copies prove that a refused call stops before it opens the file, since opening it
    // for writing would have emptied it.
    EXPECT_EQ(_dir.read("settings/fonts.xml"), "disk copy");
    EXPECT_EQ(_dir.read("settings/texts.xml"), "disk copy");
}

TEST_F(PakFileSystem, WritesAndResetsUseTheNameReadsUse)
{
    WritePak({ { "other.txt", "x" } });
    // This file is there only so that the saves folder exists. Writing does not create folders, as
    // the failing calls at the end of the test show.
    WriteFile("saves/keep.txt", "");
    WriteFile("notes.txt", "old notes");
    IFileSystem& fs = Open();

    const write_data_handle out = fs.WriteFile("Saves\\Slot.DAT", false);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Write("abc", 3), 3u);
    // The stream is still open when the file is read back, so the bytes have to be flushed to disk
    // first.
    EXPECT_TRUE(out->Flush());
    EXPECT_EQ(ReadAll(fs.ReadFile("Saves\\Slot.DAT")), "abc");
    EXPECT_EQ(_dir.read("saves/slot.dat"), "abc");

    // Passing true appends to what is there, giving abcdef, where the false above started the file
    // afresh.
    const write_data_handle more = fs.WriteFile("saves/slot.dat", true);
    ASSERT_TRUE(more);
    more->Write("def", 3);
    more->Flush();
    EXPECT_EQ(_dir.read("saves/slot.dat"), "abcdef");

    EXPECT_TRUE(fs.ResetFile("NOTES.txt"));
    // Resetting empties the file but does not remove it.
    EXPECT_TRUE(std::filesystem::exists(_dir.file("notes.txt")));
    EXPECT_EQ(_dir.read("notes.txt"), "");

    EXPECT_FALSE(fs.WriteFile("no/such/folder.txt", false));
    EXPECT_TRUE(
        _log.Contains("File system: fail write file no/such/folder.txt to disk - error when opening.", 2));
    EXPECT_FALSE(fs.ResetFile("no/such/folder.txt"));
    EXPECT_TRUE(_log.Contains("File system: fail reset file no/such/folder.txt in disk.", 2));
}

TEST_F(PakFileSystem, NamesMayNotLeaveTheContentAndSaveFolders)
{
    // Names may lead into the content folder and into the store's save folder. The second
    // directory belongs to neither, so nothing in it may be reached.
    TempDir save;
    TempDir elsewhere;
    FakeStore store(save.path());
    // The store is put in its slot before Open, so that the save folder is known while the file
    // system is in use.
    ScopedSlot<kernel::layer, IStore> store_slot(kernel::store, &store);
    save.write("profiles.xml", "profiles");
    elsewhere.write("secret.txt", "secret");
    WriteFile("inside.txt", "inside");
    WritePak({ { "other.txt", "x" } });
    IFileSystem& fs = Open();

    const std::string outside = elsewhere.file("secret.txt");
    // A parent step is refused wherever it stands, even in a/.. which would not leave the folder.
    // The name starting with a backslash becomes absolute once slashes are normalised, and the
    // last name begins with the save folder but steps out of it.
    const std::string refused[] = { "../secret.txt", "settings/../../secret.txt", "..\\secret.txt", "a/..",
        outside, "\\etc\\passwd", save.path() + "../x.txt" };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        _log.Clear();
        EXPECT_FALSE(fs.ReadFile(name.c_str()));
        EXPECT_FALSE(fs.IsExistFile(name.c_str()));
        EXPECT_FALSE(fs.WriteFile(name.c_str(), true));
        EXPECT_FALSE(fs.ResetFile(name.c_str()));
        // Four calls, four errors: each refusal is logged exactly once.
        EXPECT_EQ(_log.GetCount(2), 4u);
        EXPECT_TRUE(_log.Contains(
            "File system: refused file name " + name + " - outside the content and save folders.", 2));
    }
    EXPECT_EQ(elsewhere.read("secret.txt"), "secret");

    // Two dots inside a longer name are not a parent step. That file does not exist, so the loop
    // ignores the results and checks only that no error is logged.
    const std::string allowed[]
        = { "inside.txt", "dots..in..name.txt", _dir.file("inside.txt"), save.file("profiles.xml") };
    for (const std::string& name : allowed) {
        SCOPED_TRACE(name);
        _log.Clear();
        fs.IsExistFile(name.c_str());
        fs.ReadFile(name.c_str());
        EXPECT_EQ(_log.GetCount(2), 0u);
    }
    EXPECT_EQ(ReadAll(fs.ReadFile(save.file("profiles.xml").c_str())), "profiles");
    // Writing by absolute path works in the save folder as well, not just reading.
    const write_data_handle saved = fs.WriteFile(save.file("options.xml").c_str(), false);
    ASSERT_TRUE(saved);
    saved->Write("o", 1);
    saved->Flush();
    EXPECT_EQ(save.read("options.xml"), "o");
}

TEST_F(PakFileSystem, EmptyNamesAndMissingDataAreErrors)
{
    IFileSystem& fs = Open("");
    // A default handle holds no buffer, which is the missing data that the last cases pass in.
    const buffer_handle no_buffer;
    struct {
        std::function<bool()> call; // true when the call failed as it should
        // Compared as a whole, so even the space before the colon in the read messages counts.
        const char* message;
    } const cases[] = {
        { [&] { return !fs.ReadFile(""); }, "File system : fail read file - empty file name." },
        { [&] { return !fs.ReadFile(nullptr); }, "File system : fail read file - empty file name." },
        { [&] { return !fs.IsExistFile(""); }, "File system: fail check file existence - empty file name." },
        { [&] { return !fs.IsPackedFile(nullptr); },
            "File system: fail check file is packed - empty file name." },
        { [&] { return !fs.ResetFile(""); }, "File system: fail reset file - empty file name." },
        { [&] { return !fs.WriteFile(nullptr, false); }, "File system: fail write file - empty file name." },
        { [&] { return !fs.ReadData(nullptr, 10, nullptr); },
            "File system: fail read from memory - error when opening." },
        { [&] { return !fs.ReadData(no_buffer); },
            "File system: fail read from buffer - error when opening." },
        { [&] { return !fs.WriteData(nullptr, 0, 10); },
            "File system: fail write to memory - error when opening." },
        { [&] { return !fs.WriteData(no_buffer); },
            "File system: fail write to buffer - error when opening." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        _log.Clear();
        EXPECT_TRUE(c.call());
        // A failed call has to log exactly one error. This is an ASSERT because the lines below
        // use the first entry.
        ASSERT_EQ(_log.entries().size(), 1u);
        EXPECT_EQ(_log.entries()[0].kind, 2);
        EXPECT_EQ(_log.entries()[0].text, c.message);
    }
}

// Takes the place of the operating system layer and notes each popup instead of showing it, so the
// test never waits for someone to close a message.
class PopupRecorder : public IOsSys {
public:
    void GetLocalTime(sys::timestamp&) override { }
    std::string GetDefaultLocaleId() override { return "en"; }
    int PopupMessage(sys::message_type type, const char* text, const char* title) override
    {
        // Joined into one string so that type, title and text can be compared at once, as in
        // 2|Error| followed by the message.
        popups.push_back(std::to_string(type) + "|" + title + "|" + text);
        return 0;
    }
    std::string GetOsVersion() override { return ""; }

    std::vector<std::string> popups;
};

TEST_F(PakFileSystem, ErrorsWithoutALogArePoppedUp)
{
    PopupRecorder sys;
    ScopedSlot<os::layer, IOsSys> sys_slot(os::sys, &sys);
    // Has to be set before Open, since the file system is then created without a log and must fall
    // back to popups for its errors.
    _log_on = false;
    IFileSystem& fs = Open("");
    EXPECT_FALSE(fs.ReadFile(""));
    ASSERT_EQ(sys.popups.size(), 1u);
    EXPECT_EQ(sys.popups[0], "2|Error|File system : fail read file - empty file name.");
    EXPECT_TRUE(_log.entries().empty());
}

TEST_F(PakFileSystem, ManagerFacesGoWithTheInstance)
{
    Open("");
    // A second handle, taken while the instance lives. It must notice the destruction by itself,
    // although Destroy is called through the manager.
    const core::static_interface<IFileSystem> face = _manager->GetFileSystem();
    EXPECT_TRUE(face.available());
    const bool* flag = _manager->GetAvailChecker();
    EXPECT_TRUE(*flag);
    // Destroy hands back the same flag that the manager gave out earlier. The flag is read after
    // this, so it has to outlive the instance that it describes.
    EXPECT_EQ(_manager->Destroy(), flag);
    EXPECT_FALSE(*flag);
    EXPECT_FALSE(face.available());
    // The instance is already gone, so the fixture's handle to it is dropped before tear-down
    // runs.
    _manager = {};
}

} // namespace
} // namespace quarn::test
