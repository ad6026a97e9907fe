// The common city view over the shipped city files: rebuilding from the
// player's cities, the info pages, the city data handle, and a content check
// that every building, picture, emitter, sound and page the files name exists.
#include "../gui/gui_rig.h"
#include "city_engine.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/scene.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/city/common_city.h"
#include "velmora/city/constructions.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/widgets/info_dialog.h"
#include "velmora/widgets/picture.h"

#include <GLES/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

using quarn::test::CityEngine;

// Fixture with the city view over the shipped files. Tests write ownership into the player's
// records with Own, let the view rebuild from them with Reconstruct, and then read single
// buildings through Building.
class CommonCity : public CityEngine {
protected:
    void SetUp() override
    {
        CityEngine::SetUp();
        // The view is made after the engine and its particle script are up, since Init builds the
        // city from the shipped files.
        _city = std::make_unique<CCommonCity>();
        _city->Init();
    }
    void TearDown() override
    {
        // The view goes first, while the engine that its pictures and emitters belong to is still
        // there.
        _city.reset();
        CityEngine::TearDown();
    }

    // The id must name a building of the town, because the result is a reference taken from the
    // pointer found. An ASSERT cannot be used here, as it needs a function that returns nothing.
    CConstruction& Building(const std::string& id) const
    {
        const auto found = _city->GetConstructions()->GetConstruction(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    // Changes the record alone. The buildings on view stay as they are until the next Reconstruct.
    static void Own(CUser::CityState& city, const std::string& id, bool bought, std::uint32_t upgrade)
    {
        city.constructions[id] = { true, bought, upgrade };
    }

    std::unique_ptr<CCommonCity> _city;
};

TEST_F(CommonCity, StartsWithEveryBuildingUnbuiltAndInfoNotYetAllowed)
{
    EXPECT_TRUE(_city->IsInitialised());
    EXPECT_FALSE(_city->IsInfoAllowed());
    // The shared handle leads to this very view, and it must be empty again once the view is
    // destroyed. The reset in TearDown then finds an empty pointer and does nothing.
    EXPECT_EQ(data::city.get(), _city.get());
    for (const std::string& id : _city->GetConstructions()->GetIds())
        EXPECT_EQ(Building(id).GetLevel(), CConstruction::k_not_built) << id;
    EXPECT_FALSE(_city->IsContructionInfoVisible());
    _city.reset();
    EXPECT_FALSE(data::city.avail());
}

TEST_F(CommonCity, ReconstructRestoresTheChosenCitysBoughtBuildingsWithoutAShow)
{
    // Four kinds of record: a bought building at its highest level, one listed but not bought, an
    // id that the town does not have, and one bought only in the best city. The first and the last
    // alone should show, each in its own city.
    Own(data::user->_city, "hut", true, 2);
    Own(data::user->_city, "well", false, 0);
    Own(data::user->_city, "unknown_place", true, 0);
    Own(data::user->_best_city, "mill", true, 1);
    struct Case {
        const char* name;
        CUser::CityType type;
        const char* built;
        unsigned long level;
        const char* unbuilt;
    };
    // The cases run in order on one view. Going to the best city and back shows that each rebuild
    // also clears what the other city had built.
    const Case cases[] = {
        { "the player's city", CUser::CT_CURRENT, "hut", 2, "mill" },
        { "the best city", CUser::CT_BEST, "mill", 1, "hut" },
        { "back to the player's", CUser::CT_CURRENT, "hut", 2, "well" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a sound from an earlier rebuild cannot hide or cause a
        // failure in this one.
        _media.played.clear();
        _city->Reconstruct(c.type);
        EXPECT_EQ(Building(c.built).GetLevel(), c.level);
        EXPECT_FALSE(_city->IsConstructionUpgrading(c.built));
        EXPECT_EQ(Building(c.unbuilt).GetLevel(), CConstruction::k_not_built);
        EXPECT_TRUE(_media.played.empty()) << "no build sound";
        EXPECT_EQ(_city->GetConstructions()->GetHinted(), nullptr);
    }
}

// The buildings' sheets carry transparency maps: a press hits the painted
// building, not the clear corners of its picture.
TEST_F(CommonCity, AShippedBuildingIsHitWhereItIsPainted)
{
    // Offsets from the building's own point at its foot; y grows downwards, so a negative dy lies
    // above it.
    struct Case {
        const char* name;
        float dx;
        float dy;
        bool hit;
    };
    const Case cases[] = {
        { "its wall above the foot", 0, -15, true },
        { "the clear sky of its picture", 55, -150, false },
        { "below its foot", 0, 30, false },
    };
    CConstruction& hut = Building("hut");
    // The hit test needs a picture, so the building is first put at level 0. A restore sets the
    // level without the show of a purchase.
    ASSERT_TRUE(hut.UpgradeTo(0, CConstruction::UT_RESTORE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hut.ContainsBySelf(hut.GetLeft() + c.dx, hut.GetTop() + c.dy), c.hit);
    }
}

// A scene that runs and hears what the city sends it directly.
class BareScene : public quarn::AScene, public quarn::IObserver {
public:
    BareScene()
        : AScene("Bare")
    {
    }
    // Destroy is called here because the DoDestroy of this class can still be reached; in a base
    // class destructor the override would already be out of reach.
    ~BareScene() override { Destroy(); }
    void OnEvent(int id, const quarn::core::param&, const quarn::core::param&) override
    {
        // Keeps just the ids, in order of arrival, so a test can check both which events came and
        // how many.
        heard.push_back(id);
    }

    std::vector<int> heard;

protected:
    bool DoInit() override { return true; }
    void DoDestroy() override { }
};

TEST_F(CommonCity, TheDebugKeysSetEveryLevelOnlyInARunningScene)
{
    // The key codes 2, 3 and 4 are the digits 1, 2 and 3, so the level set is the code less 2.
    // With codes 4 and 2 down together the result is level 0, whichever was pressed first.
    struct Case {
        const char* name;
        bool attached;
        bool running;
        std::vector<int> keys;
        unsigned long level;
    };
    const Case cases[] = {
        { "digit 2 in a running scene", true, true, { 3 }, 1 },
        { "digits 1 and 3 together: the first wins", true, true, { 4, 2 }, 0 },
        { "digit 3", true, true, { 4 }, 2 },
        { "another key", true, true, { 5 }, CConstruction::k_not_built },
        { "no scene", false, false, { 3 }, CConstruction::k_not_built },
        { "a scene not running", true, false, { 3 }, CConstruction::k_not_built },
    };
    quarn::test::ScriptedKeyboard keyboard;
    // Puts the scripted keyboard in the kernel's slot for the length of this test, so the view
    // reads these keys instead of the real ones.
    const quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IKeyboard> keys(
        quarn::kernel::keyboard, &keyboard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareScene scene;
        ASSERT_TRUE(scene.Init());
        if (c.running)
            scene.PreRun();
        // Returns every building to unbuilt. Without it the level set by one case would still
        // stand in the next, and the cases that expect no change would fail.
        _city->Init();
        _city->AttachToScene(c.attached ? &scene : nullptr);
        keyboard.Next();
        for (int key : c.keys)
            keyboard.Press(key);
        // The view looks at the keys when this event arrives, so they have to be pressed before
        // it.
        quarn::engine::observers->Broadcast(CCommonCity::k_debug_event);
        // One building is read for all: the mill has no part in the keys, so its level shows what
        // was set for the town.
        EXPECT_EQ(Building("mill").GetLevel(), c.level);
        // The scene is destroyed at the end of this pass, so the view must let go of it first.
        _city->AttachToScene(nullptr);
    }
}

TEST_F(CommonCity, APressOnABuildingReachesTheSceneAsAPressOnItself)
{
    BareScene scene;
    ASSERT_TRUE(scene.Init());
    // Pressed before any scene is attached, which must do no harm and leave nothing to be
    // delivered later. The single event expected below therefore belongs to the second press.
    _city->OnPressMainButton(&Building("hut"));
    _city->AttachToScene(&scene);
    _city->OnPressMainButton(&Building("hut"));
    EXPECT_EQ(scene.heard, std::vector<int> { CCommonCity::k_scene_press_event });
    EXPECT_EQ(_city->GetConstructions()->GetContainer(), &scene);
    // The scene is a local and dies before the view does, so it is detached here; the town's
    // container must be cleared along with it.
    _city->AttachToScene(nullptr);
    EXPECT_EQ(_city->GetConstructions()->GetContainer(), nullptr);
}

TEST_F(CommonCity, TheRulesAndTheShopBuildThroughTheCityHandle)
{
    // Called through the shared handle, as the rules and the shop do. The new level counts at
    // once, while the show of the upgrade is still running.
    data::city->UpgradeConstruction("well", 0, false);
    EXPECT_EQ(Building("well").GetLevel(), 0u);
    EXPECT_TRUE(_city->IsConstructionUpgrading("well"));
    EXPECT_EQ(_media.played, std::vector<std::string> { "build" });
    // Finishing only asks for the end: the upgrade is over after the next update of the town, so a
    // caller must not expect it to be done on return.
    _city->FinishConstructionUpgrading("well");
    _city->GetConstructions()->Update(0.016f);
    EXPECT_FALSE(_city->IsConstructionUpgrading("well")) << "ended by the frame after";
    // An id that the town does not know is ignored, both when upgrading and when asked about.
    data::city->UpgradeConstruction("nowhere", 0, false);
    EXPECT_FALSE(_city->IsConstructionUpgrading("nowhere"));
}

TEST_F(CommonCity, APressedBuildingShowsItsPageOnlyWhileInfoIsAllowed)
{
    CConstruction& hut = Building("hut");
    ASSERT_TRUE(hut.UpgradeTo(1, CConstruction::UT_RESTORE));
    // Sets up what a press leaves behind, a lit building, before the view is asked for the hint.
    // While info is not allowed the view has to put the light out again itself.
    hut.ShowHighlight();
    _city->OnShowHint(&hut);
    EXPECT_FALSE(_city->IsContructionInfoVisible());
    EXPECT_FALSE(hut.IsHighlightShown()) << "the press's highlight is taken back";

    _city->AllowConstructionInfo(true);
    hut.ShowHighlight();
    _city->OnShowHint(&hut);
    EXPECT_TRUE(_city->IsContructionInfoVisible());
    EXPECT_EQ(_city->GetConstructions()->GetHinted(), &hut);
    const auto& pages = _city->GetInfoDialog()->GetPages();
    ASSERT_NE(pages, nullptr);
    // A page is named after the building and its level, so the hut restored to level 1 must open
    // "hut_1".
    EXPECT_EQ(pages->GetCurrentPage()->GetId(), "hut_1");
    // The chip the hut brings, and its resource's name.
    const auto ball = _city->GetInfoDialog()->GetWidget<quarn::CGuiImage>("ID_BALL_IMG");
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->GetSprite(), nullptr);
    auto& resource = _city->GetInfoDialog()->GetWidget<quarn::CGuiLabel>("ID_BALL_RESOURCE")->GetLabel();
    resource.UpdateBound();
    const std::string shown = resource.GetFormattedText().str();
    EXPECT_EQ(shown, "Its chips bring stuff");
    EXPECT_EQ(shown.find('%'), std::string::npos) << shown;

    // Closing through the view does more than shut the dialog: it also puts out the building's
    // light and forgets which one was hinted.
    _city->CloseInfoDialog();
    EXPECT_TRUE(_city->GetInfoDialog()->IsClosed()) << "closed at once";
    EXPECT_FALSE(hut.IsHighlightShown());
    EXPECT_EQ(_city->GetConstructions()->GetHinted(), nullptr);

    // Opens the page again, this time to show that withdrawing the permission drops a hint already
    // given and does not just refuse new ones.
    _city->OnShowHint(&hut);
    _city->AllowConstructionInfo(false);
    EXPECT_EQ(_city->GetConstructions()->GetHinted(), nullptr);
    EXPECT_FALSE(_city->IsInfoAllowed());
}

TEST_F(CommonCity, TheWidgetsGoWithTheSceneAndOpenAndCloseTogether)
{
    // The city can be shown and hidden with no scene at all; its widgets then open without a
    // container.
    _city->AttachToScene(nullptr);
    _city->Show();
    EXPECT_TRUE(_city->GetConstructions()->IsOpen());
    EXPECT_EQ(_city->GetConstructions()->GetContainer(), nullptr);
    _city->Hide();
    EXPECT_TRUE(_city->GetBackground()->IsClosed());
    EXPECT_TRUE(_city->GetForeground()->IsClosed());
    EXPECT_TRUE(_city->GetInfoDialog()->IsClosed()) << "the dialog is left as it was";
}

// Every building of the shipped city at every level: each level has its
// picture and its highlight, and its dust and glow; the files name nothing
// that the sprite, particle, sound or string tables lack, and every building
// has a page at every level.
TEST_F(CommonCity, ShippedFilesNameOnlyWhatExists)
{
    // Taken before the rebuild and compared at the end, so problems logged earlier by other code
    // do not count against this check.
    const unsigned before = Problems();
    _city->Reconstruct(CUser::CT_CURRENT);
    const auto& town = *_city->GetConstructions();
    // Seven times four and three more make 31. Asserted first, since with an empty town the loop
    // below would pass without checking anything.
    ASSERT_EQ(town.GetIds().size(), 31u) << "seven epochs of four and three for the finished game";
    const std::set<std::string> ids(town.GetIds().begin(), town.GetIds().end());
    // A set drops repeats, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), town.GetIds().size());
    const auto& pages = *_city->GetInfoDialog()->GetPages();
    for (const std::string& id : town.GetIds()) {
        SCOPED_TRACE(id);
        CConstruction& building = Building(id);
        ASSERT_EQ(building.GetUpgrades().size(), 3u);
        for (std::uint32_t level = 0; level < 3; ++level) {
            SCOPED_TRACE(level);
            int pictures = 0;
            for (const auto& layer : building.GetLayers()) {
                // A layer counts for the level if it is bound to it or to every level; one shared
                // layer is thus counted again at each level.
                if (layer.upgrade != level && layer.upgrade != CConstruction::k_every_level)
                    continue;
                EXPECT_EQ(layer.container->GetObjects().size(), 1u) << "every item was made";
                pictures
                    += layer.type == CConstruction::LT_NORMAL || layer.type == CConstruction::LT_HIGHLIGHT;
            }
            // Dust and glow layers are passed over in this count; what remains at each level is
            // two pictures, the building and its highlight.
            EXPECT_EQ(pictures, 2);
            // An index of -1, cast to the unsigned type, is the answer for a page that does not
            // exist.
            EXPECT_NE(pages.GetPageIndex(id + "_" + std::to_string(level)), static_cast<unsigned long>(-1));
        }
        EXPECT_EQ(building.GetAcquireEmitters().size(), 1u);
        ASSERT_EQ(building.GetFireworksWidgets().size(), 1u);
        EXPECT_EQ(building.GetFireworksWidgets()[0]->GetDescs().size(), 3u);
    }
    const auto& show = town.GetHighlightAppear();
    const auto& kinds = town.GetFireworkDescs();
    // The sounds are gathered first and looked up together, so the town's own and those of the
    // fireworks pass the same check.
    std::vector<std::string> sounds { show.build_sound, show.emitter_sound };
    for (const FireworkDesc& kind : kinds) {
        sounds.push_back(kind.flight_sound);
        sounds.push_back(kind.explosion_sound);
        EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(kind.emitter)) << kind.emitter;
        EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(kind.expl_alias)) << kind.expl_alias;
    }
    for (const std::string& sound : sounds)
        EXPECT_TRUE(quarn::engine::rm::sound_cache->Get(sound.c_str(), nullptr)) << sound;
    EXPECT_EQ(Problems(), before) << "nothing logged as missing";
}

TEST_F(CommonCity, EveryPlanHasAParticleScriptWithTheCitysEmitters)
{
    // One script for each plan, numbered from 0 to 27: the seven epochs of four, without the three
    // buildings of the finished game.
    for (int number = 0; number < 28; ++number) {
        SCOPED_TRACE(number);
        const std::string file = "settings/particles_constr_" + std::to_string(number) + ".xml";
        // The scripts in use, the city's own among them, are switched off first. Otherwise an
        // emitter missing from this file could be found in one loaded earlier.
        quarn::engine::particles::magic->OffScripts();
        quarn::engine::particles::magic->UseScript(file.c_str());
        for (const char* emitter :
            { "construction_dust", "construction_glow", "firework_rocket", "salute_burst_gold" })
            EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(emitter)) << emitter;
    }
}

// The shop shows the city behind its bottom panel as the city scene does,
// unmoved: every building's picture, at every level, lies on the screen above
// the panel's top edge, so the player sees each one rise as it is bought.
TEST_F(CommonCity, EveryBuildingStandsAboveTheShopsBottomPanel)
{
    // The panel's edge is read from the shop's own layout, so moving the panel there moves the
    // limit here as well.
    const quarn::CXmlFile shop("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList frame
        = shop.SelectFirstNode("Shop").SelectNodes("Dialogs/BottomShopPanel/Control[@id='ID_FRAME']");
    ASSERT_EQ(frame.GetLength(), 1u);
    const float panel_top = frame[0].GetAttrAsFloat("top", 0.0f);
    // A missing attribute reads as 0, which would put the limit at the top of the screen; the test
    // stops here instead of blaming every building.
    ASSERT_GT(panel_top, 0.0f);
    const auto width = static_cast<float>(quarn::kernel::graphics->GetWorldWidth());
    const auto height = static_cast<float>(quarn::kernel::graphics->GetWorldHeight());
    ASSERT_LE(panel_top, height);
    const auto& town = *_city->GetConstructions();
    ASSERT_EQ(town.GetIds().size(), 31u);
    for (const std::string& id : town.GetIds()) {
        CConstruction& building = Building(id);
        for (const auto& upgrade : building.GetUpgrades()) {
            SCOPED_TRACE(id + " at level " + std::to_string(upgrade.first));
            // Each level is restored in turn, so that the pictures are measured with the building
            // standing at that level.
            ASSERT_TRUE(building.UpgradeTo(upgrade.first, CConstruction::UT_RESTORE));
            int pictures = 0;
            for (const auto& layer : building.GetLayers()) {
                // Leaves dust, glow and the pictures of other levels out of the measure; they are
                // not bound by the panel's edge.
                if ((layer.type != CConstruction::LT_NORMAL && layer.type != CConstruction::LT_HIGHLIGHT)
                    || (layer.upgrade != upgrade.first && layer.upgrade != CConstruction::k_every_level))
                    continue;
                for (const auto& object : layer.container->GetObjects()) {
                    const auto sprite = std::dynamic_pointer_cast<quarn::CSprite>(object);
                    ASSERT_NE(sprite, nullptr);
                    const quarn::core::rect2<float> box = sprite->GetBounds();
                    // The building's place must lie strictly inside its picture, so a picture that
                    // was loaded but set down elsewhere does not pass.
                    EXPECT_TRUE(box.left < building.GetLeft() && building.GetLeft() < box.right
                        && box.top < building.GetTop() && building.GetTop() < box.bottom)
                        << "the picture stands on the building's place";
                    EXPECT_GE(box.left, 0.0f);
                    EXPECT_GE(box.top, 0.0f);
                    EXPECT_LE(box.right, width);
                    EXPECT_LE(box.bottom, panel_top) << "under the shop's panel";
                    ++pictures;
                }
            }
            // Guards the loop itself: were the filter to match nothing, none of the checks on the
            // edges would have run.
            EXPECT_EQ(pictures, 2);
        }
    }
}

// A pressed building's page opens between the shop's two panels, hiding
// neither the player's counters nor the construction slots.
TEST_F(CommonCity, TheInfoDialogOpensBetweenTheShopsPanels)
{
    const quarn::CXmlFile common("settings/scenes/common/common_dialogs.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList strip = common.SelectNodes("//Control[@id='ID_BACK_IMG_SHOP']");
    const quarn::CXmlFile shop("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList panel
        = shop.SelectFirstNode("Shop").SelectNodes("Dialogs/BottomShopPanel/Control[@id='ID_FRAME']");
    // Both lists are indexed at 0 below, so exactly one match is required before going on.
    ASSERT_EQ(strip.GetLength(), 1u);
    ASSERT_EQ(panel.GetLength(), 1u);
    // The strip's lower edge is worked out from its top and height; the dialog may touch it but
    // not reach above it.
    const float strip_bottom = strip[0].GetAttrAsFloat("top", 0.0f) + strip[0].GetAttrAsFloat("height", 0.0f);
    const auto frame = _city->GetInfoDialog()->FindWidget("ID_FRAME");
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->GetTop(), strip_bottom);
    EXPECT_LE(frame->GetTop() + frame->GetHeight(), panel[0].GetAttrAsFloat("top", 0.0f));
}

// The town grows epoch by epoch: with every epoch bought (the older ones grown
// a level a epoch), each new building covers the valley where it stands.
TEST_F(CommonCity, EveryEpochsBuildingsStandOverTheValley)
{
    const CEpochsDepot& epochs = *data::shop::epochs;
    ASSERT_EQ(epochs.GetEpochsCount(), 7u);
    // Draws the city as it now stands and reads the picture back. The order is the one on screen,
    // background, buildings, foreground, so a building hidden by the foreground does not show in
    // the pixels either.
    const auto frame = [&] {
        _city->Show();
        quarn::kernel::graphics->BeginScene({});
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        _city->GetBackground()->Render();
        _city->GetConstructions()->Render();
        _city->GetForeground()->Render();
        quarn::kernel::graphics->EndScene();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Four bytes a pixel for the whole viewport. The height is returned with the bytes,
        // because the width can then be worked out from their number.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(viewport[2]) * viewport[3] * 4);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return std::make_pair(viewport[3], pixels);
    };
    // Some pixel a little above the building's foot changed from the valley alone.
    const auto changed = [](const auto& before, const auto& after, const CConstruction& building) {
        const int height = after.first;
        const int width = static_cast<int>(after.second.size() / 4 / static_cast<std::size_t>(height));
        int differing = 0;
        // Nine points straight above the foot, from 8 to 40 pixels up. One that differs is enough,
        // so a gap in the painted wall does not fail the building.
        for (int dy = 8; dy <= 40; dy += 4) {
            const int x = static_cast<int>(building.GetLeft());
            // The rows read back start at the bottom of the picture while the view counts from the
            // top, so y is turned over. The view's coordinates are taken as pixels, which holds
            // while the viewport has the size of the world.
            const int y = height - 1 - (static_cast<int>(building.GetTop()) - dy);
            if (x < 0 || x >= width || y < 0 || y >= height)
                continue;
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            // Compares red and green; a change in blue alone does not count as a difference.
            differing
                += before.second[at] != after.second[at] || before.second[at + 1] != after.second[at + 1];
        }
        return differing > 0;
    };
    // Drawn before anything is bought, as the picture that all later ones are compared with.
    const auto valley = frame();
    for (std::uint32_t built = 1; built <= epochs.GetEpochsCount(); ++built) {
        SCOPED_TRACE(built);
        // Each older epoch is a level further on, up to level 2. With four epochs built, epochs 0
        // to 3 stand at levels 2, 2, 1 and 0. Since e is below built, the subtraction cannot wrap
        // round.
        for (std::uint32_t e = 0; e < built; ++e)
            for (const auto& construction : epochs.GetEpoch(e).constructions)
                Own(data::user->_city, construction.id, true, std::min(2u, built - 1 - e));
        _city->Reconstruct(CUser::CT_CURRENT);
        const auto town = frame();
        // Just the newest epoch is checked in each round; the older ones had their turn in the
        // rounds before.
        for (const auto& construction : epochs.GetEpoch(built - 1).constructions)
            EXPECT_TRUE(changed(valley, town, Building(construction.id))) << construction.id;
    }
}

} // namespace
