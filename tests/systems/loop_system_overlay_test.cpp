#include "loop_rig.h"
#include "quarn/objects/label.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The loop's status overlay and design-mode widget info, drawn through the
// recording graphics with a 5 x 10 font.

namespace quarn::test {
namespace {

using engine_impl::CStatusOverlay;

// The alpha of the text drawn at x in the frames since `from`, or -1 when none was.
int DrawnAlpha(const RecordingGraphics& graphics, std::size_t from, float x)
{
    int alpha = -1;
    for (std::size_t i = from; i < graphics.texts.size(); ++i) {
        if (graphics.texts[i].x == x)
            alpha = static_cast<int>(graphics.texts[i].alpha);
    }
    return alpha;
}

TEST_F(LoopSystem, StatusLabels)
{
    Create(60.0f, true, "fps");
    EXPECT_TRUE(loop->IsStatusShown());
    const struct {
        CStatusOverlay::Label which;
        const char* format;
        float x;
        std::uint32_t rgb; // 0xBBGGRR as the colour word holds it; 0xFFFFFF: the style's
    } labels[] = {
        { CStatusOverlay::status_fps, "%d", 83.0f, 0xFFFF00u },
        { CStatusOverlay::status_mouse, "(%d, %d)", 355.0f, 0xFFFFFFu },
        { CStatusOverlay::status_errors, "[Errors %u]", 140.0f, 0x1010FFu },
        { CStatusOverlay::status_warnings, "[Warnings %u]", 230.0f, 0xFF10FFu },
        { CStatusOverlay::status_debug, "[Debug %u]", 340.0f, 0xFFFFFFu },
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.format);
        const CLabel* label = impl()->GetStatusOverlay().GetLabel(l.which);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText().str(), l.format);
        EXPECT_EQ(label->GetX(), l.x);
        EXPECT_EQ(label->GetY(), 3.0f);
        EXPECT_EQ(label->GetColor() & 0xFFFFFFu, l.rgb);
        EXPECT_EQ(label->GetStyle().height, 10.0f) << "the status style";
    }
    EXPECT_EQ(impl()->GetStatusOverlay().GetLabel(CStatusOverlay::status_fps)->GetParamCount(), 1);

    loop->ShowStatus(false);
    EXPECT_FALSE(loop->IsStatusShown());
    for (const auto& l : labels)
        EXPECT_EQ(impl()->GetStatusOverlay().GetLabel(l.which), nullptr);
    const std::size_t mark = graphics.texts.size();
    FrameAt(0, app);
    EXPECT_EQ(graphics.texts.size(), mark) << "nothing drawn with the overlay off";
}

TEST_F(LoopSystem, RateLabelTurnsRedAtThirtyOrBelow)
{
    const struct {
        std::uint32_t step;
        const char* text;
        std::uint32_t rgb; // as the colour word holds it
    } cases[] = {
        { 10, "100", 0xFFFF00u },
        { 33, "30", 0xFFFF00u }, // 30.3 frames per second
        { 40, "25", 0x0000FFu },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Create(0.0f, true, "fps");
        for (std::uint32_t i = 0; i < 12; ++i)
            FrameAt(i * c.step, app);
        const CLabel* label = impl()->GetStatusOverlay().GetLabel(CStatusOverlay::status_fps);
        EXPECT_EQ(label->GetFormattedText().str(), c.text);
        EXPECT_EQ(label->GetColor() & 0xFFFFFFu, c.rgb);
        loop->RunFrame(nullptr);
        Destroy();
    }
}

TEST_F(LoopSystem, MouseLabelFollowsThePointer)
{
    Create(0.0f, true, "fps");
    mouse.x = 12;
    mouse.y = 34;
    FrameAt(0, app);
    EXPECT_EQ(impl()->GetStatusOverlay().GetLabel(CStatusOverlay::status_mouse)->GetFormattedText().str(),
        "(12, 34)");
    EXPECT_NE(DrawnAlpha(graphics, 0, 355.0f), -1);
}

TEST_F(LoopSystem, CountLabelsShowNewEntriesAndFade)
{
    const struct {
        const char* name;
        CStatusOverlay::Label which;
        float x;
        std::function<void()> add;
        std::vector<std::pair<std::uint32_t, float>> fade; // ms after the entry, transparency
    } cases[] = {
        { "errors", CStatusOverlay::status_errors, 140.0f, [&] { log.Error("e"); },
            { { 0, 0.0f }, { 999, 0.0f }, { 1000, 0.0f }, { 1500, 0.4f }, { 1999, 0.7992f }, { 2000, 0.8f },
                { 9000, 0.8f } } },
        { "warnings", CStatusOverlay::status_warnings, 230.0f, [&] { log.Warning("w"); },
            { { 0, 0.0f }, { 1250, 0.2f }, { 2500, 0.8f } } },
        { "debug", CStatusOverlay::status_debug, 340.0f, [&] { log.Debug("d"); },
            { { 0, 0.0f }, { 499, 0.0f }, { 750, 0.5f }, { 1000, 1.0f }, { 4000, 1.0f } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Create(0.0f, true, "fps");
        log.Clear(); // no debug entry yet
        FrameAt(0, app);
        EXPECT_EQ(DrawnAlpha(graphics, 0, c.x), -1) << "no entry, no label";

        for (int round = 0; round < 2; ++round) {
            const std::uint32_t start = 10000u * static_cast<std::uint32_t>(round + 1);
            c.add();
            for (const auto& [after, transparency] : c.fade) {
                SCOPED_TRACE(after);
                const std::size_t mark = graphics.texts.size();
                FrameAt(start + after, app);
                const CLabel* label = impl()->GetStatusOverlay().GetLabel(c.which);
                EXPECT_NEAR(label->GetTransparency(), transparency, 1e-4f);
                EXPECT_EQ(
                    DrawnAlpha(graphics, mark, c.x), static_cast<int>(255.0f * (1.0f - transparency) + 0.5f));
            }
            const std::string shown = impl()->GetStatusOverlay().GetLabel(c.which)->GetFormattedText().str();
            EXPECT_NE(shown.find(" " + std::to_string(round + 1) + "]"), std::string::npos) << shown;
        }
        loop->RunFrame(nullptr);
        Destroy();
    }
}

TEST_F(LoopSystem, ShownAgainTheOverlayKeepsItsCounts)
{
    Create(0.0f, true, "fps");
    log.Error("one");
    log.Error("two");
    FrameAt(0, app);
    FrameAt(5000, app); // faded
    loop->ShowStatus(false);
    loop->ShowStatus(true);
    const CLabel* errors = impl()->GetStatusOverlay().GetLabel(CStatusOverlay::status_errors);
    const std::size_t mark = graphics.texts.size();
    FrameAt(5010, app);
    EXPECT_EQ(errors->GetFormattedText().str(), "[Errors 2]");
    EXPECT_FLOAT_EQ(errors->GetTransparency(), 0.8f);
    EXPECT_EQ(DrawnAlpha(graphics, mark, 140.0f), 51);
}

TEST_F(LoopSystem, StatusFadeNeverDividesByZero)
{
    using engine_impl::StatusFade;
    const struct {
        std::uint32_t t, hold, duration;
        float expected;
    } cases[] = {
        { 1500, 1000, 2000, 0.4f },
        { 999, 1000, 1000, 0.0f },
        { 1000, 1000, 1000, 0.8f },
        { 0, 0, 0, 0.8f },
        { 0, 1000, 500, 0.0f },
        { 500, 1000, 500, 0.8f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.hold << " " << c.duration);
        EXPECT_FLOAT_EQ(StatusFade(c.t, c.hold, c.duration, 0.8f), c.expected);
    }
}

TEST_F(LoopSystem, WidgetInfoShowsOnceNearThePointer)
{
    Create(0.0f, false, "fps");
    const CLabel* info = impl()->GetWidgetInfo().GetLabel();
    ASSERT_NE(info, nullptr);
    const LabelStyle& style = info->GetStyle();
    EXPECT_EQ(style.height, 16.0f);
    EXPECT_EQ(style.color, 0xFFFFFF00u);
    EXPECT_TRUE(style.shadow);
    EXPECT_EQ(style.shadow_color, 0xFF101010u);
    EXPECT_EQ(info->GetText().str(), "%s");

    // "button" in 16-high letters of aspect 0.5: 48 x 16.
    const struct {
        int mouse_x, mouse_y;
        float x, y;
    } cases[] = {
        { 0, 0, 20.0f, 50.0f },
        { 300, 400, 300.0f, 384.0f },
        { 1000, 400, 1024.0f - 20.0f - 48.0f, 384.0f },
        { 300, 800, 300.0f, 768.0f - 20.0f - 16.0f },
    };
    std::uint32_t now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse_x << ", " << c.mouse_y);
        mouse.x = c.mouse_x;
        mouse.y = c.mouse_y;
        app.on_update = [] {
            DesignModeGetProvider()->DesingModeShowWidgetInfo("ok", { 1.0f, 2.0f }, "button");
        };
        std::size_t mark = journal.size();
        FrameAt(now += 10, app);
        EXPECT_EQ(info->GetFormattedText().str(), "button");
        EXPECT_EQ(info->GetWidth(), 48.0f);
        EXPECT_EQ(info->GetX(), c.x);
        EXPECT_EQ(info->GetY(), c.y);
        const std::vector<std::string> frame = journal.Since(mark);
        const std::string drawn = "text@" + std::to_string(static_cast<int>(c.x));
        ASSERT_GE(frame.size(), 3u);
        EXPECT_EQ(frame[frame.size() - 5], drawn) << "after the runnable, before the cursor";
        EXPECT_EQ(frame[frame.size() - 4], "cursor.render");

        // Shown once: the next frame without a report draws nothing.
        app.on_update = nullptr;
        mark = journal.size();
        FrameAt(now += 10, app);
        for (const std::string& entry : journal.Since(mark))
            EXPECT_EQ(entry.rfind("text@", 0), std::string::npos);
    }
}

} // namespace
} // namespace quarn::test
