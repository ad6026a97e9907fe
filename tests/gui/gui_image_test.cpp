/*
 * Checks how CGuiImage shows its sprite: grey and paused while disabled, starting at the frame its
 * node asks for, and clicking only when the release is over it. The fixture describes an animated
 * sprite kind and a still one, and puts a texture cache into the engine's slot that counts
 * requests for grey copies. Tests build an image from XML, change its state, and compare the
 * sprite's texture, its animation or the recorded events.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_image.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// Grey copies that the image asks for, by the texture they copy.
class GreyingTextures : public FakeTextureCache {
public:
    // One handle answers every request, so a test can recognise the grey state by comparing
    // textures.
    texture_handle grey { new FakeTexture(8, 8, "grey") };
    // Tells a kept grey copy from a new request, which the texture alone cannot show because the
    // handle is the same.
    int asked = 0;
    texture_handle GetGrayed(const texture_handle&) override
    {
        ++asked;
        return grey;
    }
};

class Image : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpriteDesc& kind = rig.sprites.kinds["walk"];
        kind.texture = colour;
        kind.rect = { 0, 0, 10, 10 };
        // Four frames side by side, each 10 wide: frame 3 spans x 30 to 40, within the 64 wide
        // texture.
        for (int i = 0; i < 4; ++i)
            kind.frames.push_back({ 10.0f * i, 0, 10.0f * i + 10, 10, 0, 0, 0.1f });
        // With autostart the animation runs without a call to Play, which the enable test relies
        // on.
        kind.ani_mode = ani_loop | ani_autostart;
        rig.sprites.kinds["still"] = kind;
        // The same picture without frames, for tests in which no animation is wanted.
        rig.sprites.kinds["still"].frames.clear();
    }
    ControlsRig rig;
    GreyingTextures textures;
    // Declared after textures, whose address it holds, so the slot is emptied before the cache is
    // destroyed.
    ScopedSlot<engine::rm::layer, ITextureCache> _textures_slot { engine::rm::texture_cache, &textures };
    texture_handle colour { new FakeTexture(64, 16, "walk") };
};

TEST_F(Image, ADisabledImageIsGreyWithItsAnimationHeldUntilEnabled)
{
    CGuiImage image(Xml("<Control type='IMAGE' id='I' sprite='walk' enabled='false'/>", "Control"), nullptr);
    // A plain pointer into the image's sprite. It is read again after Enable, so the test counts
    // on the image keeping that sprite.
    const CSpriteFrameAnimation* animation = image.GetSprite()->GetFrameAnimation();
    ASSERT_TRUE(animation);
    EXPECT_EQ(image.GetSprite()->GetTexture(), textures.grey);
    EXPECT_TRUE(animation->IsPaused());
    EXPECT_FALSE(image.IsAnyPlaying());
    image.Enable();
    EXPECT_EQ(image.GetSprite()->GetTexture(), colour);
    EXPECT_FALSE(animation->IsPaused());
    EXPECT_TRUE(image.IsAnyPlaying());
    // Disabled for the second time: the first grey copy was requested during construction, and
    // this one must add no request.
    image.Disable();
    EXPECT_EQ(textures.asked, 1) << "the grey copy is kept for a named texture";
}

TEST_F(Image, ANewPictureOnADisabledImageShowsGrey)
{
    CGuiImage image(Xml("<Control type='IMAGE' id='I' sprite='still' enabled='false'/>", "Control"), nullptr);
    // Both kinds use the same texture, so the second request comes from the change of picture and
    // not from a different texture.
    image.SetImage(rig.sprites.Get("walk"));
    EXPECT_EQ(image.GetSprite()->GetTexture(), textures.grey);
    EXPECT_EQ(textures.asked, 2) << "a new picture greys afresh";
}

TEST_F(Image, ModeAndStartFrameFromTheNode)
{
    // The two nodes differ only in FIXEDSTART: with it start_frame 3, the last of the four frames,
    // is used; without it the image starts at 0.
    const struct {
        const char* node;
        std::uint32_t frame;
    } cases[] = {
        { "<Control type='IMAGE' id='I' sprite='walk' mode='LOOP FIXEDSTART' start_frame='3'/>", 3 },
        { "<Control type='IMAGE' id='I' sprite='walk' mode='LOOP' start_frame='3'/>", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        CGuiImage image(Xml(c.node, "Control"), nullptr);
        image.Play();
        // Read right after Play with no update between, so this is the starting frame itself.
        EXPECT_EQ(image.GetSprite()->GetFrameAnimation()->GetFrame(), c.frame);
    }
}

TEST_F(Image, AReleaseOverTheImageClicksAndOneOutsideDoesNot)
{
    // The sprite is 10 by 10, so x 5 is inside and x 50 outside. Up is reported in both cases;
    // only Click depends on where the button is released.
    const struct {
        int release_x;
        std::vector<std::string> calls;
    } cases[] = { { 5, { "Down I", "Up I", "Click I" } }, { 50, { "Down I", "Up I" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release_x);
        rig.heard.Clear();
        Driven<CGuiImage> image(Xml("<Control type='IMAGE' id='I' sprite='still'/>", "Control"), &rig.heard);
        rig.PointAt(5, 5);
        image.DoPressMainButton();
        // The pointer must move before the release, because the release is judged by where the
        // pointer stands then.
        rig.PointAt(c.release_x, 5);
        image.DoReleaseMainButton();
        EXPECT_EQ(rig.heard.calls, c.calls);
    }
}

TEST_F(Image, ANodeNamingAVideoMakesAnInertImage)
{
    // No sprite is made for a video node, so the calls below run on an image with nothing to play
    // or turn grey.
    CGuiImage image(Xml("<Control type='IMAGE' id='I' video='clip.m4v'/>", "Control"), nullptr);
    EXPECT_FALSE(image.GetSprite());
    EXPECT_FALSE(image.Contains(0.0f, 0.0f));
    image.Play();
    image.Disable();
    EXPECT_FALSE(image.Update(0.1f));
}

} // namespace
} // namespace quarn::test
