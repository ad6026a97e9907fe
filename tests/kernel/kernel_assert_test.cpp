/*
 * Raises asserts through the core with the kernel's handler installed and checks what comes out:
 * the stderr line, the log entry, the message box, the switch to windowed mode and the exception.
 * Fakes stand in for the system, log, window and store. The system fake is in its slot for the
 * whole fixture, while a test puts the others in place only when it needs them, so leaving one out
 * is itself a case. Raise gathers the exception and the stderr text, and the fakes keep the rest
 * for the test to read.
 */
#include "fake_os_sys.h"
#include "fake_window.h"
#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/impl/kernel_assert.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "scoped_slot.h"

#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using quarn::core::crush_exception;
using quarn::test::FakeOsSys;
using quarn::test::FakeWindow;
using quarn::test::ScopedSlot;

// Keeps the positioned entries the handler writes, formatted.
class RecordingLog : public quarn::ILog {
public:
    // Owns copies of the strings, since the handler's file, format and arguments need not outlive
    // the call.
    struct entry {
        std::string kind;
        int line;
        std::string file;
        std::string text;
    };
    std::vector<entry> entries;

    void SetLevel(int) override { }
    int GetLevel() override { return 5; }
    unsigned GetCount(int) override { return 0; }
    void Critical(const char*, ...) override { Unexpected(); }
    void Critical(int line, const char* file, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep("critical", line, file, format, args);
        va_end(args);
    }
    void Error(const char*, ...) override { Unexpected(); }
    void Error(int line, const char* file, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep("error", line, file, format, args);
        va_end(args);
    }
    void Warning(const char*, ...) override { Unexpected(); }
    void Warning(int line, const char* file, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep("warning", line, file, format, args);
        va_end(args);
    }
    void Info(const char*, ...) override { Unexpected(); }
    void InfoBold(const char*, ...) override { Unexpected(); }
    void Write(ColorType, bool, const char*, ...) override { Unexpected(); }
    void Line() override { Unexpected(); }
    void Debug(const char*, ...) override { Unexpected(); }
    const char* GetWriteFailure() override { return nullptr; }

private:
    // Adds a non-fatal failure, so a call to an overload without a position fails the test but
    // lets the handler run on.
    static void Unexpected() { ADD_FAILURE() << "the handler writes only positioned entries"; }

    // The format is argument 5 because the hidden `this` counts as the first; the 0 says the
    // arguments come as a va_list and can't be checked against it.
    void Keep(const char* kind, int line, const char* file, const char* format, va_list args)
        QUARN_PRINTF(5, 0)
    {
        char text[256];
        // Text beyond 255 characters is cut here, so tests of longer messages have to look at the
        // box instead of the log.
        std::vsnprintf(text, sizeof(text), format, args);
        // A null file is kept as an empty string, because a std::string can't be built from a null
        // pointer.
        entries.push_back({ kind, line, file ? file : "", text });
    }
};

class FakeStore : public quarn::IStore {
public:
    std::string folder = "/save/";
    bool fails = false; // GetFolder raises a level-0 assert, as a store without a folder does

    const char* GetFolder(quarn::StoreFolderLocation) override { return GetFolder(); }
    const char* GetFolder() override
    {
        // Runs while the handler is already reporting another assert, so it enters the assert code
        // a second time on the same stack.
        if (fails)
            QUARN_FAIL(quarn::core::assert_crash, "File system: no available save folder.");
        return folder.c_str();
    }
};

// Installs the handler and the box title for each test and takes both away afterwards, as they are
// global and would otherwise reach other tests in the process.
class KernelAssert : public ::testing::Test {
protected:
    void SetUp() override
    {
        quarn::kernel_impl::set_kernel_crash_box_title("Velmora ver.1.3.0");
        quarn::core::set_user_assert_handler(&quarn::kernel_impl::_kernel_assert_processing);
    }
    void TearDown() override
    {
        quarn::core::set_user_assert_handler(nullptr);
        quarn::kernel_impl::set_kernel_crash_box_title(nullptr);
    }

    // Calls the core's assert function directly, so a test picks the level, file and line itself.
    // Returns the exception if one was thrown, or nothing if the call came back, and leaves the
    // stderr text in `_debug`.
    std::optional<crush_exception> Raise(
        int level, bool is_assertion, const char* file, unsigned line, const char* message)
    {
        std::optional<crush_exception> thrown;
        testing::internal::CaptureStderr();
        try {
            quarn::core::_assert(level, is_assertion, file, line, message);
        } catch (const crush_exception& e) {
            // Copied out because the caught object is gone once the catch block ends.
            thrown = e;
        }
        // Reached on both paths, as the exception is swallowed above; the capture must end before
        // the next Raise starts another.
        _debug = testing::internal::GetCapturedStderr();
        return thrown;
    }

    FakeOsSys _sys;
    RecordingLog _log;
    FakeWindow _window { 0, 0, false };
    FakeStore _store;
    // Declared after `_sys`, so it is destroyed first and the slot never outlives the object it
    // points to.
    ScopedSlot<quarn::os::layer, quarn::IOsSys> _sys_slot { quarn::os::sys, &_sys };
    std::string _debug;
};

// Level 0 logs as critical, shows a box and throws; 1 logs an error and shows a box; 2 only logs
// an error; 3 only logs a warning; 5 and -2 do nothing at all. The assertion flag changes the
// wording but not the outcome.
TEST_F(KernelAssert, EachLevelLogsSwitchesShowsAndThrowsAsItShould)
{
    struct row {
        int level;
        bool is_assertion;
        const char* message;
        // The stderr wording differs from the log's: level 1 with "stop" prints "b(7): Break:
        // stop" but is logged as "Error: stop".
        const char* debug_line;
        const char* log_kind; // "" for no entry
        const char* log_text;
        const char* box_title; // "" for no box
        const char* box_text;
        bool throws;
    };
    const row rows[] = {
        { 0, true, "p != 0", "b(7): Assert failed: p != 0\n", "critical", "Assert {p != 0} failed",
            "Crash Velmora ver.1.3.0", "p != 0\n\nLog file: /save/log.html", true },
        { 0, false, "no folder", "b(7): Crash: no folder\n", "critical", "Crash: no folder",
            "Crash Velmora ver.1.3.0", "no folder\n\nLog file: /save/log.html", true },
        { 1, true, "x > 1", "b(7): Assert failed: x > 1\n", "error", "Assert {x > 1} failed", "Error",
            "x > 1\n\nLog file: /save/log.html", false },
        { 1, false, "stop", "b(7): Break: stop\n", "error", "Error: stop", "Error",
            "stop\n\nLog file: /save/log.html", false },
        { 2, false, "bad value", "b(7): Error: bad value\n", "error", "Error: bad value", "", "", false },
        { 2, true, "q", "b(7): Assert failed: q\n", "error", "Assert {q} failed", "", "", false },
        { 3, false, "odd", "b(7): Warng: odd\n", "warning", "Warning: odd", "", "", false },
        { 3, true, "r", "b(7): Assert failed: r\n", "warning", "Assert {r} failed", "", "", false },
        { 5, false, "quiet", "", "", "", "", "", false },
        { -2, false, "quiet", "", "", "", "", "", false },
    };
    ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot(quarn::kernel::log, &_log);
    ScopedSlot<quarn::kernel::layer, quarn::IWindow> window_slot(quarn::kernel::window, &_window);
    ScopedSlot<quarn::kernel::layer, quarn::IStore> store_slot(quarn::kernel::store, &_store);

    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " " + r.message);
        _log.entries.clear();
        _sys.popups.clear();
        // Assigned in place, so the slot's pointer stays valid while the switch count and the
        // windowed flag start afresh for each row.
        _window = FakeWindow { 0, 0, false };

        const auto thrown = Raise(r.level, r.is_assertion, "b", 7, r.message);

        EXPECT_EQ(_debug, r.debug_line);
        // Tests the first character, which is the terminator when the row expects no entry.
        if (*r.log_kind) {
            // Fatal, because the lines below index the first entry.
            ASSERT_EQ(_log.entries.size(), 1u);
            EXPECT_EQ(_log.entries[0].kind, r.log_kind);
            EXPECT_EQ(_log.entries[0].text, r.log_text);
            EXPECT_EQ(_log.entries[0].line, 7);
            EXPECT_EQ(_log.entries[0].file, "b");
        } else {
            EXPECT_TRUE(_log.entries.empty());
        }
        if (*r.box_title) {
            ASSERT_EQ(_sys.popups.size(), 1u);
            EXPECT_EQ(_sys.popups[0].type, 2);
            EXPECT_EQ(_sys.popups[0].title, r.box_title);
            EXPECT_EQ(_sys.popups[0].text, r.box_text);
            EXPECT_TRUE(_window.windowed) << "a box is never hidden by full screen";
            // One switch exactly: the box needs the window out of full screen once, and rows
            // without a box must leave it alone.
            EXPECT_EQ(_window.switches, 1);
        } else {
            EXPECT_TRUE(_sys.popups.empty());
            EXPECT_EQ(_window.switches, 0);
        }
        // Compared before the exception is read, so a row that should throw and didn't stops here.
        ASSERT_EQ(thrown.has_value(), r.throws);
        if (thrown) {
            EXPECT_STREQ(thrown->what(), r.message);
        }
    }
}

// An assert can come before the kernel has made its log, window or store. With those slots
// unfilled the handler still shows the box and throws, and leaves out the "Log file:" part as
// there is no folder to name.
TEST_F(KernelAssert, WithoutLogWindowOrStoreTheBoxShowsTheMessageAlone)
{
    const auto thrown = Raise(0, false, "b", 7, "early");
    ASSERT_TRUE(thrown);
    ASSERT_EQ(_sys.popups.size(), 1u);
    EXPECT_EQ(_sys.popups[0].text, "early");
    EXPECT_EQ(_sys.popups[0].title, "Crash Velmora ver.1.3.0");
}

TEST_F(KernelAssert, AWindowedWindowIsLeftAlone)
{
    ScopedSlot<quarn::kernel::layer, quarn::IWindow> window_slot(quarn::kernel::window, &_window);
    _window.windowed = true;
    Raise(1, false, "b", 7, "stop");
    EXPECT_EQ(_window.switches, 0);
    // The box still appears; only the switch is skipped. No store is in place here, so the box
    // would name no log file.
    EXPECT_EQ(_sys.popups.size(), 1u);
}

TEST_F(KernelAssert, NullMessageIsLoggedAndShownAsNoDescription)
{
    ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot(quarn::kernel::log, &_log);
    // Both the file and the message are null, so the handler has to replace the message before
    // formatting it.
    const auto thrown = Raise(0, false, nullptr, 7, nullptr);
    ASSERT_TRUE(thrown);
    ASSERT_EQ(_log.entries.size(), 1u);
    EXPECT_EQ(_log.entries[0].text, "Crash: no description");
    EXPECT_EQ(_log.entries[0].file, "");
    ASSERT_EQ(_sys.popups.size(), 1u);
    EXPECT_EQ(_sys.popups[0].text, "no description");
}

// A long message never crowds the log file's path out of the box; only the
// title, which names no path, is cut.
TEST_F(KernelAssert, ALongMessageIsShownWholeWithTheLogFileAndOnlyTheTitleIsCut)
{
    ScopedSlot<quarn::kernel::layer, quarn::IStore> store_slot(quarn::kernel::store, &_store);
    // 6 + 1200 + 1 = 1207 characters. The path occurs once in the message and once after it, so
    // the full box text comes to 2469 characters.
    _store.folder = "/home/" + std::string(1200, 'h') + "/";
    const std::string title(400, 't');
    const std::string message = "xml file '" + _store.folder + "config.xml' - parse error";
    quarn::kernel_impl::set_kernel_crash_box_title(title.c_str());
    Raise(0, false, "b", 7, message.c_str());
    ASSERT_EQ(_sys.popups.size(), 1u);
    // "Crash " and the 400 letters make 406 characters, of which 255 are kept: the prefix and 249
    // letters.
    EXPECT_EQ(_sys.popups[0].title.size(), 255u);
    EXPECT_EQ(_sys.popups[0].title.substr(0, 7), "Crash t");
    EXPECT_EQ(_sys.popups[0].text, message + "\n\nLog file: " + _store.folder + "log.html");
}

// The handler asks the store for its folder to name the log file, and the store raises a level-0
// assert of its own. That inner failure must neither start a second report nor replace the first
// exception.
TEST_F(KernelAssert, AStoreThatFailsWhileReportingDoesNotRecurse)
{
    ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot(quarn::kernel::log, &_log);
    ScopedSlot<quarn::kernel::layer, quarn::IStore> store_slot(quarn::kernel::store, &_store);
    _store.fails = true;
    const auto thrown = Raise(0, false, "b", 7, "first");
    ASSERT_TRUE(thrown);
    // The inner exception has been dropped on the way; the caller sees the message it raised.
    EXPECT_STREQ(thrown->what(), "first");
    // Only the outer assert is logged and shown; the store's own gets its debug line.
    ASSERT_EQ(_log.entries.size(), 1u);
    EXPECT_EQ(_log.entries[0].text, "Crash: first");
    ASSERT_EQ(_sys.popups.size(), 1u);
    // With no folder to be had, the box falls back to the message alone, as when there is no
    // store.
    EXPECT_EQ(_sys.popups[0].text, "first");
    EXPECT_NE(_debug.find("Crash: File system: no available save folder.\n"), std::string::npos);
}

} // namespace
