// Text set into XML and HTML: what each dialect writes for the characters markup
// reads, and what passes as it is.
#include "markup_text/markup_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using markup_text::MarkupText;

TEST(MarkupText, EscapesWhatMarkupReads)
{
    const struct {
        const char* name;
        std::string text;
        const char* xml;
        const char* html;
        const char* html_lines;
    } cases[] = {
        { "plain text", "Ann 42", "Ann 42", "Ann 42", "Ann 42" },
        { "an attribute closed and a tag opened", R"(x" onload="a<b>&c)",
            "x&quot; onload=&quot;a&lt;b&gt;&amp;c", "x&quot; onload=&quot;a&lt;b&gt;&amp;c",
            "x&quot; onload=&quot;a&lt;b&gt;&amp;c" },
        { "an apostrophe", "Ann's", "Ann&apos;s", "Ann&#39;s", "Ann&#39;s" },
        { "an entity already written", "&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;" },
        { "bytes beyond ASCII and controls", "\xc3\xa9\t\x01\xff", "\xc3\xa9\t\x01\xff", "\xc3\xa9\t\x01\xff",
            "\xc3\xa9\t\x01\xff" },
        { "line breaks", "a\nb\n", "a\nb\n", "a\nb\n", "a<br>b<br>" },
        { "nothing", "", "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<";
        MarkupText::Append(xml, c.text, MarkupText::Dialect::xml);
        EXPECT_EQ(xml, std::string("<") + c.xml);
        std::string html;
        MarkupText::Append(html, c.text, MarkupText::Dialect::html);
        EXPECT_EQ(html, c.html);
        EXPECT_EQ(MarkupText::Html(c.text, false), c.html);
        EXPECT_EQ(MarkupText::Html(c.text, true), c.html_lines);
    }
}

} // namespace
