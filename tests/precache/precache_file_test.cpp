#include "quarn/precache/precache_file.h"
#include "quarn/precache/precache_format.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::precache {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text)
{
    return { text.begin(), text.end() };
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

CPrecacheFile::Record Sample()
{
    CPrecacheFile::Record r;
    r.alias = "ab";
    r.file = "t/x.png";
    r.width = 3;
    r.height = 2;
    r.mipmap = true;
    r.no_hd = true;
    r.map = { 0x05 };
    return r;
}

TEST(PrecacheFile, EncodesTheHeaderAndRecordsByteForByte)
{
    std::string error;
    Bytes empty;
    ASSERT_TRUE(CPrecacheFile::Encode({}, empty, error)) << error;
    EXPECT_EQ(empty, Join({ Text("VESKtxpc"), { 1, 0, 0, 0, 0, 0, 0, 0 } }));

    Bytes bytes;
    ASSERT_TRUE(CPrecacheFile::Encode({ Sample() }, bytes, error)) << error;
    const Bytes expected = Join({ Text("VESKtxpc"), { 1, 0, 0, 0, 1, 0, 0, 0 },
        // width 3, height 2, F = 3 ("ab" + 0), L = 8 ("t/x.png" + 0), M = 1
        { 3, 0, 2, 0, 3, 0, 8, 0, 1, 0, 0, 0 },
        // resident, mipmap, gray, no_hd
        { 0, 1, 0, 1 }, Text(std::string("ab\0t/x.png\0", 11)), { 0x05 } });
    EXPECT_EQ(bytes, expected);
}

TEST(PrecacheFile, DecodesWhatItEncodes)
{
    CPrecacheFile::Record gray = Sample();
    gray.alias = "(GRAY)ab";
    gray.file = "textures/gray/x.png";
    gray.gray = true;
    gray.resident = true;
    gray.map.clear();
    gray.width = 65535;
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(CPrecacheFile::Encode({ Sample(), gray }, bytes, error)) << error;
    std::vector<CPrecacheFile::Record> records;
    ASSERT_TRUE(CPrecacheFile::Decode(bytes, records, error)) << error;
    ASSERT_EQ(records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CPrecacheFile::Record& want = i == 0 ? Sample() : gray;
        SCOPED_TRACE(want.alias);
        EXPECT_EQ(records[i].alias, want.alias);
        EXPECT_EQ(records[i].file, want.file);
        EXPECT_EQ(records[i].width, want.width);
        EXPECT_EQ(records[i].height, want.height);
        EXPECT_EQ(records[i].resident, want.resident);
        EXPECT_EQ(records[i].mipmap, want.mipmap);
        EXPECT_EQ(records[i].gray, want.gray);
        EXPECT_EQ(records[i].no_hd, want.no_hd);
        EXPECT_EQ(records[i].map, want.map);
    }
}

TEST(PrecacheFile, RefusesRecordsTheFormatCannotHold)
{
    const struct {
        const char* label;
        void (*change)(CPrecacheFile::Record&);
    } cases[] = {
        { "empty alias", [](CPrecacheFile::Record& r) { r.alias.clear(); } },
        { "empty file", [](CPrecacheFile::Record& r) { r.file.clear(); } },
        { "width past 16 bits", [](CPrecacheFile::Record& r) { r.width = 65536; } },
        { "alias past 16 bits with its zero", [](CPrecacheFile::Record& r) { r.alias.assign(65535, 'a'); } },
        { "zero byte in the file name", [](CPrecacheFile::Record& r) { r.file = std::string("a\0b", 3); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CPrecacheFile::Record record = Sample();
        c.change(record);
        Bytes bytes;
        std::string error;
        EXPECT_FALSE(CPrecacheFile::Encode({ record }, bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PrecacheFile, RefusesBrokenFiles)
{
    Bytes good;
    std::string error;
    ASSERT_TRUE(CPrecacheFile::Encode({ Sample() }, good, error));
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        { "shorter than the header", Bytes(good.begin(), good.begin() + 15) },
        { "another magic", Join({ Text("VESXtxpc"), Bytes(good.begin() + 8, good.end()) }) },
        { "another tag", Join({ Text("VESKtxpd"), Bytes(good.begin() + 8, good.end()) }) },
        { "a record head cut short", Bytes(good.begin(), good.begin() + 20) },
        { "a map ending one byte past the end", Bytes(good.begin(), good.end() - 1) },
        { "a count larger than the records",
            [&] {
                Bytes b = good;
                b[12] = 2;
                return b;
            }() },
        { "an alias not ended inside its block",
            [&] {
                Bytes b = good;
                b[16 + 16 + 2] = 'c';
                return b;
            }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<CPrecacheFile::Record> records;
        EXPECT_FALSE(CPrecacheFile::Decode(c.bytes, records, error));
    }
}

TEST(PrecacheFile, BuildsTheHdNameBeforeTheFirstDot)
{
    const struct {
        const char* file;
        const char* hd;
    } cases[] = {
        { "textures/a.b.png", "textures/a_hd.b.png" },
        { "a.png", "a_hd.png" },
        { "textures/noext", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(HdName(c.file), c.hd);
    }
}

} // namespace
} // namespace quarn::precache
