#include "quarn/xml/label_parsers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace parsers = quarn::parsers;

TEST(LabelParsers, ParseAlignReadsBothCasesOnly)
{
    const struct {
        const char* word;
        quarn::AlignType align;
    } cases[] = {
        { "LEFT", quarn::LEFT }, { "top", quarn::TOP }, { "CENTER", quarn::CENTER },
        { "center", quarn::CENTER }, { "right", quarn::RIGHT }, { "BOTTOM", quarn::BOTTOM },
        { "Center", quarn::LEFT }, // neither case: an unknown word
        { "middle", quarn::LEFT }, { "", quarn::BOTTOM }, // the empty word gives the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(parsers::ParseAlign(c.word, quarn::BOTTOM), c.align);
    }
}

TEST(LabelParsers, ParseGuiLabelDescKeepsWhatIsAbsent)
{
    quarn::CXmlFile document(R"(<Labels><Label style="title"/><Label string="play" angle="-12.5"/></Labels>)",
        quarn::CXmlFile::xml_text);
    const quarn::CXmlNodeList nodes = document.SelectNodes("//Label");
    quarn::GuiLabelDesc desc;
    desc.angle = 3.0f;
    desc.string = "old";
    desc.style = "plain";

    parsers::ParseGuiLabelDesc(nodes[0], desc);
    EXPECT_EQ(desc.string, "old");
    EXPECT_EQ(desc.style, "title");
    EXPECT_FLOAT_EQ(desc.angle, 3.0f);

    parsers::ParseGuiLabelDesc(nodes[1], desc);
    EXPECT_EQ(desc.string, "play");
    EXPECT_EQ(desc.style, "title");
    EXPECT_FLOAT_EQ(desc.angle, -12.5f);
}

} // namespace
