#include "controls_rig.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/objects/sprite.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

GuiGlyphDesc Kind(ButtonMode mode)
{
    GuiGlyphDesc desc;
    desc.mode = mode;
    desc.normal_sprite = "normal";
    desc.hover_sprite = "hover";
    desc.pressed_sprite = "pressed";
    desc.hover_sound = "hover_sound";
    desc.pressed_sound = "press_sound";
    return desc;
}

// Runs the steps on the glyph: "over" and "off" move the pointer onto and off it,
// the others call the input hook of that name.
void Steps(ControlsRig& rig, Driven<CGuiGlyph>& glyph, const std::string& steps)
{
    std::istringstream words(steps);
    for (std::string step; words >> step;) {
        if (step == "over")
            rig.PointAt(10, 10);
        else if (step == "off")
            rig.PointAt(500, 500);
        else if (step == "enter")
            glyph.DoEnterMouse();
        else if (step == "leave")
            glyph.DoLeaveMouse();
        else if (step == "press")
            glyph.DoPressMainButton();
        else if (step == "release")
            glyph.DoReleaseMainButton();
        else if (step == "loselock")
            glyph.DoLoseLock();
        else if (step == "code_press")
            glyph.Press(true, false);
        else if (step == "code_release")
            glyph.Press(false, false);
        else if (step == "quiet_press")
            glyph.Press(true, true);
        else
            FAIL() << "unknown step " << step;
    }
}

TEST(GuiBaseButton, StatesAndCallsOfEachMode)
{
    const struct {
        const char* name;
        ButtonMode mode;
        const char* steps;
        std::vector<std::string> calls;
        ButtonState state;
        bool locked;
        std::vector<std::string> samples;
    } cases[] = {
        { "a click: enter, press, release over it, leave, lose the lock", button_click,
            "over enter press release off leave loselock",
            { "Enter B", "Down B", "Up B", "Click B", "Leave B" }, button_normal, false,
            { "hover_sound", "press_sound" } },
        { "dragged off before lifting: no click", button_click, "over enter press off release",
            { "Enter B", "Down B", "Up B" }, button_normal, false, { "hover_sound", "press_sound" } },
        { "a pressed click button pressed again only reports the press", button_click,
            "over quiet_press press", { "Down B", "Down B" }, button_pressed, false, {} },
        { "lock: the first tap locks and stays down", button_lock,
            "over enter press release off leave loselock",
            { "Enter B", "Down B", "Up B", "Click B", "Lock B", "Leave B" }, button_pressed, true,
            { "hover_sound", "press_sound" } },
        { "lock: the second tap unlocks and shows hover", button_lock,
            "over enter press release press release",
            { "Enter B", "Down B", "Up B", "Click B", "Lock B", "Down B", "Up B", "Click B", "Unlock B" },
            button_hover, false, { "hover_sound", "press_sound", "press_sound" } },
        { "lock: released outside, the look it had before", button_lock, "over enter press off release",
            { "Enter B", "Down B", "Up B" }, button_hover, false, { "hover_sound", "press_sound" } },
        { "radio: a click selects", button_radio, "over enter press release",
            { "Enter B", "Down B", "Up B", "Click B", "Lock B" }, button_pressed, true,
            { "hover_sound", "press_sound" } },
        { "radio: clicked while selected, only the click", button_radio,
            "over enter press release press release",
            { "Enter B", "Down B", "Up B", "Click B", "Lock B", "Down B", "Up B", "Click B" }, button_pressed,
            true, { "hover_sound", "press_sound" } },
        { "radio: released outside, the look it had before", button_radio, "over enter press off release",
            { "Enter B", "Down B", "Up B" }, button_hover, false, { "hover_sound", "press_sound" } },
        { "code: a quiet press notifies without a sound", button_lock, "off quiet_press",
            { "Down B", "Lock B" }, button_pressed, true, {} },
        { "code: a release off the button shows normal and unlocks", button_radio,
            "off code_press code_release", { "Down B", "Lock B", "Up B", "Unlock B" }, button_normal, false,
            { "press_sound" } },
        { "code: a release over the button clicks", button_click, "over code_press code_release",
            { "Down B", "Up B", "Click B" }, button_hover, false, { "press_sound" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsRig rig;
        const GuiGlyphDesc kind = Kind(c.mode);
        Driven<CGuiGlyph> glyph(&kind, 0.0f, 0.0f, &rig.heard, 0.0f, 0.0f);
        glyph.SetId("B");
        Steps(rig, glyph, c.steps);
        EXPECT_EQ(rig.heard.calls, c.calls);
        EXPECT_EQ(glyph.GetBtnState(), c.state);
        EXPECT_EQ(glyph.IsLocked(), c.locked);
        EXPECT_EQ(rig.media.samples, c.samples);
    }
}

TEST(GuiBaseButton, AnUnknownModeIgnoresTheMainButton)
{
    ControlsRig rig;
    GuiGlyphDesc kind = Kind(static_cast<ButtonMode>(1));
    Driven<CGuiGlyph> glyph(&kind, 0.0f, 0.0f, &rig.heard, 0.0f, 0.0f);
    glyph.SetId("B");
    Steps(rig, glyph, "over press release");
    EXPECT_TRUE(rig.heard.calls.empty());
    EXPECT_EQ(glyph.GetBtnState(), button_normal);
}

TEST(GuiBaseButton, DisablingShowsTheDisabledLookAndEnablingTheHoverOrNormalOne)
{
    ControlsRig rig;
    const GuiGlyphDesc kind = Kind(button_lock);
    Driven<CGuiGlyph> glyph(&kind, 0.0f, 0.0f, &rig.heard, 0.0f, 0.0f);
    rig.PointAt(10, 10);
    glyph.Press(true, true);
    glyph.Disable();
    EXPECT_EQ(glyph.GetBtnState(), button_disabled);
    glyph.Enable();
    EXPECT_EQ(glyph.GetBtnState(), button_hover) << "a locked button shows hover once enabled";
    rig.PointAt(500, 500);
    glyph.Disable();
    glyph.Enable();
    EXPECT_EQ(glyph.GetBtnState(), button_normal);
}

// Writes down what it hears and runs a hook on a click.
class ClickHook : public Heard {
public:
    std::function<void()> on_click;
    void OnControlClick(CGuiControl* control) override
    {
        Heard::OnControlClick(control);
        if (on_click)
            on_click();
    }
};

// A button on a panel of a scene, and a modal dialog of the scene away from
// it that opens while the player is at the button. Whatever the pointer did
// just before, the button shows no highlight while the dialog holds the input,
// nor after it closes with the pointer elsewhere; the pointer back over it
// lights it again.
TEST(GuiBaseButton, AModalDialogTakingTheInputLeavesNoHighlight)
{
    enum Act { over, press, release, open, close, away };
    // Not looked at: the frame of the release itself.
    constexpr ButtonState any = static_cast<ButtonState>(-9);
    const struct {
        const char* name;
        std::vector<Act> acts;
        bool opens_on_click; // the click's receiver opens the dialog in the same frame
        std::vector<ButtonState> looks; // after each act's frame
        int clicks;
    } cases[] = {
        { "clicked, the dialog opens a frame later", { over, press, release, open, away, close, over }, false,
            { button_hover, button_pressed, any, button_normal, button_normal, button_normal, button_hover },
            1 },
        { "the click itself opens the dialog", { over, press, release, away, close, over }, true,
            { button_hover, button_pressed, button_normal, button_normal, button_normal, button_hover }, 1 },
        { "held down as the dialog opens and let go under it", { over, press, open, release, away, close },
            false,
            { button_hover, button_pressed, button_normal, button_normal, button_normal, button_normal }, 0 },
        { "only hovered as the dialog opens", { over, open, away, close }, false,
            { button_hover, button_normal, button_normal, button_normal }, 0 },
        { "the dialog closes with the pointer still on the button", { over, press, release, open, close },
            false, { button_hover, button_pressed, any, button_normal, button_hover }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsRig rig;
        ClickHook receiver;
        const GuiGlyphDesc kind = Kind(button_click);
        auto scene
            = std::make_shared<TestContainer>(rig.journal, "scene", keyboard_none, mouse_input_pointer);
        scene->SetSize(1000, 1000);
        auto panel = std::make_shared<TestContainer>(rig.journal, "panel");
        scene->AttachWidget(panel);
        auto dialog = std::make_shared<TestContainer>(
            rig.journal, "dialog", keyboard_none, mouse_input_pointer, view_closed);
        dialog->SetOrder(5);
        dialog->SetPos(500, 500);
        dialog->SetSize(200, 200);
        dialog->SetModal(true);
        scene->AttachWidget(dialog);
        if (c.opens_on_click)
            receiver.on_click = [&dialog] { dialog->Open(); };
        const auto button = std::make_shared<CGuiGlyph>(&kind, 10.0f, 10.0f, &receiver, 100.0f, 50.0f);
        button->SetId("B");
        panel->AttachWidget(button);
        ASSERT_EQ(c.acts.size(), c.looks.size());
        for (std::size_t i = 0; i < c.acts.size(); ++i) {
            SCOPED_TRACE(i);
            switch (c.acts[i]) {
            case over:
                rig.mouse.MoveTo(50, 30);
                break;
            case press:
                rig.mouse.Press();
                break;
            case release:
                rig.mouse.Release();
                break;
            case open:
                dialog->Open();
                break;
            case close:
                dialog->Close();
                break;
            case away:
                rig.mouse.MoveTo(600, 600);
                break;
            }
            scene->ProcessInput(1.0f / 60.0f);
            rig.Next();
            if (c.looks[i] != any) {
                EXPECT_EQ(button->GetBtnState(), c.looks[i]);
            }
        }
        EXPECT_EQ(std::count(receiver.calls.begin(), receiver.calls.end(), "Click B"), c.clicks);
    }
}

// A modal dialog whose button the player clicks is closed by its owner after
// the click's frame, the pointer still on the button, and opens again
// elsewhere: the button comes back in its plain look.
TEST(GuiBaseButton, ADialogClosedAfterItsButtonsClickComesBackWithoutTheHighlight)
{
    ControlsRig rig;
    const GuiGlyphDesc kind = Kind(button_click);
    auto scene = std::make_shared<TestContainer>(rig.journal, "scene", keyboard_none, mouse_input_pointer);
    scene->SetSize(1000, 1000);
    auto dialog = std::make_shared<TestContainer>(rig.journal, "dialog", keyboard_none, mouse_input_pointer);
    dialog->SetModal(true);
    scene->AttachWidget(dialog);
    const auto button = std::make_shared<CGuiGlyph>(&kind, 10.0f, 10.0f, &rig.heard, 100.0f, 50.0f);
    button->SetId("C");
    dialog->AttachWidget(button);
    const auto frame = [&] {
        scene->ProcessInput(1.0f / 60.0f);
        rig.Next();
    };
    rig.mouse.MoveTo(50, 30);
    frame();
    rig.mouse.Press();
    frame();
    rig.mouse.Release();
    frame();
    dialog->Close(); // the owner read the click in that frame's update
    frame();
    dialog->MoveTo(400, 400);
    dialog->Open();
    EXPECT_EQ(button->GetBtnState(), button_normal);
    frame();
    EXPECT_EQ(button->GetBtnState(), button_normal);
    EXPECT_EQ(std::count(rig.heard.calls.begin(), rig.heard.calls.end(), "Click C"), 1);
}

TEST(GuiGlyph, OneSpritePerStateAndAGreyCopyOfTheNormalOneWhenDisabled)
{
    ControlsRig rig;
    GuiGlyphDesc kind;
    kind.normal_sprite = "normal";
    CGuiGlyph glyph(&kind, 5.0f, 6.0f, nullptr, 0.0f, 0.0f);
    const std::shared_ptr<CSprite> normal = glyph.GetSprite();
    ASSERT_TRUE(normal);
    glyph.SetBtnState(button_hover);
    EXPECT_EQ(glyph.GetSprite(), normal) << "no hover sprite: the normal one";
    glyph.SetBtnState(button_pressed);
    EXPECT_EQ(glyph.GetSprite(), normal);
    glyph.SetBtnState(button_disabled);
    ASSERT_TRUE(glyph.GetSprite());
    EXPECT_NE(glyph.GetSprite(), normal) << "a copy made for the disabled look";
    EXPECT_EQ(glyph.GetSprite()->GetX(), 5.0f);
    EXPECT_EQ(glyph.GetColor(static_cast<ButtonState>(7)), 0xFFFFFFFFu);

    const std::shared_ptr<CGuiGlyph> copy = glyph.Clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetSprite(), glyph.GetSprite()) << "the clone draws its own sprites";
    copy->MoveTo(50.0f, 60.0f);
    EXPECT_EQ(glyph.GetSprite()->GetX(), 5.0f);
}

TEST(GuiGlyph, WithoutAKindItIsLoggedDrawsNothingAndIsNeverHit)
{
    ControlsRig rig;
    CGuiGlyph glyph(nullptr, 0.0f, 0.0f, nullptr, 0.0f, 0.0f);
    EXPECT_TRUE(rig.log.Contains("Button '': kind not set. Control ignored."));
    EXPECT_FALSE(glyph.GetSprite());
    EXPECT_FALSE(glyph.Contains(1.0f, 1.0f));
}

} // namespace
} // namespace quarn::test
