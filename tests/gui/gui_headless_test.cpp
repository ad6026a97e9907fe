#include "fake_loop.h"
#include "gl_rig.h"
#include "gui_rig.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/gui/scene.h"
#include "quarn/gui/stack_cover.h"
#include "quarn/kernel/impl/input_manager.h"
#include "sdl_events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A scene with a dialog from XML, driven headless through the real window and
// input (SDL events pushed into the window) and drawn for real.
namespace quarn::test {
namespace {

// Hears the box (a test control: a red rectangle); a click closes the dialog.
class Receiver : public IGuiEventReceiver {
public:
    std::vector<std::string> calls;
    CGuiDialogEx* dialog = nullptr;

    void OnControlMouseEnter(CGuiControl* c) override { calls.push_back("enter " + c->GetId()); }
    void OnControlMouseLeave(CGuiControl* c) override { calls.push_back("leave " + c->GetId()); }
    void OnControlDown(CGuiControl* c) override { calls.push_back("down " + c->GetId()); }
    void OnControlUp(CGuiControl* c) override { calls.push_back("up " + c->GetId()); }
    void OnControlClick(CGuiControl* c) override
    {
        calls.push_back("click " + c->GetId());
        dialog->CloseEx();
    }
};

const char k_dialog[] = R"(<Dialog id="ID_DLG">
    <Control type="TEST" id="ID_BOX" left="400" top="300" width="200" height="100"/>
    <OpeningTransformation center="500 350">
        <TransformNode offset="0 -200" alpha_factor="0" frames_to_next="60"/>
        <TransformNode/>
    </OpeningTransformation>
    <ClosingTransformation center="500 350">
        <TransformNode frames_to_next="60"/>
        <TransformNode alpha_factor="0"/>
    </ClosingTransformation>
</Dialog>)";

class Scene : public AScene {
public:
    explicit Scene(Receiver& receiver)
        : AScene("scene")
        , _receiver(receiver)
    {
    }
    ~Scene() override { Destroy(); }

    std::shared_ptr<CGuiDialogEx> dialog;

protected:
    bool DoInit() override
    {
        dialog = std::make_shared<CGuiDialogEx>(Xml(k_dialog, "Dialog"), &_receiver, view_closed);
        _receiver.dialog = dialog.get();
        AttachWidget(dialog);
        return true;
    }
    void DoDestroy() override { DetachAllWidgets(); }

private:
    Receiver& _receiver;
};

class GuiHeadless : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        kernel::graphics.fill(_graphics->GetGraphics());
        _input = kernel_impl::CreateWinInput(kernel::log.handle(), _window->GetWindow(),
            _window->GetWindowInternal(), kernel::graphics.handle(), {});
        ASSERT_TRUE(_input.available());
        kernel::mouse.fill(_input->GetMouse());
        kernel::keyboard.fill(_input->GetKeyboard());
        _controls = engine_impl::CreateControlsSystem();
        engine::controls.fill(_controls->GetControlsSystem());
        engine::controls->Register("TEST", &TestControl::CreateControl);
        loop.delta = 0.25f;
        scene = std::make_shared<Scene>(receiver);
        ASSERT_TRUE(scene->Init());
        scene->Open();
        scene->PreRun();
    }
    void TearDown() override
    {
        scene.reset();
        engine::controls.empty();
        _controls->Destroy();
        kernel::keyboard.empty();
        kernel::mouse.empty();
        _input->Destroy();
        kernel::graphics.empty();
        GraphicsFixture::TearDown();
    }

    // One frame as the loop runs it, after the events the platform delivered.
    void Frame(std::initializer_list<SDL_Event> events = {})
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        kernel_impl::PumpEvents();
        IInputInternal* input = _input->GetInputInternal().get();
        input->Update();
        scene->ProcessInput(loop.delta);
        scene->Update(loop.delta);
        BeginBlack();
        scene->Render();
        gfx()->EndScene();
        input->Clear();
    }

    FakeLoop loop;
    ScopedSlot<engine::layer, ILoop> _loop_slot { engine::loop, &loop };
    Receiver receiver;
    std::shared_ptr<Scene> scene;
    core::static_interface<kernel_impl::IInputManager> _input;
    core::static_interface<engine_impl::IControlsProvider> _controls;
};

TEST_F(GuiHeadless, TheDialogOpensWithItsTransformationAndHearsQuickKeysAndAQuickClick)
{
    scene->dialog->OpenEx();
    ASSERT_EQ(scene->dialog->GetViewState(), view_opening);

    // The box slides down 200 units and fades in over a second, at 0.25 s a frame:
    // its middle stands at y 200, 250, 300, 350 with alpha 0.25, 0.5, 0.75, 1.
    const struct {
        int y;
        int red;
    } opening[] = { { 200, 64 }, { 250, 128 }, { 300, 191 }, { 350, 255 } };
    for (const auto& step : opening) {
        SCOPED_TRACE(step.y);
        Frame();
        // Blending leaves the target's alpha as it may; the colour is what shows.
        const Rgba shown = Pixel(500, step.y);
        EXPECT_TRUE(shown.Near({ step.red, 0, 0, shown.a }, 3)) << shown;
        // Nothing but the box is drawn: above its top edge it stays black.
        EXPECT_TRUE(Pixel(500, step.y - 60).Near({ 0, 0, 0, 255 }, 0)) << Pixel(500, step.y - 60);
    }
    Frame();
    EXPECT_TRUE(scene->dialog->IsOpen());
    EXPECT_TRUE(Pixel(500, 350).Near({ 255, 0, 0, 255 }, 1));
    EXPECT_TRUE(receiver.calls.empty());

    // Keys tapped so quickly that each goes down and up between two frames: Tab
    // brings the focus to the box, Space clicks it, and the click closes the
    // dialog through its closing transformation.
    Frame({ Key(SDL_KEYDOWN, SDL_SCANCODE_TAB), Key(SDL_KEYUP, SDL_SCANCODE_TAB) });
    EXPECT_EQ(scene->dialog->GetFocusWidget(), scene->dialog->FindWidget("ID_BOX").get());
    Frame({ Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), Key(SDL_KEYUP, SDL_SCANCODE_SPACE) });
    EXPECT_EQ(receiver.calls, std::vector<std::string> { "click ID_BOX" });
    EXPECT_EQ(scene->dialog->GetViewState(), view_closing);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_TRUE(scene->dialog->IsClosed());
    EXPECT_TRUE(Pixel(500, 350).Near({ 0, 0, 0, 255 }, 0));

    // Open again; a click so quick that the button goes down and up between two
    // frames is seen down in one frame and up in the next.
    receiver.calls.clear();
    scene->dialog->OpenEx();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    ASSERT_TRUE(scene->dialog->IsOpen());
    Frame({ Motion(500, 350), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 350),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 350) });
    EXPECT_EQ(receiver.calls, (std::vector<std::string> { "enter ID_BOX", "down ID_BOX" }));
    Frame();
    EXPECT_EQ(receiver.calls,
        (std::vector<std::string> {
            "enter ID_BOX", "down ID_BOX", "up ID_BOX", "click ID_BOX", "leave ID_BOX" }));
    EXPECT_EQ(scene->dialog->GetViewState(), view_closing);
}

// A modal dialog open over another dims the whole game area before it draws
// itself, so that what the dialog below shows reads as behind it; a dialog
// alone, or over a non-modal one, dims nothing.
TEST_F(GuiHeadless, AModalDialogOverAnotherModalOneDimsWhatLiesBelow)
{
    const auto dialog = [](const char* order, const char* modal, const char* left) {
        return std::make_shared<CGuiDialogEx>(Xml(std::string("<D order='") + order + "' modal='" + modal
                                                      + "'><Control type='TEST' id='A' left='" + left
                                                      + "' top='100' width='100' height='100'/></D>",
                                                  "D"),
            nullptr, view_closed);
    };
    const auto lower = dialog("30", "1", "100");
    const auto upper = dialog("40", "1", "600");
    const auto panel = dialog("20", "0", "350");
    for (const auto& d : { lower, upper, panel })
        scene->AttachWidget(d);
    const Rgba red { 255, 0, 0, 255 };
    const int dimmed = 255 - static_cast<int>(CStackCover::k_alpha);
    const struct {
        const char* name;
        bool lower;
        bool upper;
        Rgba at_lower;
        Rgba at_panel;
    } cases[] = {
        { "the lower alone", true, false, red, red },
        { "one over the other", true, true, { dimmed, 0, 0, 255 }, { dimmed, 0, 0, 255 } },
        { "the upper alone, over a non-modal panel", false, true, { 0, 0, 0, 255 }, red },
    };
    panel->InstantOpen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [d, open] : { std::make_pair(lower, c.lower), std::make_pair(upper, c.upper) }) {
            if (open)
                d->InstantOpen();
            else
                d->InstantClose();
        }
        Frame();
        const Rgba at_lower = Pixel(150, 150);
        const Rgba at_panel = Pixel(400, 150);
        EXPECT_TRUE(at_lower.Near({ c.at_lower.r, 0, 0, at_lower.a }, 3)) << at_lower;
        EXPECT_TRUE(at_panel.Near({ c.at_panel.r, 0, 0, at_panel.a }, 3)) << at_panel;
        if (c.upper) {
            EXPECT_TRUE(Pixel(650, 150).Near({ 255, 0, 0, Pixel(650, 150).a }, 1)) << "the upper itself";
        }
    }
}

TEST_F(GuiHeadless, ThePointerMovingWithNoButtonHeldEntersAndLeavesTheBox)
{
    scene->dialog->InstantOpen();
    Frame({ Motion(450, 320) });
    Frame({ Motion(100, 100) });
    EXPECT_EQ(receiver.calls, (std::vector<std::string> { "enter ID_BOX", "leave ID_BOX" }));
}

} // namespace
} // namespace quarn::test
