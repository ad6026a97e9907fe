/*
 * Checks the HTML log that CreateHtmlLog builds by reading its page back from disk and comparing
 * it with expected pieces of markup. The fixture pins the clock, points the store at a temporary
 * folder and puts fake file and system layers into the os slots, which makes the time in a row and
 * the number of file opens predictable. A test calls Open, drives the ILog it gets, then reads the
 * page through Page or Entries. Closing the log appends a last entry and the end tags, so the row
 * comparisons read the page while the log is still open. The later tests make the page impossible
 * to write and check the reason the log gives.
 */
#include "fake_os_io.h"
#include "fake_os_sys.h"
#include "quarn/kernel/impl/log_manager.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/registry/os.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quarn::ILog;
using quarn::core::static_interface;
using quarn::test::ScopedSlot;

// Open hands over this flag's address beside the store's; at namespace scope the address stays
// valid for the whole run.
constexpr bool present = true;

class FolderStore : public quarn::IStore {
public:
    // Tests append file names straight to this path, so it has to end with a separator. GetFolder
    // returns a pointer into this string, which assigning a new folder may invalidate.
    std::string folder;
    const char* GetFolder(quarn::StoreFolderLocation) override { return folder.c_str(); }
    const char* GetFolder() override { return folder.c_str(); }
};

// The date is day.month.year from the clock set in SetUp: day 5, month 3 and year 2012 give
// 05.03.2012.
const char page_head[] = "<Title>Log File</Title>\n"
                         "<Html> <Body BgColor = Cornsilk>\n"
                         "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Vesk Game Log File - 05.03.2012"
                         "</B><BR><BR>\n";
// The time is SetUp's 7, 8, 9 and 10 padded to 07:08:09.010. The text stops just before the colour
// name, so a test goes on with that name, the font face and the entry's text.
const char row_head[] = "<Table cellspacing=0 cellpadding=0 border=0><tr><td><Font Size = 1 Color = GREEN>"
                        "07:08:09.010&nbsp;&nbsp;-&nbsp;&nbsp;</Font></td><td align=left width='1280'>"
                        "<Font Size = 1 Color = ";
const char row_tail[] = "</Font></td></tr></Table>\n";
// The doubled percent sign belongs to the expected bytes: the rule is compared as it stands, not
// passed through a formatter.
const char rule[] = "<hr width=100%% noshade size='1px'>";

class HtmlLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fields from month to milliseconds hold different numbers, so two swapped ones would
        // show in the page, and single digits prove the zero padding.
        _sys.now.year = 2012;
        _sys.now.month = 3;
        _sys.now.day = 5;
        _sys.now.hour = 7;
        _sys.now.minute = 8;
        _sys.now.second = 9;
        _sys.now.milliseconds = 10;
        _store.folder = _dir.path();
    }
    // Closing writes to the page, so it is done here, before the members are destroyed and while
    // the slots still hold the fakes and the folder exists.
    void TearDown() override { Close(); }

    // Closes the log of an earlier call first, so a test can call this in a loop. The reference
    // belongs to the manager and must not be used after the next Open or Close.
    ILog& Open(const char* name = "log.html")
    {
        Close();
        _manager = quarn::kernel_impl::CreateHtmlLog({ &_store, &present }, name);
        return *_manager->GetLog().get();
    }
    // May run twice in a row, as when a test closes the log itself and TearDown follows. The check
    // also covers a manager that was not created.
    void Close()
    {
        if (_manager.available())
            _manager->Destroy();
    }
    std::string Page(const char* name = "log.html") const { return _dir.read(name); }
    // The page after its head and the opening entry.
    std::string Entries() const
    {
        const std::string page = Page();
        const auto opening_end = page.find(row_tail);
        // The first row end belongs to the opening entry. sizeof counts the terminating zero,
        // hence the minus one to land on the first byte after the tail. A page without a row gives
        // an empty string, the same as a page with no further entries.
        return opening_end == std::string::npos ? "" : page.substr(opening_end + sizeof(row_tail) - 1);
    }
    bool Contains(const std::string& text) const { return Page().find(text) != std::string::npos; }

    quarn::test::TempDir _dir;
    quarn::test::FakeOsIo _io;
    quarn::test::FakeOsSys _sys;
    FolderStore _store;
    // The slots come after the fakes they point at. Members are destroyed in reverse order, so the
    // slots let go before the fakes are gone.
    ScopedSlot<quarn::os::layer, quarn::IOsIo> _io_slot { quarn::os::io, &_io };
    ScopedSlot<quarn::os::layer, quarn::IOsSys> _sys_slot { quarn::os::sys, &_sys };
    static_interface<quarn::kernel_impl::ILogManager> _manager;
};

TEST_F(HtmlLog, OpensWithTheHeadAndAnUncountedDebugEntryAndClosesThePage)
{
    ILog& log = Open();
    const std::string opened
        = std::string(page_head) + row_head + "DARKCYAN Face = Verdana>Log on." + row_tail;
    EXPECT_EQ(Page(), opened);
    EXPECT_EQ(log.GetLevel(), 5);
    // Kinds 1 to 5 are critical, error, warning, info and debug, and 7 is the sum. All stay at 0
    // although the opening entry is already in the page.
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(log.GetCount(kind), 0u) << kind;

    Close();
    EXPECT_EQ(
        Page(), opened + row_head + "DARKCYAN Face = Verdana>Log off." + row_tail + "</Body>\n</Html>\n");
}

TEST_F(HtmlLog, ANewLogTruncatesTheOldPageAndTakesItsName)
{
    _dir.write("log.html", "old contents");
    // A null name falls back to log.html, the page that was just filled with old contents.
    Open(nullptr);
    EXPECT_EQ(Page().find("old contents"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this means that the page begins
    // with the head.
    EXPECT_EQ(Page().rfind(page_head, 0), 0u);

    Open("other.html");
    EXPECT_EQ(Page("other.html").rfind(page_head, 0), 0u);
}

TEST_F(HtmlLog, LevelFiltersAndCountsEachKind)
{
    struct op {
        // Text looked up in the page to tell whether the entry was written. A marker contained in
        // another must share its kind: "info" is also found inside "bold-info", and both are kind
        // 4, so they appear and vanish together.
        const char* marker;
        int kind;
        std::function<void(ILog&)> call;
    };
    const op ops[] = {
        { "critical-plain", 1, [](ILog& l) { l.Critical("critical-plain"); } },
        { "critical-at", 1, [](ILog& l) { l.Critical(1, "f", "critical-at"); } },
        { "error-plain", 2, [](ILog& l) { l.Error("error-plain"); } },
        { "error-at", 2, [](ILog& l) { l.Error(1, "f", "error-at"); } },
        { "warning-plain", 3, [](ILog& l) { l.Warning("warning-plain"); } },
        { "warning-at", 3, [](ILog& l) { l.Warning(1, "f", "warning-at"); } },
        { "info", 4, [](ILog& l) { l.Info("info"); } },
        { "bold-info", 4, [](ILog& l) { l.InfoBold("bold-info"); } },
        { "written", 4, [](ILog& l) { l.Write(4, false, "written"); } },
        { rule, 4, [](ILog& l) { l.Line(); } },
        { "debugged", 5, [](ILog& l) { l.Debug("debugged"); } },
    };
    // Goes past both ends of the kinds used. Levels -1 and 0 let nothing through, and 6 lets
    // through no more than 5. At level 3 the two critical, two error and two warning calls pass,
    // so kinds 1 to 3 count 2 each and the sum is 6.
    for (int level = -1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        // A fresh log for each level starts with an empty page and zero counts, so nothing carries
        // over from the level before.
        ILog& log = Open();
        log.SetLevel(level);
        EXPECT_EQ(log.GetLevel(), level);
        unsigned expected[8] = {};
        for (const op& o : ops) {
            o.call(log);
            if (level >= o.kind) {
                ++expected[o.kind];
                ++expected[7];
            }
        }
        const std::string entries = Entries();
        for (const op& o : ops)
            EXPECT_EQ(entries.find(o.marker) != std::string::npos, level >= o.kind) << o.marker;
        for (int kind = 1; kind <= 7; ++kind)
            EXPECT_EQ(log.GetCount(kind), expected[kind]) << "kind " << kind;
        EXPECT_EQ(log.GetCount(0), 0u);
    }
}

TEST_F(HtmlLog, CountsSumAboveSix)
{
    ILog& log = Open();
    log.Error("one");
    log.Error(3, "x", "two");
    log.Warning("three");
    // Two errors and one warning make 3. The number 100 gives the same sum as 7, while 6 has a
    // count of its own, and a negative number gives 0.
    EXPECT_EQ(log.GetCount(7), 3u);
    EXPECT_EQ(log.GetCount(100), 3u);
    EXPECT_EQ(log.GetCount(2), 2u);
    EXPECT_EQ(log.GetCount(3), 1u);
    EXPECT_EQ(log.GetCount(6), 0u);
    EXPECT_EQ(log.GetCount(-4), 0u);
}

TEST_F(HtmlLog, EachEntryHasItsColourAndBoldness)
{
    struct row {
        std::function<void(ILog&)> call;
        const char* drawn; // colour name and the text as drawn
    };
    // Critical and Error share red and differ in boldness. The first argument of Write picks the
    // colour: 0 to 7 have names, 8 leaves the name empty so that only the space before Face
    // remains, and numbers outside the range, here 9 and -3, fall back to the green of 0.
    const row rows[] = {
        { [](ILog& l) { l.Critical("t"); }, "RED Face = Verdana><B>t</B>" },
        { [](ILog& l) { l.Error("t"); }, "RED Face = Verdana>t" },
        { [](ILog& l) { l.Warning("t"); }, "#FF00FF Face = Verdana>t" },
        { [](ILog& l) { l.Info("t"); }, "BLACK Face = Verdana>t" },
        { [](ILog& l) { l.InfoBold("t"); }, "BLACK Face = Verdana><B>t</B>" },
        { [](ILog& l) { l.Debug("t"); }, "DARKCYAN Face = Verdana>t" },
        { [](ILog& l) { l.Write(0, false, "t"); }, "GREEN Face = Verdana>t" },
        { [](ILog& l) { l.Write(1, true, "t"); }, "BLACK Face = Verdana><B>t</B>" },
        { [](ILog& l) { l.Write(2, false, "t"); }, "RED Face = Verdana>t" },
        { [](ILog& l) { l.Write(3, false, "t"); }, "GREEN Face = Verdana>t" },
        { [](ILog& l) { l.Write(4, false, "t"); }, "BLUE Face = Verdana>t" },
        { [](ILog& l) { l.Write(5, false, "t"); }, "#FF00FF Face = Verdana>t" },
        { [](ILog& l) { l.Write(6, false, "t"); }, "DARKCYAN Face = Verdana>t" },
        { [](ILog& l) { l.Write(7, false, "t"); }, "DARKGRAY Face = Verdana>t" },
        { [](ILog& l) { l.Write(8, false, "t"); }, " Face = Verdana>t" },
        { [](ILog& l) { l.Write(9, false, "t"); }, "GREEN Face = Verdana>t" },
        { [](ILog& l) { l.Write(-3, false, "t"); }, "GREEN Face = Verdana>t" },
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.drawn);
        ILog& log = Open();
        r.call(log);
        // Compares all that follows the opening entry, so an extra row or stray byte fails too.
        EXPECT_EQ(Entries(), std::string(row_head) + r.drawn + row_tail);
    }
}

TEST_F(HtmlLog, PositionedEntryEndsWithTheGrayPosition)
{
    ILog& log = Open();
    // The line number comes first, then the file, then the format. The page turns the two round
    // and puts them in grey after the text, inside the row's own font tag.
    log.Error(120, "a/b", "failed %d", 3);
    EXPECT_EQ(Entries(),
        std::string(row_head) + "RED Face = Verdana>failed 3<Font Color = GRAY>  [a/b, line 120]</Font>"
            + row_tail);
}

// Texts, positions and rows are written whole however long, so that a path in
// them keeps its end: a long save folder still shows the name of a kept file.
TEST_F(HtmlLog, LongTextsAndPositionsAreWrittenWhole)
{
    // 6 + 300 + 22 = 328 characters, so the file name after the folder starts well past character
    // 255.
    const std::string folder = "/home/" + std::string(300, 'h') + "/.local/share/velmora/";
    const std::string kept = "the file " + folder + "profiles.xml could not be read in full and is kept as "
        + folder + "profiles.xml.damaged";
    const std::string e_acute = "\xC3\xA9";
    // The two bytes of the accented letter sit at offsets 254 and 255, so a cut after 255 bytes
    // would split it.
    const std::string across = std::string(254, 'x') + e_acute + std::string(40, 'y');
    // Escaping makes 255 signs into 1020 characters, and the 200 of the file name into 1000, so
    // either part alone takes the row past 999.
    const std::string escapes(255, '<');
    const std::string file(200, '&');
    struct {
        const char* what;
        std::function<void(ILog&)> call;
        std::string debug; // the text sent to the debug output
        std::string drawn; // the row after its time and before its end
    } const cases[] = {
        { "300 characters", [](ILog& l) { l.Info("%s", std::string(300, 'x').c_str()); },
            std::string(300, 'x'), "BLACK Face = Verdana>" + std::string(300, 'x') },
        { "a kept file's name past 255 characters",
            [&](ILog& l) {
                l.Error("CUserProfiles: the file %sprofiles.xml could not be read in full and is kept as "
                        "%sprofiles.xml.damaged",
                    folder.c_str(), folder.c_str());
            },
            "CUserProfiles: " + kept, "RED Face = Verdana>CUserProfiles: " + kept },
        { "a character across 255 bytes", [&](ILog& l) { l.Info("%s", across.c_str()); }, across,
            "BLACK Face = Verdana>" + across },
        { "a long file as the position", [&](ILog& l) { l.Warning(12, folder.c_str(), "w"); }, "w",
            "#FF00FF Face = Verdana>w<Font Color = GRAY>  [" + folder + ", line 12]</Font>" },
        { "an escaped row past 999 characters",
            [&](ILog& l) { l.Critical(9, file.c_str(), "%s", escapes.c_str()); }, escapes,
            [&] {
                std::string drawn = "RED Face = Verdana><B>";
                for (std::size_t i = 0; i < escapes.size(); ++i)
                    drawn += "&lt;";
                drawn += "</B><Font Color = GRAY>  [";
                for (std::size_t i = 0; i < file.size(); ++i)
                    drawn += "&amp;";
                return drawn + ", line 9]</Font>";
            }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ILog& log = Open();
        // Capturing starts after Open, which keeps the opening entry out of it. GoogleTest allows
        // one capture of a stream at a time, so each pass must fetch its text before the next
        // begins.
        testing::internal::CaptureStderr();
        c.call(log);
        // The debug output gets the plain text and a newline, without position, markup or
        // escaping.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.debug + "\n");
        EXPECT_EQ(Entries(), row_head + c.drawn + row_tail);
    }
}

TEST_F(HtmlLog, TextAndFileNamesCannotInjectMarkup)
{
    ILog& log = Open();
    // Text and file name both hold the five characters that need escaping. The ampersand has to be
    // replaced first: done last, it would turn &lt; into &amp;lt;, and the comparison would fail.
    log.Warning(5, "<b>&'\".cpp", "<script>alert(\"x\") & 'y'</script>");
    EXPECT_EQ(Entries(),
        std::string(row_head)
            + "#FF00FF Face = Verdana>&lt;script&gt;alert(&quot;x&quot;) &amp; &#39;y&#39;&lt;/script&gt;"
              "<Font Color = GRAY>  [&lt;b&gt;&amp;&#39;&quot;.cpp, line 5]</Font>"
            + row_tail);
}

TEST_F(HtmlLog, LineIsARuleWrittenByteForByte)
{
    ILog& log = Open();
    log.Line();
    // A rule is written without a row table or a time around it, yet it counts as an info entry.
    EXPECT_EQ(Entries(), rule);
    EXPECT_EQ(log.GetCount(4), 1u);
}

TEST_F(HtmlLog, EveryEntryGoesToTheDebugOutput)
{
    ILog& log = Open();
    testing::internal::CaptureStderr();
    log.Info("hello %s", "there");
    log.Error(4, "<f>", "a <b>");
    log.Line();
    // The rule adds nothing here, and the error shows neither its position nor escapes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hello there\na <b>\n");
}

TEST_F(HtmlLog, NullFormatWritesNothing)
{
    ILog& log = Open();
    log.Error(nullptr);
    log.Write(1, false, nullptr);
    EXPECT_EQ(Entries(), "");
    EXPECT_EQ(log.GetCount(7), 0u);
}

TEST_F(HtmlLog, AnUnwritableFolderSilencesTheLog)
{
    // The missing folders are not created by the log, so opening the page fails with ENOENT.
    _store.folder = _dir.path() + "missing/folder/";
    ILog& log = Open();
    testing::internal::CaptureStderr();
    log.Critical("c");
    log.Error(1, "f", "e");
    log.Info("i");
    log.Line();
    log.Debug("d");
    ASSERT_NE(log.GetWriteFailure(), nullptr);
    EXPECT_STREQ(log.GetWriteFailure(), std::strerror(ENOENT));
    // Closed while still capturing, so that a closing entry sent to the debug output would be
    // caught.
    Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(_io.opens, 1) << "only the creation tried the file";
    EXPECT_FALSE(_io.ExistFile((_store.folder + "log.html").c_str()));
}

// On a full disk the page opens but its bytes never land: the log says why,
// so that the program does not claim the log was written.
TEST_F(HtmlLog, AFullDiskIsReportedWithTheSystemsReason)
{
    ILog& written = Open();
    written.Info("whole");
    EXPECT_EQ(written.GetWriteFailure(), nullptr);
    Close();
    // A link in the log's folder leads the page name to the device, where each write fails with
    // ENOSPC. Systems without the device skip the rest.
    if (::access("/dev/full", W_OK) != 0 || ::symlink("/dev/full", (_dir.path() + "full.html").c_str()) != 0)
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    ILog& log = Open("full.html");
    log.Info("lost");
    ASSERT_NE(log.GetWriteFailure(), nullptr);
    EXPECT_STREQ(log.GetWriteFailure(), std::strerror(ENOSPC));
}

// A disk with no room for the new page's head keeps the last run's page as it
// was (or makes none where there was none), writes and counts nothing more and
// says why; the page the head went to first is not left behind.
TEST_F(HtmlLog, ADiskWithNoRoomKeepsTheLastPageAsItWas)
{
    const struct {
        const char* name;
        const char* last; // the page of the last run; null for none
    } cases[] = {
        { "a page of the last run", "<Title>Log File</Title>\nthe last run's rows\n" },
        { "no page before", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left; a missing file makes this call fail, which is of no
        // interest here.
        std::remove(_dir.file("log.html").c_str());
        if (c.last)
            _dir.write("log.html", c.last);
        // Has to be set before Open, since the head is written while the log is created.
        _io.no_room = true;
        ILog& log = Open();
        log.Error("e");
        log.Info("i");
        log.Line();
        ASSERT_NE(log.GetWriteFailure(), nullptr);
        EXPECT_STREQ(log.GetWriteFailure(), std::strerror(ENOSPC));
        EXPECT_EQ(log.GetCount(7), 0u);
        Close();
        // Checked after Close, because closing must not add its end tags to the kept page or
        // create one.
        EXPECT_EQ(_io.ExistFile(_dir.file("log.html").c_str()), c.last != nullptr);
        if (c.last) {
            EXPECT_EQ(Page(), c.last);
        }
        // Lists the whole folder instead of asking for one name, so a leftover page is found
        // whatever it is called.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, c.last ? std::vector<std::string> { "log.html" } : std::vector<std::string> {});
        _io.no_room = false;
    }
}

TEST_F(HtmlLog, WithoutAStoreTheLogIsSilent)
{
    // An empty interface stands for a missing store. The log still exists and answers its default
    // level, but nothing is counted and the file layer is not asked to open anything.
    _manager = quarn::kernel_impl::CreateHtmlLog({}, "log.html");
    ILog& log = *_manager->GetLog().get();
    log.Critical("c");
    EXPECT_EQ(log.GetCount(7), 0u);
    EXPECT_EQ(log.GetLevel(), 5);
    EXPECT_EQ(_io.opens, 0);
}

} // namespace
