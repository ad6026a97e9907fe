#include "file_system_fixture.h"
#include "quarn/core/buffer.h"
#include "quarn/core/crush_exception.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

// The read streams the file system hands out, each over the same 100 bytes 0..99.
enum class Kind { memory, buffer, file, memorised_file };

const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::memory:
        return "memory";
    case Kind::buffer:
        return "buffer";
    case Kind::file:
        return "file";
    case Kind::memorised_file:
        return "memorised file";
    }
    return "";
}

bool IsFile(Kind kind)
{
    return kind == Kind::file || kind == Kind::memorised_file;
}

class ReadData : public FileSystemFixture, public ::testing::WithParamInterface<Kind> {
protected:
    ReadData()
    {
        for (int i = 0; i < 100; ++i)
            _content[i] = static_cast<std::uint8_t>(i);
        WriteFile("content.bin", std::string(_content, _content + 100));
        _fs = &Open("");
    }

    read_data_handle Make(Kind kind)
    {
        switch (kind) {
        case Kind::memory:
            return _fs->ReadData(_content, 100, nullptr);
        case Kind::buffer: {
            buffer_handle buffer(new core::buffer);
            std::memcpy(buffer->resize(100, false), _content, 100);
            return _fs->ReadData(buffer);
        }
        case Kind::file:
            return _fs->ReadFile("content.bin");
        case Kind::memorised_file: {
            read_data_handle file = _fs->ReadFile("content.bin");
            EXPECT_TRUE(file->Memorize(true));
            return file;
        }
        }
        return {};
    }

    std::uint8_t _content[100];
    IFileSystem* _fs = nullptr;
};

struct SeekCase {
    std::int32_t start;
    std::int32_t offset;
    sys::seek_at origin;
    bool result;
    std::uint32_t pos_in_memory; // where memory and buffer streams stand afterwards
    std::uint32_t pos_in_file; // where file streams stand (a failed seek moves nothing)
};

TEST_P(ReadData, SeeksLikeItsKindSays)
{
    const SeekCase cases[] = {
        { 0, -5, sys::seek_set, false, 0, 0 },
        { 0, 50, sys::seek_set, true, 50, 50 },
        { 50, 10, sys::seek_cur, true, 60, 60 },
        { 50, -10, sys::seek_cur, true, 40, 40 },
        { 50, -60, sys::seek_cur, false, 0, 50 },
        { 0, -10, sys::seek_end, true, 90, 90 },
        { 0, 10, sys::seek_end, true, 110, 110 },
        { 0, 110, sys::seek_set, true, 110, 110 },
        { 70, -101, sys::seek_end, false, 0, 70 },
        { 70, -100, sys::seek_end, true, 0, 0 },
    };
    const Kind kind = GetParam();
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " then " + std::to_string(c.offset) + " from "
            + std::to_string(c.origin));
        const read_data_handle stream = Make(kind);
        ASSERT_TRUE(stream);
        ASSERT_TRUE(stream->Seek(c.start, sys::seek_set));
        EXPECT_EQ(stream->Seek(c.offset, c.origin), c.result);
        EXPECT_EQ(stream->GetPos(), IsFile(kind) ? c.pos_in_file : c.pos_in_memory);
    }
}

TEST_P(ReadData, ReadsWhatRemainsFromThePosition)
{
    const struct {
        std::int32_t start;
        std::uint32_t count;
        std::uint32_t delivered;
        std::uint32_t pos_after;
    } cases[] = {
        { 0, 10, 10, 10 },
        { 95, 100, 5, 100 },
        { 99, 1, 1, 100 },
        { 100, 1, 0, 100 },
        { 120, 5, 0, 120 },
        { 30, 0, 0, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
        const read_data_handle stream = Make(GetParam());
        ASSERT_TRUE(stream->Seek(c.start, sys::seek_set));
        std::uint8_t out[128] = {};
        EXPECT_EQ(stream->Read(out, c.count), c.delivered);
        EXPECT_EQ(stream->GetPos(), c.pos_after);
        EXPECT_EQ(std::memcmp(out, _content + (c.start < 100 ? c.start : 0), c.delivered), 0);
    }
}

TEST_P(ReadData, GivesItsWholeContent)
{
    const read_data_handle stream = Make(GetParam());
    EXPECT_EQ(stream->GetSize(), 100u);
    EXPECT_TRUE(stream->Memorize(true));
    ASSERT_NE(stream->GetData(), nullptr);
    EXPECT_EQ(std::memcmp(stream->GetData(), _content, 100), 0);
    // Taking the whole content leaves the read position alone.
    stream->Seek(40, sys::seek_set);
    stream->GetData();
    std::uint8_t byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 40);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadData,
    ::testing::Values(Kind::memory, Kind::buffer, Kind::file, Kind::memorised_file),
    [](const ::testing::TestParamInfo<Kind>& kind) {
        std::string name = Name(kind.param);
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

class ReadStreams : public FileSystemFixture { };

TEST_F(ReadStreams, AnUnknownSeekOriginIsACrash)
{
    IFileSystem& fs = Open("");
    static const std::uint8_t data[4] = {};
    buffer_handle buffer(new core::buffer);
    buffer->resize(4, false);
    const struct {
        read_data_handle stream;
        const char* message;
    } cases[] = {
        { fs.ReadData(data, 4, nullptr), "CReadMemory::Seek(): invalid value sys::seek_at encountered." },
        { fs.ReadData(buffer), "CReadBuffer::Seek(): invalid value sys::seek_at encountered." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.stream->Seek(0, static_cast<sys::seek_at>(3));
            ADD_FAILURE() << "no assert";
        } catch (const core::crush_exception& crash) {
            EXPECT_STREQ(crash.what(), c.message);
        }
    }
}

TEST_F(ReadStreams, MemoryGoesToItsDeleterWithTheStream)
{
    IFileSystem& fs = Open("");
    static std::vector<const void*> deleted;
    deleted.clear();
    const auto deleter = [](const void* data) { deleted.push_back(data); };
    auto* block = new std::uint8_t[8];
    {
        const read_data_handle stream = fs.ReadData(block, 8, deleter);
        const read_data_handle copy = stream;
        EXPECT_TRUE(deleted.empty());
    }
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], block);
    delete[] block;

    // A stream without data still hands the null block to its deleter.
    EXPECT_FALSE(fs.ReadData(nullptr, 8, deleter));
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[1], nullptr);

    // The pak's deleter frees byte arrays.
    EXPECT_TRUE(fs.ReadData(new std::uint8_t[16], 16, delete_memory_array));
}

TEST_F(ReadStreams, AFileStreamDropsItsCopyOnRequest)
{
    WriteFile("a.bin", "abcdef");
    IFileSystem& fs = Open("");
    const read_data_handle stream = fs.ReadFile("a.bin");
    ASSERT_TRUE(stream->Memorize(true));
    char two[2];
    ASSERT_EQ(stream->Read(two, 2), 2u);
    EXPECT_FALSE(stream->Memorize(false));
    // Reads go on from the same place in the file.
    EXPECT_EQ(stream->Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "cd");
}

TEST_F(ReadStreams, AnEmptyFileMemorises)
{
    WriteFile("empty.bin", "");
    IFileSystem& fs = Open("");
    const read_data_handle stream = fs.ReadFile("empty.bin");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), 0u);
    EXPECT_TRUE(stream->Memorize(true));
    char byte;
    EXPECT_EQ(stream->Read(&byte, 1), 0u);
}

} // namespace
} // namespace quarn::test
