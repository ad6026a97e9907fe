/*
 * Feeds hand-written XML and patched binary bytes to two input archives, and checks which inputs
 * load with the right values and which end in a boost archive_exception. The XML cases go through
 * ReadSnippet, which turns that exception into text so that a table of cases can compare outcomes.
 * The binary cases start from bytes that boost's own output archive wrote, and damage them at
 * offsets found in those bytes.
 */
#include "velmora/model/archives/bounded_binary_iarchive.h"
#include "velmora/model/archives/skip_xml_iarchive.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>
#include <sstream>

namespace quarn::test {

// Two members, as a saved class reads them.
struct TwoFields {
    // Both members start at 0, a value the checks don't expect, so a member left unread shows up
    // as a mismatch.
    int a = 0;
    int b = 0;
    template <class Archive> void serialize(Archive& archive, const unsigned int)
    {
        archive& boost::serialization::make_nvp("a", a);
        archive& boost::serialization::make_nvp("b", b);
    }
};

} // namespace quarn::test

// Boost refuses an object whose stored version is above its class's, so this 3 must not fall below
// the version="3" in the snippets. The macro specializes a boost template, so it has to stand at
// global scope, between the two namespace blocks.
BOOST_CLASS_VERSION(quarn::test::TwoFields, 3)

namespace quarn::test {
namespace {

// Leaves the root element open; each case adds the members and, unless it is cut short, the
// closing tag.
const char* const k_head = R"(<root class_id="0" tracking_level="0" version="3">)";

// Reads a TwoFields as "root" and then an int as "next"; the failure's text, or empty.
std::string ReadSnippet(const std::string& xml, TwoFields& fields, int& next)
{
    std::istringstream in(xml);
    try {
        // The snippets carry no XML declaration or boost signature, hence no_header.
        boost::archive::skip_xml_iarchive archive(
            in, boost::archive::no_header | boost::archive::no_xml_tag_checking);
        archive >> boost::serialization::make_nvp("root", fields);
        archive >> boost::serialization::make_nvp("next", next);
        // Empty text means that both reads succeeded; the caller compares exactly that with the
        // expected outcome.
        return std::string();
    } catch (const boost::archive::archive_exception& e) {
        return e.what();
    }
}

TEST(SkipXmlArchive, SkipsWhatItDoesNotAskForAndFailsOnWhatIsMissing)
{
    // 100000 open tags followed by as many end tags: a skip that recursed once per level would
    // need 100000 nested calls here.
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<n>";
    for (int i = 0; i < 100000; ++i)
        nested += "</n>";
    const struct {
        const char* name;
        std::string xml;
        bool reads;
    } cases[] = {
        { "as written", std::string(k_head) + "<a>1</a><b>2</b></root><next>3</next>", true },
        { "unknown between members", std::string(k_head) + "<a>1</a><x>junk</x><b>2</b></root><next>3</next>",
            true },
        { "two unknown before a member",
            std::string(k_head) + "<x>1</x><y><z>2</z></y><a>1</a><b>2</b></root><next>3</next>", true },
        { "unknown trailing children",
            std::string(k_head) + "<a>1</a><b>2</b><c>9</c><d><e>1</e></d></root><next>3</next>", true },
        { "unknown element between siblings",
            std::string(k_head) + "<a>1</a><b>2</b></root><old>7</old><next>3</next>", true },
        { "deeply nested unknown element",
            std::string(k_head) + "<a>1</a>" + nested + "<b>2</b></root><next>3</next>", true },
        { "first element of another name",
            R"(<other class_id="0" tracking_level="0" version="3"><a>1</a><b>2</b></root><next>3</next>)",
            true },
        { "missing member", std::string(k_head) + "<a>1</a></root><next>3</next>", false },
        { "first element closed by its own name",
            R"(<other class_id="0" tracking_level="0" version="3"><a>1</a><b>2</b></other>)", false },
        { "end tag of another name", std::string(k_head) + "<a>1</a><x>junk</y><b>2</b></root><next>3</next>",
            false },
        { "stream ends inside a tag", std::string(k_head) + "<a>1</a><", false },
        { "stream ends inside unknown children", std::string(k_head) + "<a>1</a><x><y>", false },
        { "stream ends inside a value", std::string(k_head) + "<a>1</a><b>2", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoFields fields;
        int next = 0;
        const std::string failure = ReadSnippet(c.xml, fields, next);
        EXPECT_EQ(failure.empty(), c.reads) << failure;
        // Values are compared only for inputs that should load, since a failed read may leave the
        // fields partly filled.
        if (c.reads) {
            EXPECT_EQ(fields.a, 1);
            EXPECT_EQ(fields.b, 2);
            EXPECT_EQ(next, 3);
        }
    }
}

// The count fits in 32 bits but is followed by a single item. Reserving room for it first would
// ask for 16 GB at 4 bytes an int; the test accepts only an archive_exception, so std::bad_alloc
// would fail it.
TEST(SkipXmlArchive, RefusesACountLargerThanTheInput)
{
    const std::string xml
        = R"(<root><count>4000000000</count><item_version>0</item_version><item>1</item></root>)";
    std::istringstream in(xml);
    boost::archive::skip_xml_iarchive archive(
        in, boost::archive::no_header | boost::archive::no_xml_tag_checking);
    std::vector<int> values;
    EXPECT_THROW(
        archive >> boost::serialization::make_nvp("root", values), boost::archive::archive_exception);
}

TEST(BoundedBinaryArchive, ReadsWhatBoostWritesAndRefusesDamage)
{
    std::ostringstream out;
    {
        // The inner block destroys the archive before the bytes are taken from the stream.
        boost::archive::binary_oarchive archive(out);
        const std::string name = "Ann";
        const std::vector<int> values { 1, 2, 3 };
        const bool flags[2] = { true, false };
        archive << name << values << flags;
    }
    const std::string whole = out.str();
    // The 8-byte length stands right before the characters, so it starts 8 bytes ahead of "Ann".
    // On a little-endian machine the patch of six ff bytes and two zeros makes it 2^48 - 1.
    const std::size_t name_at = whole.find("Ann") - sizeof(std::uint64_t);
    // The flags are written last, one byte each, so they are the final two bytes and this is the
    // first of them.
    const std::size_t flags_at = whole.size() - 2;

    // Overwrites bytes without changing the length, so both offsets stay valid, and works on a
    // copy so that each case starts from undamaged bytes.
    const auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string copy = whole;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const struct {
        const char* name;
        std::string bytes;
        bool reads;
    } cases[] = {
        { "as written", whole, true },
        { "string longer than the file", patched(name_at, std::string("\xff\xff\xff\xff\xff\xff\x00\x00", 8)),
            false },
        // Any byte but 0 is true, as boost reads it.
        { "bool byte of 2", patched(flags_at, std::string("\x02", 1)), true },
        { "cut inside the header", whole.substr(0, 30), false },
        { "empty", std::string(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        std::string name;
        std::vector<int> values;
        bool flags[2] = {};
        try {
            // Built inside the try, so that a refusal during construction counts as a failed read
            // too.
            boost::archive::bounded_binary_iarchive archive(in);
            archive >> name >> values >> flags;
            // Reached only when nothing was thrown, so damage that slips through fails here; the
            // catch block checks the opposite.
            EXPECT_TRUE(c.reads);
            EXPECT_EQ(name, "Ann");
            EXPECT_EQ(values, (std::vector<int> { 1, 2, 3 }));
            EXPECT_TRUE(flags[0]);
            EXPECT_FALSE(flags[1]);
        } catch (const boost::archive::archive_exception& e) {
            EXPECT_FALSE(c.reads) << e.what();
        }
    }
}

} // namespace
} // namespace quarn::test
