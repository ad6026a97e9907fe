/*
 * Checks a single button: its caption colour in each state, the fade between colours, captions
 * described in XML, copying and hit testing. Most buttons are built from a GuiButtonDesc made by
 * Kind, and one from XML with the cache slot emptied. A state change picks the new caption colour,
 * which is shown at once or reached over several Update calls, depending on the number of fade
 * steps.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

constexpr std::uint32_t k_white = 0xFFFFFFFFu;
constexpr std::uint32_t k_black = 0xFF000000u;
constexpr std::uint32_t k_grey = 0xFF808080u;

// A caption whose hover colour is black; the given number of fade frames.
GuiButtonDesc Kind(int steps)
{
    GuiButtonDesc desc;
    desc.width = 100;
    desc.height = 40;
    desc.has_caption = true;
    desc.caption.string = "caption";
    // Only the hover colour is set here. The pressed state then falls back to the white style from
    // SetUp, and the disabled one comes out grey.
    desc.caption_hover_color = k_black;
    desc.color_ani_steps = steps;
    return desc;
}

class Button : public ::testing::Test {
protected:
    void SetUp() override
    {
        LabelStyle white;
        white.color = k_white;
        rig.locale.styles[""] = white;
        rig.locale.AddString("caption", "Go");
    }
    ControlsRig rig;
};

TEST_F(Button, CaptionColoursPerStateFadeOverTheKindsFrames)
{
    // The button is given a pointer to the desc, so the desc is declared first and outlives it.
    const GuiButtonDesc desc = Kind(4);
    CGuiButton button(&desc, 0, 0, "", nullptr);
    EXPECT_EQ(button.GetCaptionColor(button_pressed), k_white) << "no pressed colour: the style's";
    EXPECT_EQ(button.GetCaptionColor(button_disabled), k_grey);
    button.SetBtnState(button_hover);
    EXPECT_EQ(button.GetCaption()->GetColor(), k_white) << "the fade starts at the old colour";
    const std::uint32_t halfway = CGuiButton::GetTransitColor(k_white, k_black, 2, 4);
    // The step argument goes down, 3 then 2 of 4, and the third frame is already plain black, with
    // no blend at 1 of 4. The fourth shows that further updates leave the colour alone.
    const std::uint32_t fade[]
        = { CGuiButton::GetTransitColor(k_white, k_black, 3, 4), halfway, k_black, k_black };
    for (const std::uint32_t expected : fade) {
        button.Update(0.0f);
        EXPECT_EQ(button.GetCaption()->GetColor(), expected);
    }
    // Half of 255 is 127.5, cut down to 127, which is 0x7F.
    EXPECT_EQ(halfway & 0xFFu, 0x7Fu);
}

TEST_F(Button, WithoutFadeStepsAStateRecoloursAtOnce)
{
    const GuiButtonDesc desc = Kind(0);
    CGuiButton button(&desc, 0, 0, "", nullptr);
    // No Update follows: with zero steps the label must have its new colour when the call returns.
    button.SetBtnState(button_hover);
    EXPECT_EQ(button.GetCaption()->GetColor(), k_black);
    button.Disable();
    EXPECT_EQ(button.GetCaption()->GetColor(), k_grey);
    const auto copy = std::dynamic_pointer_cast<CGuiButton>(button.Clone());
    ASSERT_TRUE(copy);
    for (const ButtonState s : { button_normal, button_hover, button_pressed, button_disabled })
        EXPECT_EQ(copy->GetCaptionColor(s), button.GetCaptionColor(s));
    // The copy has a label of its own, so recolouring one button cannot change the other's
    // caption.
    EXPECT_NE(copy->GetCaption(), button.GetCaption());
}

TEST_F(Button, ItsOwnCaptionElementOverridesOnlyWhatItNames)
{
    rig.locale.AddString("other", "Stop");
    // With no cache in the slot, the button has only its own XML to take the caption from.
    ScopedSlot<engine::rm::layer, IGuiCache> no_cache { engine::rm::gui_cache, nullptr };
    CGuiButton button(
        Xml("<Control type='BUTTON' id='B' width='100' height='40'>"
            "<Caption string='caption' offset='10 5'><Color hover='FF00FF00'/></Caption></Control>",
            "Control"),
        nullptr);
    ASSERT_TRUE(button.GetCaption());
    // The button has no left, so the label's x is just the offset's 10.
    EXPECT_EQ(button.GetCaption()->GetX(), 10.0f);
    EXPECT_EQ(button.GetCaptionColor(button_hover), 0xFF00FF00u);
}

TEST_F(Button, WithoutGlyphTheWholeRectangleIsHitWithOneOnlyTheGlyph)
{
    GuiButtonDesc plain = Kind(0);
    CGuiButton rectangle(&plain, 0, 0, "", nullptr);
    EXPECT_TRUE(rectangle.Contains(99.0f, 39.0f));
    GuiButtonDesc with_glyph = Kind(0);
    with_glyph.has_glyph = true;
    with_glyph.glyph.normal_sprite = "icon";
    // The glyph starts at x 50, so 10 lies left of it, while 120 lies on it although the rectangle
    // ends at 100.
    with_glyph.glyph_offset = { 50, 0 };
    CGuiButton icon(&with_glyph, 0, 0, "", nullptr);
    EXPECT_FALSE(icon.Contains(10.0f, 10.0f)) << "inside the rectangle, beside the glyph";
    EXPECT_TRUE(icon.Contains(120.0f, 10.0f)) << "outside the rectangle, on the glyph";
}

} // namespace
} // namespace quarn::test
