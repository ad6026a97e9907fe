/*
 * Checks the GUI controls against a fully started engine. One test makes a control of each listed
 * type from a small XML node and compares it with its clone; the others work on the demonstration
 * dialog, either drawing it by hand and reading pixels back, or sending SDL events through Frame
 * so that they take the window's path to the controls. The positions are client pixels with y
 * counted down from the top, and they follow the layout in demo_dialog.xml, so moving a control
 * there means changing the numbers here. The engine is created before any control and destroyed
 * after the fixture's dialog.
 */
#include "dialog_scene.h"
#include "engine_rig.h"
#include "keep_gl_driver.h"
#include "memory_read_data.h"
#include "quarn/gui/controls.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/gui/gui_video.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/window.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "sdl_events.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

using Controls = EngineTest;

// The XML is read from memory, so the pak needs no file of that name. The node is returned and
// used after the local CXmlFile is gone, so it has to stay valid without it.
CXmlNode Node(const std::string& text)
{
    CXmlFile file(read_data_handle(new MemoryReadData(text)), "controls_test.xml");
    return file.SelectFirstNode("Control");
}

// Each instance is a plain function, which lets the table below hold its address. A null control
// gives false, and a class derived from T gives true.
template <class T> bool Is(const CGuiControl* control)
{
    return dynamic_cast<const T*>(control) != nullptr;
}

// Every engine type name makes its control from a minimal node, without a
// message, and (but for the button group) clones into a control that moves on
// its own.
TEST_F(Controls, EachTypeNameMakesItsControlAndAnIndependentClone)
{
    engine::ini e = GameIni();
    engine::Create(e);
    // The INDICATOR node refers to this value by name, so it is made before the loop reaches that
    // case.
    engine::values->Create("demo_coins", core::param(0));
    const struct {
        const char* node;
        std::function<bool(const CGuiControl*)> is;
    } cases[] = {
        { "<Control type='PANEL' id='X' kind='0' width='100' height='100'/>", &Is<CGuiPanel> },
        { "<Control type='IMAGE' id='X' sprite='icon_star'/>", &Is<CGuiImage> },
        { "<Control type='VIDEO' id='X' video='clip.m4v'/>", &Is<CGuiVideo> },
        { "<Control type='EMITTER' id='X' emitter='sparkle'/>", &Is<CGuiEmitter> },
        { "<Control type='LABEL' id='X' string='ok'/>", &Is<CGuiLabel> },
        { "<Control type='WINDER' id='X' string='demo_percent'/>", &Is<CGuiWinder> },
        { "<Control type='GLYPH' id='X' kind='0'/>", &Is<CGuiGlyph> },
        { "<Control type='BUTTON' id='X' kind='ok'/>", &Is<CGuiButton> },
        { "<Control type='TRACKBAR' id='X' kind='0'/>", &Is<CGuiTrackBar> },
        { "<Control type='PROGRESSBAR' id='X' kind='0'/>", &Is<CGuiProgressBar> },
        { "<Control type='EDIT' id='X'/>", &Is<CGuiTextEdit> },
        { "<Control type='CHECKBOX' id='X' kind='0'/>", &Is<CGuiCheckBox> },
        { "<Control type='PAGECONTROL' id='X'><Page id='p'/></Control>", &Is<CGuiPageControl> },
        { "<Control type='INDICATOR' id='X' kind='0' value='demo_coins'/>", &Is<CGuiIndicator> },
        { "<Control type='BUTTONGROUP' id='X' button_kind='radio'><Item caption='ok'/></Control>",
            &Is<CGuiButtonGroup> },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // The count is taken anew for each case, so messages from one type are not blamed on the
        // next.
        const unsigned errors = Problems();
        const std::shared_ptr<CGuiControl> control(engine::controls->Create(Node(c.node), nullptr));
        // A null control ends the whole test here, since the lines below would dereference it; the
        // EXPECT checks let the remaining cases run.
        ASSERT_TRUE(control);
        EXPECT_TRUE(c.is(control.get()));
        EXPECT_EQ(control->GetId(), "X");
        control->Update(0.1f);
        EXPECT_EQ(Problems(), errors);

        const std::shared_ptr<AWidget> clone = control->Clone();
        ASSERT_TRUE(clone);
        // Clone hands back an AWidget, so it is cast down first. If that cast fails, Is receives
        // null and the check fails without a crash.
        EXPECT_TRUE(c.is(dynamic_cast<CGuiControl*>(clone.get())));
        // Taken before the clone moves, to be compared with the rectangle afterwards. Both
        // controls are updated in between, so a part shared by the two that only follows its owner
        // during Update would show up as well.
        const core::rect2<float> before = control->DesignModeGetRect();
        clone->MoveTo(300.0f, 200.0f);
        clone->Update(0.1f);
        control->Update(0.1f);
        const core::rect2<float> after = control->DesignModeGetRect();
        // The nodes give no position, so the source is expected at 0 while its clone stands at
        // 300.
        EXPECT_EQ(control->GetLeft(), 0.0f);
        EXPECT_EQ(after.left, before.left) << "moving the clone leaves the source's parts";
        EXPECT_EQ(after.top, before.top);
    }
}

// The shipped demonstration dialog, which holds every kind, drawn headless.
class EveryKind : public EngineTest {
protected:
    // The base runs first to record the working folder. The value demo_coins is made before the
    // dialog that shows it, and the problem count is read before the dialog loads, so that loading
    // messages can be told apart from those of the engine's start.
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::ini e = GameIni();
        engine::Create(e);
        engine::values->Create("demo_coins", core::param(0));
        start_problems = Problems();
        CXmlFile file("settings/scenes/demo/demo_dialog.xml", CXmlFile::file_name);
        dialog = std::make_shared<CGuiDialogEx>(file.SelectFirstNode("Dialog"), nullptr, view_open);
        height = kernel::window->GetClientHeight(window_state_current);
    }
    // The dialog is let go while the engine still runs, because the base destroys the services its
    // widgets were made with.
    void TearDown() override
    {
        dialog.reset();
        EngineTest::TearDown();
    }
    // Draws one picture without the loop or a scene. The clear comes before the render, so pixels
    // read afterwards hold nothing from an earlier Draw.
    void Draw()
    {
        dialog->Update(1.0f);
        IGraphics* graphics = kernel::graphics.get();
        graphics->BeginScene({});
        graphics->Clear(0xFF000000u, 3);
        dialog->Render();
        graphics->EndScene();
    }
    struct Rgb {
        int r, g, b;
    };
    // OpenGL counts rows from the bottom, so y is turned over: in a window 768 high, y = 208 reads
    // row 559. The height is the one read in SetUp, so the window must keep its size during a
    // test.
    Rgb Pixel(int x, int y) const
    {
        std::uint8_t p[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return { p[0], p[1], p[2] };
    }
    // Green has to lead both other channels by more than 40: (50, 200, 60) passes, while the pale
    // (200, 220, 200) leads by only 20 and fails.
    static bool Green(const Rgb& p) { return p.g > p.r + 40 && p.g > p.b + 40; }
    // The distance between red and blue keeps white and grey out: (220, 170, 60) passes, (220,
    // 220, 220) does not.
    static bool Gold(const Rgb& p) { return p.r > 180 && p.g > 110 && p.r > p.b + 80; }
    // Only the balance of the channels counts, not the brightness, so black and white pass too.
    static bool Grey(const Rgb& p) { return std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16; }

    std::shared_ptr<CGuiDialogEx> dialog;
    unsigned start_problems = 0;
    int height = 0;
};

// The same points are read before and after the states change, so a picture that never changes
// cannot pass.
TEST_F(EveryKind, TheCheckMarkTheFillAndTheThumbShowTheirStates)
{
    EXPECT_EQ(Problems(), start_problems) << "the dialog loads without a message";
    Draw();
    // The tick, the progress bar's middle and the track's far end are empty.
    EXPECT_FALSE(Green(Pixel(201, 208)));
    EXPECT_FALSE(Green(Pixel(312, 316)));
    EXPECT_TRUE(Gold(Pixel(232, 247))) << "the thumb at the start";
    EXPECT_FALSE(Gold(Pixel(436, 247)));

    dialog->GetWidget<CGuiCheckBox>("ID_CHECK")->SetChecked(true);
    dialog->GetWidget<CGuiProgressBar>("ID_PROGRESS")->SetValue(100.0f, false);
    dialog->GetWidget<CGuiTrackBar>("ID_TRACK")->SetValue(100);
    Draw();
    EXPECT_TRUE(Green(Pixel(201, 208))) << "checked";
    EXPECT_TRUE(Green(Pixel(312, 316))) << "filled";
    EXPECT_TRUE(Gold(Pixel(436, 247))) << "the thumb at the end";
    EXPECT_FALSE(Gold(Pixel(232, 247)));
}

// One point on the button is read in three states. The pressed state is compared with the normal
// one by the sum of the channels, so the exact shades may change without breaking the test.
TEST_F(EveryKind, AButtonDarkensWhenPressedAndTurnsGreyWhenDisabled)
{
    const std::shared_ptr<CGuiButton> ok = dialog->GetWidget<CGuiButton>("ID_OK");
    Draw();
    const Rgb normal = Pixel(440, 480);
    EXPECT_GT(normal.g, normal.r + 40) << "the teal button";
    ok->Press(true, true);
    Draw();
    const Rgb pressed = Pixel(440, 480);
    EXPECT_LT(pressed.r + pressed.g + pressed.b, normal.r + normal.g + normal.b);
    // The press is undone before the button is disabled, so the last picture shows a disabled
    // button and not one still held down.
    ok->Press(false, true);
    ok->Disable();
    Draw();
    EXPECT_TRUE(Grey(Pixel(440, 480)));
}

TEST_F(EveryKind, TheDialogHearsClicksDragsAndTypingThroughTheWindow)
{
    // The scene shares the dialog with the fixture and, being a local, detaches it before TearDown
    // lets it go.
    DialogScene scene(dialog);
    ASSERT_TRUE(scene.Init());
    scene.Open();
    Frame(scene);

    // A click on the check box.
    Frame(scene, { Motion(204, 200), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 204, 200) });
    // The release comes in a frame of its own, so the loop runs once with the button held, as with
    // a real click.
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 204, 200) });
    EXPECT_TRUE(dialog->GetWidget<CGuiCheckBox>("ID_CHECK")->IsChecked());

    // The slider's thumb dragged to the far end.
    Frame(scene, { Motion(232, 256), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 232, 256) });
    Frame(scene, { Motion(330, 256, SDL_BUTTON_LMASK) });
    // The drag goes through a middle point and ends at 470, beyond 436 where the thumb is seen at
    // the far end, so the value has to stop at 100.
    Frame(scene, { Motion(470, 256, SDL_BUTTON_LMASK) });
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 470, 256) });
    EXPECT_EQ(dialog->GetWidget<CGuiTrackBar>("ID_TRACK")->GetValue(), 100);

    // A tap on the text box raises the screen keyboard; typing goes into it,
    // Return confirms.
    const std::shared_ptr<CGuiTextEdit> edit = dialog->GetWidget<CGuiTextEdit>("ID_EDIT");
    Frame(scene, { Motion(300, 375), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 375) });
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 375) });
    ASSERT_TRUE(edit->IsFocused());
    Frame(scene,
        { Key(SDL_KEYDOWN, SDL_SCANCODE_H), Text("H"), Key(SDL_KEYUP, SDL_SCANCODE_H),
            Key(SDL_KEYDOWN, SDL_SCANCODE_I), Text("\xC3\xAF"), Key(SDL_KEYUP, SDL_SCANCODE_I),
            Key(SDL_KEYDOWN, SDL_SCANCODE_X), Text("x"), Key(SDL_KEYUP, SDL_SCANCODE_X) });
    // Backspace takes away the x, leaving two letters in three bytes; the two-byte letter has to
    // stay whole.
    Frame(scene, { Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE) });
    Frame(scene);
    EXPECT_EQ(edit->GetText().str(), "H\xC3\xAF");
    Frame(scene, { Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), Key(SDL_KEYUP, SDL_SCANCODE_RETURN) });
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(edit->GetText().str(), "H\xC3\xAF");

    // Typing again, then Escape: the confirmed text comes back and the keyboard goes.
    Frame(scene, { Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 375) });
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 375) });
    // The letter is added behind the text Return confirmed, so Escape has something to undo: it
    // drops the z and keeps the earlier two letters.
    Frame(scene, { Key(SDL_KEYDOWN, SDL_SCANCODE_Z), Text("z"), Key(SDL_KEYUP, SDL_SCANCODE_Z) });
    Frame(scene);
    EXPECT_EQ(edit->GetText().str(), "H\xC3\xAFz");
    Frame(scene, { Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE) });
    EXPECT_EQ(edit->GetText().str(), "H\xC3\xAF");
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_FALSE(os::ios->IsScreenKeyboardVisible());
}

// The demonstration's dialog, closed by its OK button.
class ClosingDialog : public CGuiDialogEx {
public:
    using CGuiDialogEx::CGuiDialogEx;
    // Clicks on other controls are dropped here, since the base class's handler is not called.
    void OnControlClick(CGuiControl* control) override
    {
        if (control->GetId() == "ID_OK")
            CloseEx();
    }
};

// The test builds a dialog of its own, because the fixture's is a plain CGuiDialogEx that does not
// close on OK. The fixture's dialog is in no scene here and gets no events.
TEST_F(EveryKind, ADialogClosedByItsButtonComesBackWithoutTheButtonsHighlight)
{
    CXmlFile file("settings/scenes/demo/demo_dialog.xml", CXmlFile::file_name);
    const auto closing = std::make_shared<ClosingDialog>(file.SelectFirstNode("Dialog"), nullptr, view_open);
    // The same button object is kept through closing and reopening, so its state at the end is
    // what the click left behind unless something reset it.
    const std::shared_ptr<CGuiButton> ok = closing->GetWidget<CGuiButton>("ID_OK");
    DialogScene scene(closing);
    ASSERT_TRUE(scene.Init());
    scene.Open();
    Frame(scene);
    Frame(scene, { Motion(440, 480), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 440, 480) });
    Frame(scene, { Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 440, 480) });
    ASSERT_FALSE(closing->IsOpen()) << "OK closes the dialog";
    closing->InstantClose();
    // The pointer goes elsewhere while the dialog is away, then it comes back.
    Frame(scene, { Motion(60, 60) });
    // The pointer moved while the dialog was closed, so the button cannot count on having seen it
    // leave; the highlight has to be gone all the same after one frame.
    closing->InstantOpen();
    Frame(scene);
    EXPECT_EQ(ok->GetBtnState(), button_normal);
}

} // namespace
} // namespace quarn::test
