// Flying labels live while their effects play.
#include "quarn/objects/sprite.h"
#include "velmora/widgets/effects/transparency_effect.h"
#include "velmora/widgets/flying_label_container.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Follows labels through a container that drops each one when its effects are over. This helper
// builds a small sprite with a fade of the given length, or with no effect at all for zero, and
// the test adds several and advances time in steps.
std::shared_ptr<quarn::CSprite> Label(float fade_seconds)
{
    auto label = std::make_shared<quarn::CSprite>(
        quarn::texture_handle(), quarn::core::rect2<float> { 0, 0, 4, 4 }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    if (fade_seconds > 0.0f)
        label->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, fade_seconds, 0.0f, 1.0f, true, false));
    return label;
}

TEST(FlyingLabelContainer, DropsEachLabelOnceItsEffectsHaveEnded)
{
    CFlyingLabelContainer labels;
    labels.Add(Label(0.1f));
    labels.Add(Label(0.0f));
    labels.Add(Label(0.5f));
    // A null label is ignored, which is why the count stays at three.
    labels.Add(nullptr);
    ASSERT_EQ(labels.GetLabels().size(), 3u);
    labels.Update(0.05f);
    EXPECT_EQ(labels.GetLabels().size(), 2u) << "a label without effects goes at its first update";
    // Time reaches 0.11 seconds, past the 0.1 fade but short of the 0.5 one.
    labels.Update(0.06f);
    EXPECT_EQ(labels.GetLabels().size(), 1u);
    labels.Render();
    labels.Update(1.0f);
    EXPECT_TRUE(labels.GetLabels().empty());
}

} // namespace
