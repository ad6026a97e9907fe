// Pictures composed from XML on the real engine's caches.
#include "app_engine.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/xml/xml_file.h"
#include "velmora/widgets/picture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds pictures from XML text and checks the layers, the objects in them and the effects
// attached to those objects. Make parses the text into a document held by the fixture, then
// constructs the picture from its Picture element; the tests read the result through GetLayers and
// GetObjects. The document outlives the picture a test holds as a local, unless the test replaces
// it. A second Make in one test would destroy the document behind the first picture.
class Picture : public quarn::test::AppEngine {
protected:
    std::unique_ptr<quarn::CPicture> Make(const char* xml)
    {
        _document = std::make_unique<quarn::CXmlFile>(xml, quarn::CXmlFile::xml_text);
        return std::make_unique<quarn::CPicture>(_document->SelectFirstNode("Picture"), nullptr);
    }

    std::unique_ptr<quarn::CXmlFile> _document;
};

TEST_F(Picture, WithoutLayersItDrawsNothingAndAnswersZeros)
{
    const auto picture = Make("<Picture left=\"10\" top=\"20\"/>");
    EXPECT_TRUE(picture->IsOpen());
    EXPECT_TRUE(picture->GetLayers().empty());
    EXPECT_FLOAT_EQ(picture->GetHotSpot().x, 0.0f);
    EXPECT_FLOAT_EQ(picture->GetScale().y, 0.0f);
    EXPECT_FLOAT_EQ(picture->GetTransparency(), 0.0f);
    // Nothing is compared after these two calls; they have to get through a picture that has no
    // layers.
    picture->Update(0.016f);
    picture->Render();
}

TEST_F(Picture, BuildsSpritesEmittersAndLabelsAndLeavesOutWhatItCannotShow)
{
    // The last two items of the first layer, a sprite without an alias and an item of an unknown
    // type, are dropped, so five items give three objects. Those keep the order of the XML, which
    // the indices 0 to 2 below rely on.
    const auto picture = Make(R"(<Picture>
        <Layer>
            <Item type="sprite" alias="chip_red" offset="100 50" scale="2"/>
            <Item type="label" style="title" string="game_title" offset="0 10"/>
            <Item type="emitter" alias="sparkles" offset="5 5" loop="0"/>
            <Item type="sprite"/>
            <Item type="hologram" alias="chip_red"/>
        </Layer>
        <Layer><Item type="sprite" alias="background"/></Layer>
    </Picture>)");
    ASSERT_EQ(picture->GetLayers().size(), 2u);
    const auto& items = picture->GetLayers()[0]->GetObjects();
    ASSERT_EQ(items.size(), 3u);
    const auto sprite = std::dynamic_pointer_cast<quarn::CSprite>(items[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(sprite->GetScaleX(), 2.0f);
    EXPECT_NE(std::dynamic_pointer_cast<quarn::CLabel>(items[1]), nullptr);
    const auto emitter = std::dynamic_pointer_cast<quarn::AEmitter>(items[2]);
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->IsLooped());
    // Dropping an item is not reported as a problem.
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(Picture, ALayersScrollingGivesEveryItemItsOwnRunningCopy)
{
    const auto picture = Make(R"(<Picture><Layer>
        <Scrolling speed="10 0" rect="0 0 1024 768"/>
        <Item type="sprite" alias="chip_red"/>
        <Item type="sprite" alias="chip_blue"><Scrolling speed="0 5" rect="0 0 1024 768"/></Item>
    </Layer></Picture>)");
    const auto& items = picture->GetLayers()[0]->GetObjects();
    ASSERT_EQ(items.size(), 2u);
    // The layer's scrolling is handed down to the items and not kept on the layer: one effect on
    // the first item, two on the second, none on the layer itself.
    EXPECT_EQ(items[0]->GetAttachedEffects(), 1);
    EXPECT_EQ(items[0]->GetPlayingEffects(), 1);
    EXPECT_EQ(items[1]->GetAttachedEffects(), 2) << "its own scrolling beside the layer's";
    EXPECT_NE(items[0]->GetEffect(0), items[1]->GetEffect(1));
    EXPECT_EQ(picture->GetLayers()[0]->GetAttachedEffects(), 0);
}

TEST_F(Picture, MovesScalesAndFadesEveryLayerAtOnce)
{
    const auto picture = Make(R"(<Picture>
        <Layer><Item type="sprite" alias="chip_red"/></Layer>
        <Layer><Item type="sprite" alias="chip_blue"/></Layer></Picture>)");
    picture->MoveTo(30.0f, 40.0f);
    // Execute takes a member function of AGfxObject with its arguments and applies it to the
    // layers, as the loop below checks.
    picture->Execute(&quarn::AGfxObject::ScaleTo, 1.5f, 1.5f);
    picture->Execute(&quarn::AGfxObject::TransparentTo, 0.25f);
    picture->SetHotSpot(8.0f, 9.0f);
    for (const auto& layer : picture->GetLayers()) {
        EXPECT_FLOAT_EQ(layer->GetX(), 30.0f);
        EXPECT_FLOAT_EQ(layer->GetScaleX(), 1.5f);
        EXPECT_FLOAT_EQ(layer->GetTransparency(), 0.25f);
    }
    EXPECT_FLOAT_EQ(picture->GetHotSpot().y, 9.0f);
    EXPECT_FLOAT_EQ(picture->GetScale().x, 1.5f);
    EXPECT_FLOAT_EQ(picture->GetTransparency(), 0.25f);

    // This assignment destroys the document the picture was first built from while the picture
    // lives on.
    _document = std::make_unique<quarn::CXmlFile>("<Picture><Layer/></Picture>", quarn::CXmlFile::xml_text);
    picture->Load(_document->SelectFirstNode("Picture"));
    // Load replaces the two old layers; adding to them would give three. An empty Layer element
    // still counts as a layer.
    ASSERT_EQ(picture->GetLayers().size(), 1u);
    EXPECT_TRUE(picture->GetLayers()[0]->GetObjects().empty());
}

} // namespace
