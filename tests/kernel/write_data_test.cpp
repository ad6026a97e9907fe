#include "file_system_fixture.h"
#include "quarn/core/buffer.h"
#include "quarn/core/crush_exception.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

class WriteStreams : public FileSystemFixture {
protected:
    WriteStreams()
        : _fs(Open(""))
    {
    }

    IFileSystem& _fs;
};

TEST_F(WriteStreams, ABufferGrowsWithTheWrites)
{
    const buffer_handle buffer(new core::buffer);
    const write_data_handle stream = _fs.WriteData(buffer);
    ASSERT_TRUE(stream);
    const struct {
        std::int32_t seek_to; // -1: stay
        const char* bytes;
        std::uint32_t pos_after;
        const char* content_after;
    } steps[] = {
        { -1, "0123456789", 10, "0123456789" },
        { 4, "abcdefghij", 14, "0123abcdefghij" },
        { 2, "XY", 4, "01XYabcdefghij" },
        { 40, "!", 15, "01XYabcdefghij!" }, // a position past the end is pulled back to it
        { -1, "", 15, "01XYabcdefghij!" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.bytes);
        if (step.seek_to >= 0) {
            EXPECT_TRUE(stream->Seek(step.seek_to, sys::seek_set));
        }
        const auto length = static_cast<std::uint32_t>(std::strlen(step.bytes));
        EXPECT_EQ(stream->Write(step.bytes, length), length);
        EXPECT_EQ(stream->GetPos(), step.pos_after);
        EXPECT_EQ(stream->GetSize(), std::strlen(step.content_after));
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size()), step.content_after);
        EXPECT_GE(buffer->capacity(), buffer->size());
    }
    EXPECT_TRUE(stream->Flush());
}

TEST_F(WriteStreams, ManySmallWritesGrowTheBufferGeometrically)
{
    const buffer_handle buffer(new core::buffer);
    const write_data_handle stream = _fs.WriteData(buffer);
    int growths = 0;
    std::uint32_t capacity = 0;
    for (int i = 0; i < 10000; ++i) {
        const char byte = static_cast<char>(i);
        ASSERT_EQ(stream->Write(&byte, 1), 1u);
        if (buffer->capacity() != capacity) {
            ++growths;
            capacity = buffer->capacity();
        }
    }
    EXPECT_EQ(buffer->size(), 10000u);
    EXPECT_LT(growths, 40);
    EXPECT_EQ(static_cast<char>(buffer->data()[9999]), static_cast<char>(9999));
}

TEST_F(WriteStreams, MemoryStopsAtItsCapacityAndKeepsWhatItWrote)
{
    char block[16] = {};
    const write_data_handle stream = _fs.WriteData(block, 8, sizeof block);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), 8u);
    EXPECT_EQ(stream->Write("ABCDEFGHIJKLMNOPQRST", 20), 16u);
    EXPECT_EQ(stream->GetPos(), 16u);
    // The size covers every byte written, so nothing past it is overwritten later.
    EXPECT_EQ(stream->GetSize(), 16u);
    EXPECT_EQ(stream->Write("x", 1), 0u);
    EXPECT_EQ(std::string(block, 16), "ABCDEFGHIJKLMNOP");

    EXPECT_TRUE(stream->Seek(-4, sys::seek_end));
    EXPECT_EQ(stream->Write("zz", 2), 2u);
    EXPECT_EQ(std::string(block, 16), "ABCDEFGHIJKLzzOP");
    EXPECT_TRUE(stream->Flush());
}

TEST_F(WriteStreams, MemoryAndBufferSeekTheSameWay)
{
    const struct {
        std::int32_t offset;
        sys::seek_at origin;
        bool result;
        std::uint32_t pos;
    } cases[] = {
        { -5, sys::seek_set, false, 0 },
        { 3, sys::seek_set, true, 3 },
        { 2, sys::seek_cur, true, 5 },
        { -1, sys::seek_end, true, 7 },
        { 10, sys::seek_end, true, 18 },
        { -9, sys::seek_end, false, 0 },
    };
    char block[8] = {};
    const buffer_handle buffer(new core::buffer);
    buffer->resize(8, false);
    const write_data_handle streams[] = { _fs.WriteData(block, 8, 8), _fs.WriteData(buffer) };
    for (const write_data_handle& stream : streams) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
            EXPECT_EQ(stream->Seek(c.offset, c.origin), c.result);
            EXPECT_EQ(stream->GetPos(), c.pos);
        }
    }
    const char* messages[] = { "CWriteMemory::Seek(): invalid value sys::seek_at encountered.",
        "CWriteBuffer::Seek(): invalid value sys::seek_at encountered." };
    for (int i = 0; i < 2; ++i) {
        try {
            streams[i]->Seek(0, static_cast<sys::seek_at>(-1));
            ADD_FAILURE() << "no assert";
        } catch (const core::crush_exception& crash) {
            EXPECT_STREQ(crash.what(), messages[i]);
        }
    }
}

TEST_F(WriteStreams, AFileSizeQueryLeavesTheWritePosition)
{
    const write_data_handle stream = _fs.WriteFile("out.bin", false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Write("hello", 5), 5u);
    EXPECT_EQ(stream->GetSize(), 5u);
    EXPECT_EQ(stream->GetPos(), 5u);
    EXPECT_EQ(stream->Write(" world", 6), 6u);
    EXPECT_TRUE(stream->Seek(0, sys::seek_set));
    EXPECT_EQ(stream->Write("J", 1), 1u);
    EXPECT_TRUE(stream->Flush());
    EXPECT_EQ(_dir.read("out.bin"), "Jello world");

    // "wb" truncates what was there; "ab" adds to it.
    const write_data_handle again = _fs.WriteFile("out.bin", true);
    EXPECT_EQ(again->Write("!", 1), 1u);
    again->Flush();
    EXPECT_EQ(_dir.read("out.bin"), "Jello world!");
    const write_data_handle fresh = _fs.WriteFile("out.bin", false);
    fresh->Flush();
    EXPECT_EQ(_dir.read("out.bin"), "");
}

} // namespace
} // namespace quarn::test
