#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using quarn::core::crush_exception;

struct handler_call {
    int level;
    bool is_assertion;
    std::string file;
    unsigned line;
    bool null_message;
    std::string message;
};

std::vector<handler_call> g_calls;

void record(int level, bool is_assertion, const char* file, unsigned line, const char* message)
{
    g_calls.push_back(
        { level, is_assertion, file ? file : "", line, message == nullptr, message ? message : "" });
}

class Assert : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        quarn::core::set_user_assert_handler(&record);
    }
    void TearDown() override { quarn::core::set_user_assert_handler(nullptr); }

    // Runs the assert with the debug output captured; the exception it threw, if any.
    std::optional<crush_exception> Raise(
        int level, bool is_assertion, const char* file, unsigned line, const char* message)
    {
        std::optional<crush_exception> thrown;
        testing::internal::CaptureStderr();
        try {
            quarn::core::_assert(level, is_assertion, file, line, message);
        } catch (const crush_exception& e) {
            thrown = e; // caught by value, as the frame loop does
        }
        _debug = testing::internal::GetCapturedStderr();
        return thrown;
    }

    std::string _debug;
};

TEST_F(Assert, EachLevelPrintsCallsTheHandlerAndThrowsOnlyAtZero)
{
    struct row {
        int level;
        bool is_assertion;
        const char* file;
        unsigned line;
        const char* message;
        const char* debug_line; // "" when nothing is printed
        bool throws;
    };
    const row rows[] = {
        { 2, false, "a", 12, "bad value", "a(12): Error: bad value\n", false },
        { 0, true, "b", 7, "p != 0", "b(7): Assert failed: p != 0\n", true },
        { 0, false, "c", 1, "gone", "c(1): Crash: gone\n", true },
        { 1, false, "d", 2, "stop", "d(2): Break: stop\n", false },
        { 1, true, "d", 3, "x > 1", "d(3): Assert failed: x > 1\n", false },
        { 3, false, "e", 4, "hmm", "e(4): Warng: hmm\n", false },
        { 3, true, "e", 5, "y", "e(5): Assert failed: y\n", false },
        { 5, false, "f", 6, "quiet", "", false },
        { -1, false, "f", 6, "quiet", "", false },
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + ":" + std::to_string(r.level));
        g_calls.clear();
        const auto thrown = Raise(r.level, r.is_assertion, r.file, r.line, r.message);
        EXPECT_EQ(_debug, r.debug_line);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].level, r.level);
        EXPECT_EQ(g_calls[0].is_assertion, r.is_assertion);
        EXPECT_EQ(g_calls[0].file, r.file);
        EXPECT_EQ(g_calls[0].line, r.line);
        EXPECT_EQ(g_calls[0].message, r.message);
        ASSERT_EQ(thrown.has_value(), r.throws);
        if (thrown) {
            EXPECT_STREQ(thrown->what(), r.message);
            EXPECT_EQ(thrown->_file, r.file);
            EXPECT_EQ(thrown->_line, r.line);
        }
    }
}

TEST_F(Assert, NullMessageReadsNoDescriptionButReachesTheHandlerNull)
{
    const auto thrown = Raise(0, false, nullptr, 3, nullptr);
    EXPECT_EQ(_debug, "(3): Crash: no description\n");
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].null_message);
    ASSERT_TRUE(thrown);
    EXPECT_STREQ(thrown->what(), "no description");
    EXPECT_EQ(thrown->_file, "");
}

TEST_F(Assert, LevelZeroThrowsWithoutAHandler)
{
    quarn::core::set_user_assert_handler(nullptr);
    const auto thrown = Raise(0, false, "g", 9, "alone");
    EXPECT_TRUE(g_calls.empty());
    ASSERT_TRUE(thrown);
    EXPECT_STREQ(thrown->what(), "alone");
    EXPECT_EQ(_debug, "g(9): Crash: alone\n");
}

// A message naming a file in a long folder keeps the file's name and the line's end.
TEST_F(Assert, DebugLineIsWholeHoweverLong)
{
    const std::string message = "cannot read /" + std::string(2000, 'd') + "/profiles.xml";
    Raise(2, false, "h", 1, message.c_str());
    EXPECT_EQ(_debug, "h(1): Error: " + message + "\n");
}

TEST_F(Assert, MacrosPassTheExpressionOrTheMessage)
{
    int p = 0;
    testing::internal::CaptureStderr();
    QUARN_ASSERT(quarn::core::assert_warning, p == 0); // holds: nothing happens
    QUARN_ASSERT(quarn::core::assert_warning, p != 0);
    QUARN_FAIL(quarn::core::assert_error, std::string("plain"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_TRUE(g_calls[0].is_assertion);
    EXPECT_EQ(g_calls[0].message, "p != 0");
    EXPECT_EQ(g_calls[0].level, 3);
    EXPECT_FALSE(g_calls[1].is_assertion);
    EXPECT_EQ(g_calls[1].message, "plain");
    EXPECT_EQ(g_calls[1].file, __FILE__);
}

} // namespace
