#include "memory_read_data.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

class GuiParsers : public ::testing::Test {
protected:
    static CXmlNode Node(const std::string& xml)
    {
        CXmlFile file(read_data_handle(new MemoryReadData(xml)), "settings/controls.xml");
        return file.SelectFirstNode("K");
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
};

TEST_F(GuiParsers, PanelPiecesTakeTheirRectanglesSizeAndFlips)
{
    GuiPanelDesc d;
    parsers::ParseGuiPanelDesc(Node(R"(<K texture="panel">
        <Glass tex_rect="32 32 192 192" margins="1 2 -3 -4" tiled="1"/>
        <Borders><Top tex_rect="32 0 32 8" h_flip="1" v_flip="1"/><Left tex_rect="0 32 8 32" width="0"/>
            <Right tex_rect="1 2 3"/></Borders>
        <Corners><BottomRight tex_rect="224 224 32 32" offset="-2 3" width="20" v_flip="1"/></Corners>
        <Sound open="click"/></K>)"),
        d);
    EXPECT_EQ(d.texture, "panel");
    EXPECT_FALSE(d.texture_handle);
    EXPECT_FLOAT_EQ(d.glass_rect.right, 224.0f);
    EXPECT_FLOAT_EQ(d.glass_margins.bottom, -4.0f);
    EXPECT_TRUE(d.glass_tiled);
    EXPECT_EQ(d.top.flip, 3);
    EXPECT_FLOAT_EQ(d.top.width, 32.0f);
    EXPECT_FLOAT_EQ(d.top.height, 8.0f);
    // "width" 0 switches a strip off even with a rectangle.
    EXPECT_FLOAT_EQ(d.left.width, 0.0f);
    // Fewer than four numbers: the zero rectangle, so no piece.
    EXPECT_FLOAT_EQ(d.right.width, 0.0f);
    EXPECT_EQ(d.bottom_right.flip, 2);
    EXPECT_FLOAT_EQ(d.bottom_right.width, 20.0f);
    EXPECT_FLOAT_EQ(d.bottom_right.height, 32.0f);
    EXPECT_FLOAT_EQ(d.bottom_right.offset.x, -2.0f);
    EXPECT_FLOAT_EQ(d.top_left.width, 0.0f);
    EXPECT_EQ(d.open_sound, "click");
}

TEST_F(GuiParsers, ButtonModes)
{
    const struct {
        const char* text;
        ButtonMode mode;
        bool known;
    } cases[] = { { "", button_click, true }, { "CLICK", button_click, true }, { "LOCK", button_lock, true },
        { "RADIO", button_radio, true }, { "lock", button_click, false }, { "TOGGLE", button_click, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ButtonMode mode = button_radio;
        EXPECT_EQ(parsers::ParseButtonMode(c.text, mode), c.known);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(GuiParsers, AGlyphNeedsItsSpriteAndItsNormalSprite)
{
    const struct {
        const char* xml;
        bool complete;
        const char* test;
    } cases[] = {
        { R"(<K kind="ok"><Sprite normal="n"/></K>)", true, "" },
        { R"(<K kind="no_sprite"/>)", false, "(sprite_node.IsValid())" },
        { R"(<K kind="no_normal"><Sprite hover="h"/></K>)", false, "(!desc.normal_sprite.empty())" },
        { R"(<K id="ID_INLINE"><Sprite/></K>)", false, "kind 'ID_INLINE' in 'settings/controls.xml'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        log.Clear();
        GuiGlyphDesc d;
        EXPECT_EQ(parsers::ParseGuiGlyphDesc(Node(c.xml), d), c.complete);
        EXPECT_EQ(log.entries().size(), c.complete ? 0u : 1u);
        if (!c.complete) {
            EXPECT_TRUE(log.Contains(c.test, 2));
        }
    }
    GuiGlyphDesc d;
    d.hover_sound = "kept";
    ASSERT_TRUE(parsers::ParseGuiGlyphDesc(Node(R"(<K width="5" height="6" mode="LOCK" mouse_transparency="9">
        <Sprite normal="n" hover="h" pressed="p" disabled="d" focus="f"/></K>)"),
        d));
    EXPECT_EQ(d.mode, button_lock);
    EXPECT_EQ(d.hover_sound, "kept"); // no Sound element: unchanged
    EXPECT_EQ(d.focus_sprite, "f");
    EXPECT_EQ(d.mouse_transparency, 9);
    EXPECT_FLOAT_EQ(d.height, 6.0f);
}

TEST_F(GuiParsers, AButtonTakesWhatItLacksFromItsGlyph)
{
    const struct {
        const char* xml;
        ButtonMode mode;
        float width;
        const char* hover_sound;
    } cases[] = {
        { R"(<K><Glyph mode="RADIO" width="40" height="20"><Sprite normal="n"/><Sound hover="gh"/></Glyph></K>)",
            button_radio, 40, "gh" },
        { R"(<K mode="" width="7"><Glyph mode="RADIO" width="40"><Sprite normal="n"/></Glyph>
            <Sound hover="bh"/></K>)",
            button_click, 7, "bh" },
        { R"(<K mode="LOCK"/>)", button_lock, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        GuiButtonDesc d;
        EXPECT_TRUE(parsers::ParseGuiButtonDesc(Node(c.xml), d));
        EXPECT_EQ(d.mode, c.mode);
        EXPECT_FLOAT_EQ(d.width, c.width);
        EXPECT_EQ(d.hover_sound, c.hover_sound);
    }
    // A glyph without its sprite makes the button kind unusable.
    GuiButtonDesc broken;
    EXPECT_FALSE(parsers::ParseGuiButtonDesc(Node(R"(<K kind="b"><Glyph/></K>)"), broken));
}

TEST_F(GuiParsers, CaptionColoursAreSwappedAndDefaulted)
{
    GuiButtonDesc d;
    ASSERT_TRUE(parsers::ParseGuiButtonDesc(Node(R"(<K color_ani_steps="0">
        <Caption string="play" style="big" angle="5" offset="3 4">
            <Color hover="FF112233" pressed="0x80AABBCC" disabled="0"/></Caption>
        <Caption2 string="two"/></K>)"),
        d));
    EXPECT_TRUE(d.has_caption);
    EXPECT_EQ(d.caption.string, "play");
    EXPECT_FLOAT_EQ(d.caption_offset.y, 4.0f);
    EXPECT_EQ(d.caption_hover_color, 0xFF332211u);
    EXPECT_EQ(d.caption_pressed_color, 0x80CCBBAAu);
    EXPECT_EQ(d.caption_disabled_color, 0xFF808080u);
    EXPECT_TRUE(d.has_caption2);
    EXPECT_EQ(d.caption2_hover_color, 0u);
    EXPECT_EQ(d.caption2_disabled_color, 0xFF808080u);
    EXPECT_EQ(d.color_ani_steps, 0);
    EXPECT_FALSE(d.has_panel);
    EXPECT_FALSE(d.has_glyph);
}

TEST_F(GuiParsers, TrackBarArrowsFollowItsAxis)
{
    const struct {
        const char* xml;
        bool arrows;
        const char* first_sprite;
    } cases[] = {
        { R"(<K><LeftGlyph><Sprite normal="l"/></LeftGlyph><RightGlyph><Sprite normal="r"/></RightGlyph></K>)",
            true, "l" },
        { R"(<K vertical="1"><LeftGlyph><Sprite normal="l"/></LeftGlyph><RightGlyph><Sprite normal="r"/></RightGlyph></K>)",
            false, "" },
        { R"(<K><LeftGlyph offset="1 2"><Sprite normal="l"/></LeftGlyph></K>)", false, "l" },
        { R"(<K vertical="1"><TopGlyph><Sprite normal="t"/></TopGlyph><BottomGlyph><Sprite normal="b"/></BottomGlyph></K>)",
            true, "t" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        GuiTrackBarDesc d;
        EXPECT_TRUE(parsers::ParseGuiTrackBarDesc(Node(c.xml), d));
        EXPECT_EQ(d.has_arrows, c.arrows);
        EXPECT_EQ(d.arrows[0].glyph.normal_sprite, c.first_sprite);
    }
    GuiTrackBarDesc d;
    ASSERT_TRUE(parsers::ParseGuiTrackBarDesc(Node(R"(<K width="100">
        <Back sprite="s" fill_sprite="f" margin="4 6" offset="0 2" tiled="1"/>
        <ThumbGlyph margin="3" offset="1 1"><Sprite normal="t"/></ThumbGlyph></K>)"),
        d));
    EXPECT_TRUE(d.has_back);
    EXPECT_FLOAT_EQ(d.back.margin[1], 6.0f);
    EXPECT_TRUE(d.back.tiled);
    EXPECT_TRUE(d.has_thumb);
    // One number is not a pair: (0, 0).
    EXPECT_FLOAT_EQ(d.thumb_margin[0], 0.0f);
    GuiTrackBarDesc broken;
    EXPECT_FALSE(parsers::ParseGuiTrackBarDesc(Node(R"(<K><ThumbGlyph/></K>)"), broken));
}

TEST_F(GuiParsers, ProgressBarTypesCrestAndStages)
{
    const struct {
        const char* name;
        ProgressType type;
    } types[] = { { "LINEAR", progress_linear }, { "linear", progress_linear }, { "", progress_linear },
        { "DISCRETE_SINGLE", progress_discrete_single }, { "DISCRETE_MULTIPLE", progress_discrete_multiple },
        { "MULTI_IMAGE", progress_multi_image }, { "multi_image", progress_linear } };
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(parsers::GetProgressTypeByName(t.name), t.type);
    }
    GuiProgressBarDesc d;
    d.discretes.resize(3);
    d.crest_sizes[1] = { 1, 1 };
    parsers::ParseGuiProgressBarDesc(Node(R"(<K type="MULTI_IMAGE" vertical="1" fill_speed="2.5">
        <Discretes><Discrete sprite="a" width="4" offset="1 1"/><Discrete sprite="b"/></Discretes>
        <Crest sprite="" emitter="sparks" width="8"><Sizes><Stage percent="50" width="1"/>
            <Stage percent="50" width="2"/><Stage percent="90" width="3"/></Sizes></Crest>
        <Colors><Stage percent="10" color="FF0000FF"/><Stage percent="10" color="FFFFFFFF"/></Colors></K>)"),
        d);
    EXPECT_EQ(d.type, progress_multi_image);
    ASSERT_EQ(d.discretes.size(), 2u);
    EXPECT_EQ(d.discretes[1].sprite, "b");
    EXPECT_TRUE(d.has_crest);
    EXPECT_TRUE(d.crest_is_emitter);
    EXPECT_EQ(d.crest, "sparks");
    ASSERT_EQ(d.crest_sizes.size(), 2u);
    EXPECT_FLOAT_EQ(d.crest_sizes.at(50).width, 1.0f);
    EXPECT_TRUE(d.has_colors);
    EXPECT_EQ(d.colors.at(10), 0xFFFF0000u);

    // A copy owns its lists.
    GuiProgressBarDesc copy = d;
    copy.discretes[0].sprite = "changed";
    EXPECT_EQ(d.discretes[0].sprite, "a");
}

TEST_F(GuiParsers, ACheckBoxNeedsItsBoxAndItsCheck)
{
    const struct {
        const char* xml;
        bool complete;
        const char* test;
    } cases[] = {
        { R"(<K><Box sprite="b"/><Check sprite="c"/></K>)", true, "" },
        { R"(<K><Check sprite="c"/></K>)", false, "box_node.IsValid()" },
        { R"(<K><Box sprite="b"/></K>)", false, "check_node.IsValid()" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        log.Clear();
        GuiCheckBoxDesc d;
        d.hover_sound = "stale";
        EXPECT_EQ(parsers::ParseGuiCheckBoxDesc(Node(c.xml), d), c.complete);
        if (c.complete) {
            EXPECT_EQ(d.hover_sound, ""); // always written
        } else {
            EXPECT_TRUE(log.Contains(c.test, 2));
        }
    }
}

TEST_F(GuiParsers, IndicatorStatesByIndex)
{
    GuiIndicatorDesc d;
    parsers::ParseGuiIndicatorDesc(Node(R"(<K kind="ind">
        <State index="3" offset="1 2" visible_when_zero="0">
            <Icon sprite="i" width="5"/><Text string="s" wind_speed="2"/><ProgressBar kind="bar"/></State>
        <State index="3"><Icon sprite="j"/></State>
        <State index="-1"/><State index="100000"/></K>)"),
        d);
    ASSERT_EQ(d.states.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(d.states[static_cast<std::size_t>(i)].defined);
        EXPECT_TRUE(d.states[static_cast<std::size_t>(i)].visible_when_zero);
    }
    const GuiIndicatorStateDesc& s = d.states[3];
    EXPECT_TRUE(s.defined);
    // The later State with the same index wins its offset, visibility and flags.
    EXPECT_FLOAT_EQ(s.offset.x, 0.0f);
    EXPECT_TRUE(s.visible_when_zero);
    EXPECT_EQ(s.icon_sprite, "j");
    EXPECT_FALSE(s.has_text);
    EXPECT_EQ(s.text.string, "s"); // kept, marked absent
    EXPECT_FALSE(s.has_progress_bar);
    EXPECT_EQ(s.progress_bar_kind, "bar");
    EXPECT_TRUE(log.Contains("state index -1 is out of 0..255; skipped.", 2));
    EXPECT_TRUE(log.Contains("state index 100000 is out of 0..255; skipped.", 2));

    GuiIndicatorDesc unindexed;
    parsers::ParseGuiIndicatorDesc(Node(R"(<K><State><Text string="t"/></State></K>)"), unindexed);
    ASSERT_EQ(unindexed.states.size(), 1u);
    EXPECT_TRUE(unindexed.states[0].has_text);
}

} // namespace
} // namespace quarn::test
