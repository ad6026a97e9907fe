#include "memory_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/dynamic_interface.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::CXmlFile;
using quarn::CXmlNode;
using quarn::CXmlNodeList;

const char* const k_scene = R"(<?xml version="1.0"?>
<Scene name="menu">
	<Dialogs>
		<Dialog id="ID_PLAY" x="10"/>
		<Dialog id="ID_OPTIONS" x="20">
			<Control type="BUTTON" kind="big"/>
			<Control type="LABEL"/>
		</Dialog>
	</Dialogs>
	<Control type="IMAGE"/>
</Scene>
)";

class XmlFileTest : public ::testing::Test {
protected:
    quarn::read_data_handle Stream(const std::string& bytes)
    {
        const auto block = quarn::buffer_handle(new quarn::core::buffer);
        block->resize(static_cast<std::uint32_t>(bytes.size()), false);
        std::copy(bytes.begin(), bytes.end(), block->data());
        return fs.ReadData(block);
    }

    // The crash message raised while parsing; empty when nothing was raised.
    template <class F> std::string CrashMessage(F&& parse)
    {
        try {
            parse();
        } catch (const quarn::core::crush_exception& e) {
            return e._message;
        }
        return {};
    }

    quarn::test::RecordingLog log;
    quarn::test::MemoryFileSystem fs;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot { quarn::kernel::log, &log };
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IFileSystem> fs_slot { quarn::kernel::fs, &fs };
    quarn::test::TempDir dir;
};

TEST_F(XmlFileTest, LoadsThroughTheFileSystem)
{
    fs.AddFile("settings/scenes/menu.xml", k_scene);
    const std::string disk_path = dir.file("Disk.xml");
    dir.write("Disk.xml", k_scene);

    const struct {
        const char* label;
        std::string name;
    } cases[] = {
        { "memory", "settings/scenes/menu.xml" },
        { "memory, names normalised", "Settings\\Scenes\\MENU.xml" },
        { "disk", disk_path },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CXmlFile by_load;
        EXPECT_TRUE(by_load.Load(c.name.c_str()));
        CXmlFile by_constructor(c.name.c_str(), CXmlFile::file_name);
        for (CXmlFile* file : { &by_load, &by_constructor }) {
            const CXmlNode root = file->SelectFirstNode("Scene");
            ASSERT_TRUE(root.IsValid());
            EXPECT_EQ(root.GetAttrAsString("name", ""), "menu");
        }
    }
    EXPECT_EQ(log.GetCount(2), 0u);
}

TEST_F(XmlFileTest, UnreadableFileIsLoggedAndLeavesAnEmptyDocument)
{
    CXmlFile missing("nowhere.xml", CXmlFile::file_name);
    EXPECT_FALSE(missing.SelectFirstNode("Scene").IsValid());
    EXPECT_TRUE(log.Contains("Error: failed to open xml file 'nowhere.xml'!", 2));

    CXmlFile file;
    EXPECT_FALSE(file.Load(nullptr));
}

TEST(XmlFileWithoutFileSystem, LoadFailsAsForAMissingFile)
{
    quarn::test::RecordingLog log;
    quarn::test::ScopedSlot log_slot(quarn::kernel::log, static_cast<quarn::ILog*>(&log));
    CXmlFile file;
    EXPECT_FALSE(file.Load("a.xml"));
    EXPECT_TRUE(log.Contains("Error: failed to open xml file 'a.xml'!", 2));
}

TEST_F(XmlFileTest, EmptyInputIsLoggedAndKeepsTheDocument)
{
    const std::string message = "Error: xml 'keep.xml' - failed to set data because it's empty!";
    fs.AddFile("keep.xml", "<Keep/>");
    fs.AddFile("empty.xml", "");

    CXmlFile file("keep.xml", CXmlFile::file_name);
    ASSERT_TRUE(file.SelectFirstNode("Keep").IsValid());

    const quarn::read_data_handle drained = Stream("<Other/>");
    drained->Seek(0, quarn::sys::seek_end);
    const struct {
        const char* label;
        quarn::read_data_handle data;
    } cases[] = {
        { "null stream", {} },
        { "zero bytes", Stream("") },
        { "stream at its end", drained },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        EXPECT_FALSE(file.SetData(c.data));
        EXPECT_TRUE(log.Contains(message, 2));
        EXPECT_TRUE(file.SelectFirstNode("Keep").IsValid());
    }

    log.Clear();
    EXPECT_FALSE(file.Load("empty.xml"));
    EXPECT_TRUE(log.Contains(message, 2));
    EXPECT_TRUE(file.SelectFirstNode("Keep").IsValid());

    log.Clear();
    CXmlFile from_text("", CXmlFile::xml_text);
    CXmlFile from_null(static_cast<const char*>(nullptr), CXmlFile::xml_text);
    EXPECT_EQ(log.GetCount(2), 2u);
    EXPECT_TRUE(log.Contains("Error: xml '' - failed to set data because it's empty!", 2));
}

TEST_F(XmlFileTest, ParsesTextAndStreams)
{
    CXmlFile from_text(k_scene, CXmlFile::xml_text);
    CXmlFile from_ustring(quarn::core::ustring(k_scene), CXmlFile::xml_text);
    CXmlFile from_stream(Stream(k_scene), "scene.xml");
    CXmlFile replaced;
    EXPECT_TRUE(replaced.SetData(Stream(k_scene)));
    for (CXmlFile* file : { &from_text, &from_ustring, &from_stream, &replaced })
        EXPECT_EQ(file->SelectNodes("//Control").GetLength(), 3u);

    // A stream is parsed from its current position.
    const quarn::read_data_handle data = Stream("garbage<Tail a='1'/>");
    data->Seek(7, quarn::sys::seek_set);
    EXPECT_TRUE(replaced.SetData(data));
    EXPECT_EQ(replaced.SelectFirstNode("Tail").GetAttrAsInt("a", 0), 1);
    EXPECT_FALSE(replaced.SelectFirstNode("Scene").IsValid());
}

TEST_F(XmlFileTest, ParseErrorIsACrashAssertWithLineAndExcerpt)
{
    const std::string far = "<root>" + std::string(39, ' ') + "<b></root>"; // error at offset 50
    // A name past the message's first 512 characters is there whole, and so is what follows it.
    const std::string long_name = std::string(600, 'd') + "/bad.xml";
    const struct {
        const char* label;
        std::string data;
        int line;
        const char* text_excerpt; // from the error offset
        const char* stream_excerpt; // from ten bytes before it, when it is past ten
        std::string name = "bad.xml";
    } cases[] = {
        { "offset 3", "<a><", 1, "<", "<" },
        { "offset 50", far, 1, "root>", "     <b></root>" },
        // Parsing in place rewrites the attribute's line feed, but the line and
        // the excerpt come from the bytes as they were.
        { "lines", "<r x=\"1\n2\">\n<b></r>", 3, "r>", "\n2\">\n<b></r>" },
        { "a long name", "<a><", 1, "<", "<", long_name },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string line = "' \nError line: " + std::to_string(c.line) + " (error at [...";
        fs.AddFile(c.name, c.data);

        const std::string from_stream
            = CrashMessage([&] { CXmlFile file(c.name.c_str(), CXmlFile::file_name); });
        EXPECT_EQ(from_stream.rfind("xml file '" + c.name + "' - parse error '", 0), 0u) << from_stream;
        EXPECT_NE(from_stream.find(line + c.stream_excerpt + "]\n"), std::string::npos) << from_stream;

        const std::string from_text
            = CrashMessage([&] { CXmlFile file(c.data.c_str(), CXmlFile::xml_text); });
        EXPECT_EQ(from_text.rfind("xml file '' - parse error '", 0), 0u) << from_text;
        EXPECT_NE(from_text.find(line + c.text_excerpt + "]\n"), std::string::npos) << from_text;
    }
}

// A saved file read back: its damage is logged with its name, never with its
// text, and nothing stops the program.
TEST_F(XmlFileTest, TrySetDataNamesTheFileAndQuotesNothingOfIt)
{
    const std::string secret = "<Players><Player password=\"hunter2\"/>\n<b></Players>";
    CXmlFile file;
    EXPECT_FALSE(file.TrySetData(Stream(secret), "/save/trophy_passwords.xml"));
    EXPECT_TRUE(log.Contains("xml file '/save/trophy_passwords.xml' - parse error", 2));
    EXPECT_TRUE(log.Contains("at line 2", 2));
    EXPECT_FALSE(log.Contains("hunter2"));
    EXPECT_FALSE(file.SelectFirstNode("Players").IsValid());

    // A document loaded by name names its file in the crash message too.
    fs.AddFile("bad.xml", "<a><b></a>");
    CXmlFile loaded;
    EXPECT_EQ(CrashMessage([&] { loaded.Load("bad.xml"); }).rfind("xml file 'bad.xml'", 0), 0u);
}

TEST_F(XmlFileTest, ParseErrorLeavesAnEmptyDocument)
{
    fs.AddFile("bad.xml", "<a><b></a>");
    CXmlFile file(k_scene, CXmlFile::xml_text);
    EXPECT_THROW(file.Load("bad.xml"), quarn::core::crush_exception);
    EXPECT_FALSE(file.SelectFirstNode("Scene").IsValid());
    EXPECT_EQ(file.SelectNodes("//*").GetLength(), 0u);
    EXPECT_FALSE(file.SelectFirstNode("a").IsValid());
}

TEST_F(XmlFileTest, SelectsWithXPath)
{
    CXmlFile file(k_scene, CXmlFile::xml_text);
    const struct {
        const char* query;
        std::size_t count;
        const char* first_type; // "type" of the first node, when there is one
    } cases[] = {
        { "//Control", 3, "BUTTON" },
        { "/Scene/Control", 1, "IMAGE" },
        { "//Dialog[@id='ID_OPTIONS']/Control", 2, "BUTTON" },
        { "//Control[@kind]", 1, "BUTTON" },
        { "//Dialog[@x > 15]", 1, "" },
        { "//Missing", 0, nullptr },
        // Attributes and text are selected but are no elements.
        { "//Control/@type", 3, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const CXmlNodeList list = file.SelectNodes(c.query);
        EXPECT_TRUE(list.IsValid());
        ASSERT_EQ(list.GetLength(), c.count);
        if (c.first_type) {
            EXPECT_EQ(list[0].GetAttrAsString("type", ""), c.first_type);
        }
    }

    // Relative to a node, and plain child lookup that is no XPath.
    const CXmlNode dialogs = file.SelectFirstNode("Scene").SelectFirstNode("Dialogs");
    EXPECT_EQ(dialogs.SelectNodes("Dialog").GetLength(), 2u);
    EXPECT_EQ(dialogs.SelectNodes(std::string("Dialog/Control")).GetLength(), 2u);
    EXPECT_FALSE(file.SelectFirstNode("Dialogs").IsValid());
    EXPECT_FALSE(file.SelectFirstNode("//Scene").IsValid());
    EXPECT_EQ(CXmlNode().SelectNodes("//Control").GetLength(), 0u);
}

TEST_F(XmlFileTest, MalformedQueryOrIndexGivesNothing)
{
    CXmlFile file(k_scene, CXmlFile::xml_text);
    const CXmlNodeList bad = file.SelectNodes("//Control[");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.GetLength(), 0u);
    EXPECT_TRUE(log.Contains("bad xpath query '//Control['", 2));
    EXPECT_FALSE(file.SelectFirstNode("Scene").SelectNodes("][").IsValid());

    const CXmlNodeList list = file.SelectNodes("//Dialog");
    EXPECT_FALSE(list[2].IsValid());
    EXPECT_FALSE(bad[0].IsValid());
}

TEST_F(XmlFileTest, NodesKeepTheDocumentAlive)
{
    CXmlNode control;
    CXmlNodeList dialogs;
    {
        const quarn::core::dynamic_interface<CXmlFile> file(new CXmlFile(k_scene, CXmlFile::xml_text));
        control = file->SelectFirstNode("Scene").SelectFirstNode("Control");
        dialogs = file->SelectNodes("//Dialog");
    }
    EXPECT_EQ(control.GetAttrAsString("type", ""), "IMAGE");
    ASSERT_EQ(dialogs.GetLength(), 2u);
    EXPECT_EQ(dialogs[1].GetAttrAsInt("x", 0), 20);
}

TEST_F(XmlFileTest, SaveWritesTabsAndReloads)
{
    CXmlFile file;
    CXmlNode root = file.Create("Profiles");
    CXmlNode player = root.AddNode("Player");
    player.SetAttr("name", "Ann");
    player.SetAttr("score", 120);
    player.AddNode("Level").SetAttr("done", true);

    const std::string path = dir.file("profiles.xml");
    dir.write("profiles.xml", "<Old/>");
    ASSERT_TRUE(file.Save(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const std::string saved = dir.read("profiles.xml");
    const std::string expected = "\n\t<Player name=\"Ann\" score=\"120\">\n\t\t<Level done=\"1\" />";
    EXPECT_NE(saved.find(expected), std::string::npos) << saved;

    CXmlFile again(path.c_str(), CXmlFile::file_name);
    const CXmlNode reloaded = again.SelectFirstNode("Profiles").SelectFirstNode("Player");
    EXPECT_EQ(reloaded.GetAttrAsString("name", ""), "Ann");
    EXPECT_EQ(reloaded.GetAttrAsInt("score", 0), 120);
    EXPECT_TRUE(reloaded.SelectFirstNode("Level").GetAttrAsBool("done", false));
    EXPECT_FALSE(again.SelectFirstNode("Old").IsValid());

    // The stream form writes the same bytes.
    const auto block = quarn::buffer_handle(new quarn::core::buffer);
    EXPECT_TRUE(file.GetData(fs.WriteData(block)));
    EXPECT_EQ(std::string(block->data(), block->data() + block->size()), saved);
    EXPECT_FALSE(file.GetData({}));
}

TEST_F(XmlFileTest, FailedSaveLeavesTheOldFile)
{
    CXmlFile file;
    file.Create("New");
    const struct {
        const char* label;
        std::string path;
    } cases[] = {
        { "missing folder", dir.file("no/such/folder/x.xml") },
        { "target is a folder", dir.path() + "folder" },
        { "empty path", "" },
    };
    dir.write("folder/keep.txt", "kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(file.Save(c.path.c_str()));
        EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp"));
    }
    EXPECT_EQ(dir.read("folder/keep.txt"), "kept");
    EXPECT_FALSE(file.Save(nullptr));
}

TEST_F(XmlFileTest, CreateReplacesTheContent)
{
    CXmlFile file(k_scene, CXmlFile::xml_text);
    const CXmlNode root = file.Create("Config");
    EXPECT_TRUE(root.IsValid());
    EXPECT_TRUE(file.SelectFirstNode("Config").IsValid());
    EXPECT_FALSE(file.SelectFirstNode("Scene").IsValid());
    EXPECT_FALSE(file.Create("").IsValid());
    EXPECT_FALSE(file.SelectFirstNode("Config").IsValid());
}

} // namespace
