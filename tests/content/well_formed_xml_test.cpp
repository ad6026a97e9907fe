// Every XML file the game ships, as written and as staged, is well-formed to a
// strict parser (Expat): the engine's own reader forgives some faults (a "--"
// inside a comment, for one) that any other tool reading the files refuses.
#include "temp_dir.h"
#include "test_paths.h"

#include <expat.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

// Empty when the text is well-formed, otherwise the parser's complaint and where.
std::string WellFormedError(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::string error;
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK)
        error = std::to_string(XML_GetCurrentLineNumber(parser)) + ":"
            + std::to_string(XML_GetCurrentColumnNumber(parser)) + ": "
            + XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return error;
}

std::vector<fs::path> XmlFilesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    }
    return files;
}

TEST(WellFormedXml, TheStrictParserRefusesWhatIsNotXml)
{
    const struct {
        const char* text;
        bool well_formed;
    } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- a comment -->\n<a b=\"1\"><c/></a>", true },
        { "<!-- the option --model -->\n<a/>", false },
        { "<a><b></a></b>", false },
        { "<a>&undefined;</a>", false },
        { "<a b=\"1\" b=\"2\"/>", false },
        { "<a/><b/>", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WellFormedError(c.text).empty(), c.well_formed);
    }
}

TEST(WellFormedXml, EveryShippedXmlFileIsWellFormed)
{
    for (const char* folder : { ContentSource(), ContentStage() }) {
        SCOPED_TRACE(folder);
        const std::vector<fs::path> files = XmlFilesUnder(folder);
        EXPECT_GT(files.size(), 50u);
        for (const fs::path& file : files)
            EXPECT_EQ(WellFormedError(ReadDiskFile(file.string())), "") << file.string();
    }
}

} // namespace
} // namespace quarn::test
