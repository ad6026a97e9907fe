/*
 * Checks the staged content folder, the pak built from it and the cross-references between the
 * scripts inside. A fixture opens the pak and puts its file system into the kernel's slot. Its
 * helpers then turn packed files into bytes, XML documents, attribute lists and texture records.
 * The tests gather known names first (textures, render states, fonts, tracks) and look up each
 * reference among them. Pictures are read from the staged folder on disk, so the pixel checks also
 * lean on the test that compares packed bytes with staged ones. Required items use ASSERT where
 * later lines index or dereference them, and EXPECT where the test can go on.
 */
#include "pak_content.h"
#include "png_file.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "test_paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

// The trailing slash lets a content name be appended directly to form a disk path.
const std::string k_stage = std::string(quarn::test::ContentStage()) + "/";

// Every staged file by content name; hidden files stay out of the pak.
std::vector<std::string> StagedFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(k_stage)) {
        // The path is made relative and written with forward slashes on any platform, giving the
        // same form of name that is used to look files up in the pak.
        const std::string name = fs::relative(entry.path(), k_stage).generic_string();
        // A dot at the start of any path component hides the file, so "a/.b/c.xml" is skipped
        // because of its folder although its own name has no leading dot.
        const bool hidden = name[0] == '.' || name.find("/.") != std::string::npos;
        if (entry.is_regular_file() && !hidden)
            names.push_back(name);
    }
    // Directory iteration has no specified order; sorting keeps the order of checks and failures
    // the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

bool EndsWith(const std::string& text, const char* end)
{
    // The length test has to come first: for a text shorter than the ending, text.size() - n would
    // wrap around to a huge position and compare would throw.
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// One record of the texture precache file as the engine's cache reads it.
struct Texture {
    std::string file;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bytes of the map that follows the record's two names; zero when the record has none.
    std::uint32_t map_length = 0;
    bool gray = false;
};

// Reads an unsigned number stored lowest byte first, by starting at the highest byte and shifting
// left. The bytes 34 12 (hex) with size 2 give 0x12, then 0x1234. The cast to an unsigned byte
// stops values from 0x80 up being sign-extended into the higher bits. The caller must have checked
// that all the bytes exist, and size may be at most 4.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The content as the game reads it, from the built pak.
class Content : public ::testing::Test {
protected:
    IFileSystem& Files() { return _pak.Files(); }

    // A file that does not open gives an empty string, the same result as an empty file, so
    // callers that need the file to exist test for content.
    std::string PakBytes(const std::string& name)
    {
        const read_data_handle stream = Files().ReadFile(name.c_str());
        if (!stream)
            return {};
        std::string bytes(stream->GetSize(), '\0');
        // The string is cut to the count Read returns, so a short read shows up as a shorter
        // string and not as trailing zeros.
        bytes.resize(stream->Read(bytes.data(), stream->GetSize()));
        return bytes;
    }

    // The document read from the pak; a file that does not read or parse fails the test.
    std::unique_ptr<CXmlFile> Load(const std::string& name)
    {
        // The document is returned even after a failure, so callers can use the pointer without a
        // null check. ADD_FAILURE marks the test as failed but lets it run on, which means one bad
        // file does not hide the problems of the next.
        auto document = std::make_unique<CXmlFile>();
        try {
            if (!document->Load(name.c_str()))
                ADD_FAILURE() << name << " does not read";
        } catch (const core::crush_exception& crash) {
            ADD_FAILURE() << name << ": " << crash._message;
        }
        return document;
    }

    // Attribute values of the nodes an XPath query selects.
    std::vector<std::string> Attributes(const std::string& file, const char* query, const char* attribute)
    {
        // One value is added per selected node, in the order of the node list. A node without the
        // attribute adds an empty string, so a forgotten attribute turns up in the lookups and is
        // not silently dropped.
        std::vector<std::string> values;
        const std::unique_ptr<CXmlFile> document = Load(file);
        const CXmlNodeList nodes = document->SelectNodes(query);
        for (std::size_t i = 0; i < nodes.GetLength(); ++i)
            values.push_back(nodes[i].GetAttrAsString(attribute, ""));
        return values;
    }

    // The precache file's records by alias, read field by field; a malformed file fails the test.
    std::map<std::string, Texture> Precache()
    {
        // The layout is a 16-byte header with the record count at offset 12, then the records. A
        // record has 16 fixed bytes (width, height, alias length, file length, map length, gray
        // flag at offset 14), followed by the alias, the file name and the map. An alias "abc" and
        // a file "a.png" are stored with lengths 4 and 6, as both count a closing zero; with a map
        // of 8 bytes the whole record takes 16 + 4 + 6 + 8 = 34 bytes.
        std::map<std::string, Texture> textures;
        const std::string bytes = PakBytes("settings/tex_precache.bin");
        // The size is tested first because the count is read from bytes 12 to 15 without a further
        // check.
        if (bytes.size() < 16 || bytes.compare(0, 4, "VESK") != 0 || bytes.compare(4, 4, "txpc") != 0) {
            ADD_FAILURE() << "settings/tex_precache.bin has no precache header";
            return textures;
        }
        const std::uint32_t count = Little(bytes, 12, 4);
        std::size_t at = 16;
        for (std::uint32_t i = 0; i < count; ++i) {
            // The checks in this loop keep the position at or below the size, so this subtraction
            // cannot wrap around.
            if (bytes.size() - at < 16) {
                ADD_FAILURE() << "record " << i << " is cut short";
                return textures;
            }
            Texture t;
            t.width = Little(bytes, at, 2);
            t.height = Little(bytes, at + 2, 2);
            const std::uint32_t f = Little(bytes, at + 4, 2);
            const std::uint32_t l = Little(bytes, at + 6, 2);
            t.map_length = Little(bytes, at + 8, 4);
            t.gray = bytes[at + 14] != 0;
            at += 16;
            // The sum is taken in 64 bits; in 32 bits a huge map length could wrap to a small
            // number and pass as fitting.
            if (bytes.size() - at < std::uint64_t(f) + l + t.map_length) {
                ADD_FAILURE() << "record " << i << " runs past the end";
                return textures;
            }
            // The stored length includes the closing zero, so one less is copied; the expectations
            // below check that the zero is really there.
            const std::string alias = bytes.substr(at, f - 1);
            t.file = bytes.substr(at + f, l - 1);
            EXPECT_EQ(bytes[at + f - 1], '\0');
            EXPECT_EQ(bytes[at + f + l - 1], '\0');
            // When an alias repeats, emplace keeps the first record and reports false, which fails
            // the test but lets the reading go on.
            EXPECT_TRUE(textures.emplace(alias, t).second) << "alias " << alias << " twice";
            at += f + l + t.map_length;
        }
        // Holds only if the count and every length agree with the file: too low a count would
        // leave records unread here.
        EXPECT_EQ(at, bytes.size()) << "bytes after the last record";
        return textures;
    }

    // The staged picture of a texture alias; false (with the test failed) when it does not read.
    bool ReadPicture(const std::string& alias, tools::CImage& picture)
    {
        // The alias is resolved through the precache file, which is parsed anew on each call;
        // callers fetch a picture once and reuse it.
        const std::map<std::string, Texture> textures = Precache();
        if (textures.count(alias) != 1) {
            ADD_FAILURE() << "no texture " << alias;
            return false;
        }
        std::string error;
        if (!tools::CPngFile::Read(k_stage + textures.at(alias).file, picture, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    // The order of these members matters. The log reference and the slot both take from the pak,
    // so it must be constructed before them. Destruction runs in reverse, so the slot goes while
    // the file system it points to still exists.
    PakContent _pak { quarn::test::ResourcesPak() };
    RecordingLog& _log = _pak.Log();
    ScopedSlot<kernel::layer, IFileSystem> _fs_slot { kernel::fs, &_pak.Files() };
};

TEST_F(Content, StagedFilesAreLowerCaseAndPackedUnchanged)
{
    // Without a pack in use the comparisons below would say nothing about the pak, so the test
    // stops here.
    ASSERT_TRUE(_pak.IsUsePack());
    const std::vector<std::string> names = StagedFiles();
    // A lower bound, since an empty stage would let the loop pass without checking a thing.
    EXPECT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        EXPECT_FALSE(EndsWith(name, ".tmp")) << "a tool left a half-written file";
        EXPECT_TRUE(Files().IsPackedFile(name.c_str()));
        // The comparison sits inside EXPECT_TRUE so that a mismatch does not print the full bytes
        // of both files; the trace names the file.
        EXPECT_TRUE(PakBytes(name) == ReadDiskFile(k_stage + name));
    }
}

TEST_F(Content, EveryXmlFileParses)
{
    std::size_t parsed = 0;
    for (const std::string& name : StagedFiles()) {
        if (!EndsWith(name, ".xml"))
            continue;
        SCOPED_TRACE(name);
        const std::unique_ptr<CXmlFile> document = Load(name);
        // A document can have only one root element, so a count other than one means that no
        // usable tree came out of the load.
        EXPECT_EQ(document->SelectNodes("/*").GetLength(), 1u) << "one root element";
        ++parsed;
    }
    EXPECT_GE(parsed, 9u);
    // A file may load and still leave entries in the log; counts under 1 and 2 must both stay at
    // zero for the test to pass.
    EXPECT_EQ(_log.GetCount(1) + _log.GetCount(2), 0u);
}

// The version the platform reports is the one the game shows, and the shell's
// page and banner ship with the content.
TEST_F(Content, TheShellsOwnFilesShipAndAgree)
{
    EXPECT_EQ(Attributes("settings/info.xml", "/Info/CFBundleVersion", "value"),
        Attributes("settings/game_cfg.xml", "/*", "game_version"));
    EXPECT_EQ(Attributes("settings/info.xml", "/Info/CFBundleName", "value"),
        std::vector<std::string> { "Velmora" });
    for (const char* page :
        { "other_games/update.html", "other_games/no_update.html", "other_games/main.js" }) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(PakBytes(page).empty());
    }
    // The update page must still contain this literal marker; a page that is absent reads as empty
    // and fails here too.
    EXPECT_NE(PakBytes("other_games/update.html").find("%REVISION%"), std::string::npos);
    const std::string banner = PakBytes("textures/mail_big_banner.jpg");
    // JPEG data starts with the bytes FF D8 FF. A missing banner reads as an empty string, which
    // compares unequal, so this checks its presence as well.
    EXPECT_EQ(banner.compare(0, 3, "\xff\xd8\xff"), 0) << "a JPEG";
}

// Works in both directions: each alias of the script must have a record, and then each record,
// including those the script does not list, must match a packed file and the size of its staged
// picture.
TEST_F(Content, PrecacheFileHoldsEveryTextureOfTheScriptWithItsPicture)
{
    const std::map<std::string, Texture> textures = Precache();
    const std::vector<std::string> aliases
        = Attributes("settings/textures.xml", "//ResourceScript/Texture", "alias");
    ASSERT_FALSE(aliases.empty());
    for (const std::string& alias : aliases) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(textures.count(alias), 1u);
    }
    for (const auto& [alias, texture] : textures) {
        SCOPED_TRACE(alias);
        // A gray copy stands beside its colour texture and has a gray picture.
        if (alias.compare(0, 6, "(GRAY)") == 0) {
            // The prefix is six characters long, so "(GRAY)ball" requires a record named "ball".
            EXPECT_EQ(textures.count(alias.substr(6)), 1u);
            EXPECT_TRUE(texture.gray);
        }
        EXPECT_TRUE(Files().IsPackedFile(texture.file.c_str())) << texture.file;
        tools::CImage picture;
        std::string error;
        // A picture that fails to read has no size worth comparing, so the test ends here with the
        // reader's message.
        ASSERT_TRUE(tools::CPngFile::Read(k_stage + texture.file, picture, error)) << error;
        EXPECT_EQ(texture.width, picture.width());
        EXPECT_EQ(texture.height, picture.height());
        if (texture.map_length != 0) {
            // The map takes one bit per pixel, packed across the whole picture and rounded up to
            // full bytes. A 10 by 5 picture has 50 pixels, so (50 + 7) / 8 = 7 bytes; padding each
            // row separately would take 10. The 64-bit product keeps large sizes from overflowing.
            EXPECT_EQ(texture.map_length, (std::uint64_t(texture.width) * texture.height + 7) / 8);
        }
    }
}

// The sections build on each other: textures and render states are collected first, the fonts
// section fills the set of font aliases, and the locale section checks against it. Moving the
// locale check above the fonts would make each of its fonts look unknown.
TEST_F(Content, ScriptsNameOnlyWhatTheContentHas)
{
    const std::map<std::string, Texture> textures = Precache();
    const std::vector<std::string> states_list
        = Attributes("settings/render_states.xml", "//ResourceScript/RenderState", "alias");
    const std::set<std::string> states(states_list.begin(), states_list.end());

    // Included scripts exist.
    for (const std::string& name : StagedFiles()) {
        if (!EndsWith(name, ".xml"))
            continue;
        for (const std::string& include : Attributes(name, "//ResourceScript/Include", "file")) {
            SCOPED_TRACE(name + " includes " + include);
            EXPECT_TRUE(Files().IsPackedFile(include.c_str()));
        }
    }

    // Fonts: each file defines its font over a known texture, every letter inside the picture.
    const std::unique_ptr<CXmlFile> font_script = Load("settings/fonts.xml");
    const CXmlNodeList fonts = font_script->SelectNodes("//ResourceScript/Font");
    ASSERT_GE(fonts.GetLength(), 3u);
    std::set<std::string> font_aliases;
    for (std::size_t i = 0; i < fonts.GetLength(); ++i) {
        const std::string alias = fonts[i].GetAttrAsString("alias", "");
        const std::string file = fonts[i].GetAttrAsString("file", "");
        SCOPED_TRACE(alias + " in " + file);
        font_aliases.insert(alias);
        ASSERT_TRUE(Files().IsPackedFile(file.c_str()));
        const std::unique_ptr<CXmlFile> font_file = Load(file);
        // The entry in fonts.xml only points to a file. The texture and the letters come from the
        // definition with the same alias inside that file, and there must be exactly one because
        // element 0 is used below.
        const CXmlNodeList defined
            = font_file->SelectNodes(("//ResourceScript/Font[@alias='" + alias + "']").c_str());
        ASSERT_EQ(defined.GetLength(), 1u);
        const std::string texture = defined[0].GetAttrAsString("texture", "");
        ASSERT_EQ(textures.count(texture), 1u) << texture;
        const Texture& picture = textures.at(texture);
        // Gathers the letter codes from all lines of the font, so the unknown letter may stand in
        // any of them.
        std::set<int> codes;
        const CXmlNodeList lines = defined[0].SelectNodes("Line");
        ASSERT_GT(lines.GetLength(), 0u);
        for (std::size_t l = 0; l < lines.GetLength(); ++l) {
            // The default of 0 fails this check, so a line must state its top and cannot start on
            // the first pixel row.
            EXPECT_GT(lines[l].GetAttrAsInt("y_top", 0), 0);
            // Strictly below the size: in a picture 256 pixels high the largest allowed bottom is
            // 255. The right edge follows the same rule.
            EXPECT_LT(lines[l].GetAttrAsInt("y_bottom", 0), static_cast<int>(picture.height));
            EXPECT_LT(lines[l].GetAttrAsInt("x_right", 0), static_cast<int>(picture.width));
            const CXmlNodeList letters = lines[l].SelectNodes("Letter");
            for (std::size_t k = 0; k < letters.GetLength(); ++k)
                codes.insert(letters[k].GetAttrAsInt("ascii", 0));
        }
        EXPECT_EQ(codes.count(defined[0].GetAttrAsInt("unknown_letter", 0)), 1u)
            << "the unknown letter is a letter";
    }

    // Sprites: known textures and render states, rectangles and frames inside the picture.
    const std::unique_ptr<CXmlFile> graphics = Load("settings/graphics.xml");
    const CXmlNodeList sprites = graphics->SelectNodes("//ResourceScript/Sprite");
    ASSERT_GE(sprites.GetLength(), 10u);
    for (std::size_t i = 0; i < sprites.GetLength(); ++i) {
        const CXmlNode sprite = sprites[i];
        SCOPED_TRACE(sprite.GetAttrAsString("alias", ""));
        const std::string texture = sprite.GetAttrAsString("texture", "");
        // Has to stop the test on an unknown texture, because at() below throws for a missing key.
        ASSERT_EQ(textures.count(texture), 1u) << texture;
        const std::string state = sprite.GetAttrAsString("render_mode", "");
        // A sprite may leave out its render state; only a name that is given must be known.
        EXPECT_TRUE(state.empty() || states.count(state) == 1) << state;
        // The attribute holds left, top, width and height, but the result holds edges, so the size
        // is recovered by subtraction.
        const core::rect2<float> rect = sprite.GetAttrAsRectLtwhFloat("rect", core::rect2<float>());
        const float w = rect.right - rect.left;
        const float h = rect.bottom - rect.top;
        const auto width = static_cast<float>(textures.at(texture).width);
        const auto height = static_cast<float>(textures.at(texture).height);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // Frames by count go left to right and wrap below, as the sprite cache lays them out.
        float x = rect.left;
        float y = rect.top;
        // No frame count, or zero, means a single picture, so the sprite's own rectangle is
        // checked in any case.
        const int frames = std::max(1, sprite.GetAttrAsInt("frames", 0));
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE(f);
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(x + w, width);
            EXPECT_LE(y + h, height);
            // The current frame ends at x + w, so x + 2 * w is where the next one would end. In a
            // picture 100 wide with frames 30 wide from x = 0, frames stand at 0, 30 and 60; the
            // next would end at 120, so it moves to a new row.
            if (x + 2 * w > width) {
                // A new row begins at the picture's left edge, not at the left of the sprite's
                // rectangle.
                x = 0;
                y += h;
            } else {
                x += w;
            }
        }
    }

    // The locale: known fonts and render states, and the styles the engine asks for.
    for (const char* locale : { "settings/locale.xml", "locales/en/settings/locale.xml" })
        EXPECT_TRUE(Files().IsPackedFile(locale)) << locale;
    const std::unique_ptr<CXmlFile> strings = Load("locales/en/settings/locale.xml");
    const CXmlNodeList locale_fonts = strings->SelectNodes("//ResourceScript/Locale/Fonts/Font");
    // Styles refer to fonts by position and default to 0, so at least one font must exist for that
    // default to be valid.
    ASSERT_GT(locale_fonts.GetLength(), 0u);
    for (std::size_t i = 0; i < locale_fonts.GetLength(); ++i)
        EXPECT_EQ(font_aliases.count(locale_fonts[i].GetAttrAsString("alias", "")), 1u);
    const CXmlNodeList styles = strings->SelectNodes("//ResourceScript/Locale/Styles/*");
    std::set<std::string> style_aliases;
    for (std::size_t i = 0; i < styles.GetLength(); ++i) {
        // The fallback text gives a style without an alias a readable name in failure messages.
        const std::string alias = styles[i].GetAttrAsString("alias", "(default)");
        SCOPED_TRACE(alias);
        style_aliases.insert(alias);
        const std::string state = styles[i].GetAttrAsString("render_state", "");
        EXPECT_TRUE(state.empty() || states.count(state) == 1) << state;
        // The font is an index into the locale's list, so with three fonts the highest allowed
        // value is 2.
        EXPECT_LT(styles[i].GetAttrAsInt("font", 0), static_cast<int>(locale_fonts.GetLength()));
    }
    EXPECT_EQ(style_aliases.count("fps"), 1u) << "the frame loop's status overlay";

    // Music: every track the scenes, the modes of play and the epochs name is a
    // track of the music script, whose file ships.
    const std::unique_ptr<CXmlFile> music_script = Load("settings/musics.xml");
    const CXmlNodeList music = music_script->SelectNodes("//ResourceScript/Music");
    std::set<std::string> tracks;
    for (std::size_t i = 0; i < music.GetLength(); ++i) {
        tracks.insert(music[i].GetAttrAsString("alias", ""));
        EXPECT_TRUE(Files().IsPackedFile(music[i].GetAttrAsString("file", "").c_str()))
            << music[i].GetAttrAsString("alias", "");
    }
    // Counts uses, not distinct tracks: a track named in ten places adds ten. The lower bound
    // below catches queries that no longer match the scripts and would leave nothing to check.
    std::size_t named = 0;
    for (const std::string& name : StagedFiles()) {
        if (!EndsWith(name, ".xml"))
            continue;
        // Music nodes under a ResourceScript define tracks; leaving them out keeps only the nodes
        // that refer to one.
        std::vector<std::string> used = Attributes(name, "//Music[not(ancestor::ResourceScript)]", "alias");
        for (const std::string& track : Attributes(name, "//*[@music]", "music"))
            used.push_back(track);
        // A ModeMusic node that lacks one of these attributes yields an empty name, which is
        // looked up like any other, so each node is expected to name a track for all four modes.
        for (const char* mode : { "adventure", "tourney", "blitz", "extras" }) {
            for (const std::string& track : Attributes(name, "//ModeMusic", mode))
                used.push_back(track);
        }
        for (const std::string& track : used) {
            EXPECT_EQ(tracks.count(track), 1u) << name << " names the music \"" << track << "\"";
            ++named;
        }
    }
    EXPECT_GE(named, 40u) << "the epochs' and the scenes' music";
    EXPECT_EQ(_log.GetCount(1) + _log.GetCount(2), 0u);
}

// The rectangle "left top width height" of a piece of a panel kind.
struct Piece {
    int x = 0, y = 0, w = 0, h = 0;
};

// Takes the first node the path finds below the given kind. If there is none, a default node and
// the default rectangle are used, which avoids indexing an empty list. Fractions are cut off by
// the casts, so 10.7 becomes 10.
Piece PieceOf(const CXmlNode& kind, const char* path)
{
    const CXmlNodeList nodes = kind.SelectNodes(path);
    const CXmlNode node = nodes.GetLength() > 0 ? nodes[0] : CXmlNode();
    const core::rect2<float> r = node.GetAttrAsRectLtwhFloat("tex_rect", core::rect2<float>());
    return { static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
        static_cast<int>(r.bottom - r.top) };
}

// Pixels of the piece that differ from its first row (along x: first column).
int Streaks(const tools::CImage& picture, const Piece& piece, bool along_x)
{
    // Zero means that copies of the piece laid end to end join without a visible edge. Along x, a
    // row of colours A A B A counts 1, since only B differs from the leftmost pixel; a change from
    // one row to the next does not count, because each row has its own reference.
    int differing = 0;
    for (int y = 0; y < piece.h; ++y) {
        for (int x = 0; x < piece.w; ++x) {
            const std::uint8_t* here = picture.at(std::uint32_t(piece.x + x), std::uint32_t(piece.y + y));
            const std::uint8_t* first = along_x
                ? picture.at(std::uint32_t(piece.x), std::uint32_t(piece.y + y))
                : picture.at(std::uint32_t(piece.x + x), std::uint32_t(piece.y));
            // All four channels are compared, so a change in alpha alone counts as a difference.
            differing += std::memcmp(here, first, 4) != 0 ? 1 : 0;
        }
    }
    return differing;
}

// Every shipped panel shows no seam and no gap: whole pieces fill each border
// strip, and a strip that repeats its piece has one that is the same all along.
TEST_F(Content, EveryShippedPanelIsCoveredByWholeSeamlessPieces)
{
    // Works in two passes: the first measures each panel against its kind and notes which strips
    // repeat, the second looks at the pixels of those strips only. A kind's picture is thus read
    // once, however many panels use it.
    const std::unique_ptr<CXmlFile> kinds = Load("settings/controls.xml");
    const CXmlNodeList panel_kinds = kinds->SelectNodes("//ResourceScript/Panels/Panel");
    ASSERT_GT(panel_kinds.GetLength(), 0u);
    std::map<std::string, CXmlNode> by_kind;
    for (std::size_t i = 0; i < panel_kinds.GetLength(); ++i)
        by_kind.emplace(panel_kinds[i].GetAttrAsString("kind", ""), panel_kinds[i]);

    // The strips some panel repeats, by kind.
    std::map<std::string, std::set<std::string>> repeated;
    int panels = 0;
    for (const std::string& name : StagedFiles()) {
        if (!EndsWith(name, ".xml"))
            continue;
        const std::unique_ptr<CXmlFile> document = Load(name);
        const CXmlNodeList controls = document->SelectNodes("//Control[@type='PANEL']");
        for (std::size_t i = 0; i < controls.GetLength(); ++i) {
            const CXmlNode panel = controls[i];
            SCOPED_TRACE(name + " " + panel.GetAttrAsString("id", ""));
            // A panel without a kind counts as kind "0", here and in the test for opaque panels;
            // the two defaults must stay the same.
            const std::string kind_name = panel.GetAttrAsString("kind", "0");
            const auto found = by_kind.find(kind_name);
            ASSERT_NE(found, by_kind.end());
            const CXmlNode& kind = found->second;
            const int width = panel.GetAttrAsInt("width", 0);
            const int height = panel.GetAttrAsInt("height", 0);
            const Piece top_left = PieceOf(kind, "Corners/TopLeft");
            const Piece top_right = PieceOf(kind, "Corners/TopRight");
            const Piece bottom_left = PieceOf(kind, "Corners/BottomLeft");
            const Piece bottom_right = PieceOf(kind, "Corners/BottomRight");
            // The span is what the two corners on that side leave free. A panel 200 wide with
            // corners of 20 has a span of 160: pieces of 40 fill it exactly four times, while
            // pieces of 50 leave a gap of 10.
            const struct {
                const char* strip;
                int span;
                int piece;
            } strips[] = {
                { "Borders/Top", width - top_left.w - top_right.w, PieceOf(kind, "Borders/Top").w },
                { "Borders/Bottom", width - bottom_left.w - bottom_right.w,
                    PieceOf(kind, "Borders/Bottom").w },
                { "Borders/Left", height - top_left.h - bottom_left.h, PieceOf(kind, "Borders/Left").h },
                { "Borders/Right", height - top_right.h - bottom_right.h, PieceOf(kind, "Borders/Right").h },
            };
            for (const auto& strip : strips) {
                // Must stop the test before the remainder below, which would divide by zero.
                ASSERT_GT(strip.piece, 0) << strip.strip;
                EXPECT_EQ(strip.span % strip.piece, 0)
                    << strip.strip << ": a gap of " << strip.span % strip.piece;
                // A piece that fills its span once never meets a copy of itself, so it may vary
                // along its length and is not recorded.
                if (strip.span > strip.piece)
                    repeated[kind_name].insert(strip.strip);
            }
            ++panels;
        }
    }
    EXPECT_GT(panels, 0);

    for (const auto& [kind_name, strips] : repeated) {
        SCOPED_TRACE("panel kind " + kind_name);
        const CXmlNode& kind = by_kind.at(kind_name);
        tools::CImage picture;
        ASSERT_TRUE(ReadPicture(kind.GetAttrAsString("texture", ""), picture));
        for (const std::string& strip : strips) {
            // Top and bottom strips repeat sideways, left and right strips repeat downwards; this
            // picks the direction in which the pixels must not change.
            const bool along_x = strip == "Borders/Top" || strip == "Borders/Bottom";
            EXPECT_EQ(Streaks(picture, PieceOf(kind, strip.c_str()), along_x), 0)
                << strip << " changes along its length: a seam at every piece";
        }
    }
}

// The lowest alpha of the pixels in the rectangle.
int LeastAlpha(const tools::CImage& picture, const Piece& piece)
{
    // Starts at the highest possible alpha and can only go down; the fourth byte of a pixel is its
    // alpha.
    int least = 255;
    for (int y = piece.y; y < piece.y + piece.h; ++y) {
        for (int x = piece.x; x < piece.x + piece.w; ++x)
            least = std::min<int>(least, picture.at(std::uint32_t(x), std::uint32_t(y))[3]);
    }
    return least;
}

// A dialog's panel hides what lies behind it (the text of a dialog under it, the
// scene): its glass is opaque, and so is each border from its middle inwards;
// only the rounded rim outside may let the background through.
TEST_F(Content, EveryShippedPanelHidesWhatLiesBehindIt)
{
    // Only kinds that some shipped panel uses are checked, each once, so an unused kind in
    // controls.xml may be translucent.
    const std::unique_ptr<CXmlFile> kinds = Load("settings/controls.xml");
    std::set<std::string> used;
    for (const std::string& name : StagedFiles()) {
        if (!EndsWith(name, ".xml"))
            continue;
        const std::unique_ptr<CXmlFile> document = Load(name);
        const CXmlNodeList controls = document->SelectNodes("//Control[@type='PANEL']");
        for (std::size_t i = 0; i < controls.GetLength(); ++i)
            used.insert(controls[i].GetAttrAsString("kind", "0"));
    }
    ASSERT_FALSE(used.empty());
    // Alpha goes up to 255, so pixels from 250 to 255 count as opaque.
    constexpr int k_opaque = 250;
    for (const std::string& kind_name : used) {
        SCOPED_TRACE("panel kind " + kind_name);
        const CXmlNodeList found
            = kinds->SelectNodes(("//ResourceScript/Panels/Panel[@kind='" + kind_name + "']").c_str());
        // Exactly one definition is required, as two of the same kind would leave it open which
        // one is being checked.
        ASSERT_EQ(found.GetLength(), 1u);
        const CXmlNode kind = found[0];
        tools::CImage picture;
        ASSERT_TRUE(ReadPicture(kind.GetAttrAsString("texture", ""), picture));
        EXPECT_GE(LeastAlpha(picture, PieceOf(kind, "Glass")), k_opaque) << "the glass";
        // The half of each border next to the glass.
        const Piece top = PieceOf(kind, "Borders/Top");
        const Piece bottom = PieceOf(kind, "Borders/Bottom");
        const Piece left = PieceOf(kind, "Borders/Left");
        const Piece right = PieceOf(kind, "Borders/Right");
        // The inner side differs per border: the lower half of the top one, the upper half of the
        // bottom one, and likewise for left and right. With odd sizes the middle line belongs to
        // the inner half only at the top and left: a top border at y = 10 with height 5 is checked
        // on rows 12 to 14, a bottom one at y = 40 on rows 40 and 41.
        const struct {
            const char* border;
            Piece inner;
        } borders[] = {
            { "top", { top.x, top.y + top.h / 2, top.w, top.h - top.h / 2 } },
            { "bottom", { bottom.x, bottom.y, bottom.w, bottom.h / 2 } },
            { "left", { left.x + left.w / 2, left.y, left.w - left.w / 2, left.h } },
            { "right", { right.x, right.y, right.w / 2, right.h } },
        };
        for (const auto& b : borders)
            EXPECT_GE(LeastAlpha(picture, b.inner), k_opaque) << b.border;
    }
}

} // namespace
} // namespace quarn::test
