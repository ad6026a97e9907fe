#include "gui_rig.h"
#include "null_graphics.h"
#include "quarn/gui/design_mode_impl.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Counts the lines and quads drawn and keeps the lines' colours.
class LineGraphics : public NullGraphics {
public:
    std::vector<std::uint32_t> line_colors;
    int quads = 0;

    using NullGraphics::Render;
    void Render(const Line& line) override { line_colors.push_back(line.color); }
    void Render(const Quad&) override { ++quads; }
};

class Provider : public IDesignModeProvider {
public:
    std::vector<std::string> lines;
    void DesingModeShowWidgetInfo(
        const std::string&, const core::point2<float>&, const std::string& info) override
    {
        lines.push_back(info);
    }
};

class DesignMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        box->SetSize(1000, 1000);
        widget->SetPos(100, 100);
        widget->SetSize(50, 50);
        widget->Disable();
        box->AttachWidget(widget);
    }
    void Frame()
    {
        box->ProcessInput(0.0f);
        rig.Next();
    }

    GuiRig rig;
    ScopedDesignMode design;
    std::shared_ptr<TestContainer> box = std::make_shared<TestContainer>(rig.journal, "box");
    std::shared_ptr<TestWidget> widget = std::make_shared<TestWidget>(rig.journal, "w");
};

TEST_F(DesignMode, ADisabledWidgetIsEnteredFocusedAndDraggedWithoutItsPointerHooks)
{
    rig.mouse.MoveTo(110, 110);
    rig.mouse.Press();
    Frame();
    EXPECT_TRUE(widget->IsMouseOver());
    EXPECT_TRUE(widget->IsFocused());
    // Drag by (+30, -20) over two frames.
    const struct {
        int x, y;
        float left, top;
    } moves[] = { { 120, 100, 110, 90 }, { 140, 90, 130, 80 } };
    for (const auto& m : moves) {
        rig.mouse.MoveTo(m.x, m.y);
        Frame();
        EXPECT_FLOAT_EQ(widget->GetLeft(), m.left);
        EXPECT_FLOAT_EQ(widget->GetTop(), m.top);
    }
    rig.mouse.Release();
    Frame();
    rig.mouse.MoveTo(200, 200);
    Frame();
    EXPECT_FLOAT_EQ(widget->GetLeft(), 130.0f);
    // None of the widget's own pointer hooks ran.
    for (const char* hook : { "w.Enter", "w.Leave", "w.Press", "w.Release", "w.Move", "w.Keys" })
        EXPECT_FALSE(rig.journal.Has(hook)) << hook;
}

TEST_F(DesignMode, ArrowKeysMoveTheFocusedWidgetOneUnit)
{
    widget->GainFocus();
    const struct {
        int key;
        float left, top;
    } keys[]
        = { { key::left, 99, 100 }, { key::down, 99, 101 }, { key::right, 100, 101 }, { key::up, 100, 100 } };
    for (const auto& k : keys) {
        rig.keyboard.Press(k.key);
        box->ProcessKeyboard();
        rig.Next();
        EXPECT_FLOAT_EQ(widget->GetLeft(), k.left);
        EXPECT_FLOAT_EQ(widget->GetTop(), k.top);
    }
}

TEST_F(DesignMode, AHiddenWidgetIsNeverHitNorFramed)
{
    LineGraphics graphics;
    ScopedSlot<kernel::layer, IGraphics> slot(kernel::graphics, &graphics);
    widget->Render();
    EXPECT_EQ(graphics.line_colors.size(), 4u);
    widget->DesignModeHide();
    EXPECT_FALSE(widget->Contains(110, 110));
    graphics.line_colors.clear();
    widget->Render();
    EXPECT_TRUE(graphics.line_colors.empty());
}

TEST_F(DesignMode, TheWidgetUnderThePointerDrawsACrossAndSendsItsInformation)
{
    LineGraphics graphics;
    ScopedSlot<kernel::layer, IGraphics> slot(kernel::graphics, &graphics);
    rig.mouse.MoveTo(110, 110);
    Frame();
    widget->Render();
    // Four frame lines, a fill and a cross; without a provider no line of information.
    EXPECT_EQ(graphics.line_colors.size(), 6u);
    EXPECT_EQ(graphics.quads, 1);
    Provider provider;
    DesignModeSetProvider(&provider);
    widget->Render();
    DesignModeSetProvider(nullptr);
    EXPECT_EQ(provider.lines, std::vector<std::string> { "(100  100)  w| |" });
}

TEST_F(DesignMode, AFocusedFramePulsesItsLowestColourByte)
{
    LineGraphics graphics;
    ScopedSlot<kernel::layer, IGraphics> slot(kernel::graphics, &graphics);
    widget->GainFocus();
    std::vector<int> pulses;
    for (int frame = 0; frame < 512; ++frame) {
        graphics.line_colors.clear();
        widget->Render();
        // The word is 0xAABBGGRR: the colour's lowest byte (blue) is bits 16..23.
        pulses.push_back(static_cast<int>((graphics.line_colors.at(0) >> 16) & 0xFF));
    }
    EXPECT_EQ(pulses[0], 1);
    EXPECT_EQ(pulses[254], 255);
    EXPECT_EQ(pulses[255], 254);
    EXPECT_EQ(pulses[508], 1);
    EXPECT_EQ(pulses[509], 0);
    EXPECT_EQ(pulses[510], 1);
}

} // namespace
} // namespace quarn::test
