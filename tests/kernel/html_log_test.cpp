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

constexpr bool present = true;

class FolderStore : public quarn::IStore {
public:
    std::string folder;
    const char* GetFolder(quarn::StoreFolderLocation) override { return folder.c_str(); }
    const char* GetFolder() override { return folder.c_str(); }
};

const char page_head[] = "<Title>Log File</Title>\n"
                         "<Html> <Body BgColor = Cornsilk>\n"
                         "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Vesk Game Log File - 05.03.2012"
                         "</B><BR><BR>\n";
const char row_head[] = "<Table cellspacing=0 cellpadding=0 border=0><tr><td><Font Size = 1 Color = GREEN>"
                        "07:08:09.010&nbsp;&nbsp;-&nbsp;&nbsp;</Font></td><td align=left width='1280'>"
                        "<Font Size = 1 Color = ";
const char row_tail[] = "</Font></td></tr></Table>\n";
const char rule[] = "<hr width=100%% noshade size='1px'>";

class HtmlLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        _sys.now.year = 2012;
        _sys.now.month = 3;
        _sys.now.day = 5;
        _sys.now.hour = 7;
        _sys.now.minute = 8;
        _sys.now.second = 9;
        _sys.now.milliseconds = 10;
        _store.folder = _dir.path();
    }
    void TearDown() override { Close(); }

    ILog& Open(const char* name = "log.html")
    {
        Close();
        _manager = quarn::kernel_impl::CreateHtmlLog({ &_store, &present }, name);
        return *_manager->GetLog().get();
    }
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
        return opening_end == std::string::npos ? "" : page.substr(opening_end + sizeof(row_tail) - 1);
    }
    bool Contains(const std::string& text) const { return Page().find(text) != std::string::npos; }

    quarn::test::TempDir _dir;
    quarn::test::FakeOsIo _io;
    quarn::test::FakeOsSys _sys;
    FolderStore _store;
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
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(log.GetCount(kind), 0u) << kind;

    Close();
    EXPECT_EQ(
        Page(), opened + row_head + "DARKCYAN Face = Verdana>Log off." + row_tail + "</Body>\n</Html>\n");
}

TEST_F(HtmlLog, ANewLogTruncatesTheOldPageAndTakesItsName)
{
    _dir.write("log.html", "old contents");
    Open(nullptr);
    EXPECT_EQ(Page().find("old contents"), std::string::npos);
    EXPECT_EQ(Page().rfind(page_head, 0), 0u);

    Open("other.html");
    EXPECT_EQ(Page("other.html").rfind(page_head, 0), 0u);
}

TEST_F(HtmlLog, LevelFiltersAndCountsEachKind)
{
    struct op {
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
    for (int level = -1; level <= 6; ++level) {
        SCOPED_TRACE(level);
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
        EXPECT_EQ(Entries(), std::string(row_head) + r.drawn + row_tail);
    }
}

TEST_F(HtmlLog, PositionedEntryEndsWithTheGrayPosition)
{
    ILog& log = Open();
    log.Error(120, "a/b", "failed %d", 3);
    EXPECT_EQ(Entries(),
        std::string(row_head) + "RED Face = Verdana>failed 3<Font Color = GRAY>  [a/b, line 120]</Font>"
            + row_tail);
}

TEST_F(HtmlLog, TextIsCutAt255Characters)
{
    ILog& log = Open();
    log.Info("%s", std::string(300, 'x').c_str());
    EXPECT_TRUE(Contains(">" + std::string(255, 'x') + "</Font>"));
    EXPECT_FALSE(Contains(std::string(256, 'x')));
}

// True when the text is whole UTF-8: every lead byte followed by all its continuation bytes.
::testing::AssertionResult IsWholeUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4))
            return ::testing::AssertionFailure() << "stray byte at " << i;
        if (i + size > text.size())
            return ::testing::AssertionFailure() << "character cut at the end, byte " << i;
        for (std::size_t k = 1; k < size; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return ::testing::AssertionFailure() << "character cut at byte " << i;
        }
        i += size;
    }
    return ::testing::AssertionSuccess();
}

// Every cut (the text's at 255 bytes, the position's at 255, the row's at 999) ends
// on a character boundary, so the page and the debug output stay valid UTF-8.
TEST_F(HtmlLog, CutsNeverSplitACharacter)
{
    const std::string e_acute = "\xC3\xA9"; // two bytes
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    const std::string grin = "\xF0\x9F\x98\x80"; // four bytes
    const auto euros = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += euro;
        return text;
    };
    // Escaped, 180 '<' fill most of the row; the euro signs then run into its limit
    // at one of three alignments.
    const std::string escapes = std::string(180, '<');
    struct {
        const char* what;
        std::string text;
        std::string file; // empty: no position
        std::string kept; // what the row holds of the text; empty: not checked
    } const cases[] = {
        { "two-byte character across the cut", std::string(254, 'x') + e_acute, "", std::string(254, 'x') },
        { "three-byte character across the cut", std::string(253, 'x') + euro + "y", "",
            std::string(253, 'x') },
        { "four-byte character across the cut", std::string(252, 'x') + grin, "", std::string(252, 'x') },
        { "character ending at the cut", std::string(253, 'x') + e_acute + "y", "",
            std::string(253, 'x') + e_acute },
        { "row's limit after escapes", escapes + euros(25), "", "" },
        { "row's limit after escapes, one byte on", "x" + escapes + euros(24), "", "" },
        { "row's limit after escapes, two bytes on", "xx" + escapes + euros(24), "", "" },
        { "position across its cut", "t", std::string(241, 'f') + euros(6), "t" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ILog& log = Open();
        if (c.file.empty())
            log.Info("%s", c.text.c_str());
        else
            log.Error(7, c.file.c_str(), "%s", c.text.c_str());
        const std::string row = Entries();
        ASSERT_FALSE(row.empty());
        EXPECT_TRUE(IsWholeUtf8(row));
        if (!c.kept.empty()) {
            EXPECT_NE(row.find(">" + c.kept + "<"), std::string::npos);
        }
    }
}

TEST_F(HtmlLog, TextAndFileNamesCannotInjectMarkup)
{
    ILog& log = Open();
    log.Warning(5, "<b>&'\".cpp", "<script>alert(\"x\") & 'y'</script>");
    EXPECT_EQ(Entries(),
        std::string(row_head)
            + "#FF00FF Face = Verdana>&lt;script&gt;alert(&quot;x&quot;) &amp; &#39;y&#39;&lt;/script&gt;"
              "<Font Color = GRAY>  [&lt;b&gt;&amp;&#39;&quot;.cpp, line 5]</Font>"
            + row_tail);
}

TEST_F(HtmlLog, AnEscapedRowStaysWithin999CharactersAndKeepsItsMarkup)
{
    ILog& log = Open();
    log.Critical(9, std::string(200, '&').c_str(), "%s", std::string(255, '<').c_str());
    const std::string row = Entries();
    ASSERT_FALSE(row.empty());
    EXPECT_LE(row.size(), 999u);
    EXPECT_EQ(row.rfind(row_head, 0), 0u);
    ASSERT_GE(row.size(), sizeof(row_tail));
    EXPECT_EQ(row.substr(row.size() - (sizeof(row_tail) - 1)), row_tail);

    // The text and the position hold whole entities only, and both are there.
    const auto text_begin = row.find("<B>") + 3;
    const auto text_end = row.find("</B>");
    ASSERT_NE(text_end, std::string::npos);
    const std::string text = row.substr(text_begin, text_end - text_begin);
    EXPECT_GT(text.size(), 0u);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(text.find_first_not_of("&lt;"), std::string::npos);
    const auto position_begin = row.find("  [") + 3;
    const auto position_end = row.find("]</Font>");
    ASSERT_NE(position_end, std::string::npos);
    const std::string position = row.substr(position_begin, position_end - position_begin);
    EXPECT_GT(position.size(), 0u);
    EXPECT_EQ(position.size() % 5, 0u);
}

TEST_F(HtmlLog, LineIsARuleWrittenByteForByte)
{
    ILog& log = Open();
    log.Line();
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
        std::remove(_dir.file("log.html").c_str());
        if (c.last)
            _dir.write("log.html", c.last);
        _io.no_room = true;
        ILog& log = Open();
        log.Error("e");
        log.Info("i");
        log.Line();
        ASSERT_NE(log.GetWriteFailure(), nullptr);
        EXPECT_STREQ(log.GetWriteFailure(), std::strerror(ENOSPC));
        EXPECT_EQ(log.GetCount(7), 0u);
        Close();
        EXPECT_EQ(_io.ExistFile(_dir.file("log.html").c_str()), c.last != nullptr);
        if (c.last) {
            EXPECT_EQ(Page(), c.last);
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, c.last ? std::vector<std::string> { "log.html" } : std::vector<std::string> {});
        _io.no_room = false;
    }
}

TEST_F(HtmlLog, WithoutAStoreTheLogIsSilent)
{
    _manager = quarn::kernel_impl::CreateHtmlLog({}, "log.html");
    ILog& log = *_manager->GetLog().get();
    log.Critical("c");
    EXPECT_EQ(log.GetCount(7), 0u);
    EXPECT_EQ(log.GetLevel(), 5);
    EXPECT_EQ(_io.opens, 0);
}

} // namespace
