// Constructions: loading, drawing order, hit tests, upgrades, the build show
// and the highlight, on the real engine with the city's particle script.
#include "city_engine.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/sprite.h"
#include "velmora/city/construction.h"
#include "velmora/city/construction_event.h"
#include "velmora/city/constructions.h"
#include "velmora/city/fireworks_widget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::test::CityEngine;

// Settings shared by every building in the town. The house overrides only salut_start_time, with
// 0.8, and keeps the other values from here. Transparency runs the opposite way to opacity: 1 is
// invisible, so the layer appear effect goes from invisible to fully drawn in 0.4 seconds.
const char* const k_common = R"(
    <Common>
        <HighlightTime enter="0.5" leave="0.25"/>
        <LayerAppearTransformation duration="0.4">
            <Transparency linear="1"><Point t="0" alpha="1"/><Point t="1" alpha="0"/></Transparency>
        </LayerAppearTransformation>
        <HighlightLayerAppear build_sound="build" emitter_start_time="0.3" emitter_sound="salute" salut_start_time="0.6">
            <Transformation duration="0.2">
                <Transparency linear="1"><Point t="0" alpha="1"/><Point t="1" alpha="1"/></Transparency>
            </Transformation>
        </HighlightLayerAppear>
        <Fireworks><Firework emitter="firework_rocket" expl_alias="firework_burst" flight_time="0.3"/></Fireworks>
    </Common>)";

// A house with two levels, its dust, glow, fireworks and a sign drawn after the
// tower; a tower of one level whose highlight serves every level.
const char* const k_town = R"(
    <Construction id="house" left="200" top="300">
        <HighlightLayerAppear salut_start_time="0.8"/>
        <Upgrades><Upgrade id="0" enable_user_events="first, second"/><Upgrade id="1"/></Upgrades>
        <Layer type="normal" upgrade="0">
            <Item type="sprite" alias="chip_red"/><Item type="sprite"/><Item type="hologram" alias="chip_red"/>
        </Layer>
        <Layer upgrade="1"><Item type="sprite" alias="chip_blue"/></Layer>
        <Layer type="highlight" upgrade="0"><Item type="sprite" alias="chip_red"/></Layer>
        <Layer type="highlight" upgrade="1"><Item type="sprite" alias="chip_blue"/></Layer>
        <Layer type="temp"><Item type="emitter" alias="construction_dust"/><Item type="emitter"/></Layer>
        <Layer type="acquire"><Item type="emitter" alias="construction_glow" offset="0 -20"/></Layer>
        <Layer type="normal" show_after="tower"><Item type="label" string="game_title" style="text"/></Layer>
        <Fireworks size="100 50" offset="-50 -200"/>
    </Construction>
    <Construction id="tower" left="500" top="300">
        <Upgrades><Upgrade id="0"/></Upgrades>
        <Layer upgrade="0"><Item type="sprite" alias="chip_green"/></Layer>
        <Layer type="highlight"><Item type="sprite" alias="chip_green"/></Layer>
        <Layer type="wonder" upgrade="4"><Item type="sprite" alias="chip_green"/></Layer>
    </Construction>)";

// Keeps the buildings whose hint was asked for and whose button was released, in call order;
// presses and hidden hints are dropped. The pointers are only compared with living buildings and
// own nothing.
class EventLog final : public IConstructionEvent {
public:
    void OnPressMainButton(CConstruction*) override { }
    void OnReleaseMainButton(CConstruction* c) override { released.push_back(c); }
    void OnShowHint(CConstruction* c) override { hinted.push_back(c); }
    void OnHideHint(CConstruction*) override { }

    std::vector<CConstruction*> hinted;
    std::vector<CConstruction*> released;
};

// Lets the tests press a construction as the engine's mouse handling does.
class PressableConstruction : public CConstruction {
public:
    using CConstruction::CConstruction;
    using CConstruction::DoPressMainButton;
    using CConstruction::DoReleaseMainButton;
};

class Constructions : public CityEngine {
protected:
    // Puts the common block in front of the buildings and the attributes into the root tag. The
    // result is only returned: a test must store it in _town before it calls House().
    std::shared_ptr<CConstructions> Make(const std::string& body = k_town, const std::string& attributes = "")
    {
        return std::make_shared<CConstructions>(
            Node(
                "<Constructions " + attributes + ">" + k_common + body + "</Constructions>", "Constructions"),
            &_events);
    }

    std::shared_ptr<CConstruction> House() const { return _town->GetConstruction("house"); }

    // The first layer of the type and level.
    static const CConstruction::LayerDesc& Layer(
        const CConstruction& c, CConstruction::LayerType type, std::uint32_t upgrade)
    {
        const auto& layers = c.GetLayers();
        // The match on the level is exact, so a layer without an upgrade attribute is found with
        // k_all and not with a level's number. That keeps the house's sign, also a normal layer,
        // from being taken for the layer of level 0 or 1.
        const auto found = std::find_if(layers.begin(), layers.end(),
            [&](const CConstruction::LayerDesc& l) { return l.type == type && l.upgrade == upgrade; });
        EXPECT_NE(found, layers.end());
        return *found;
    }
    static bool Shown(const CConstruction& c, CConstruction::LayerType type, std::uint32_t upgrade)
    {
        return Layer(c, type, upgrade).container->IsVisible();
    }
    // Counts effects that are running, not those attached: a restored level has its appear effect
    // attached but not playing.
    static bool Playing(const CConstruction& c, CConstruction::LayerType type, std::uint32_t upgrade)
    {
        return Layer(c, type, upgrade).container->GetPlayingEffects() > 0;
    }

    // Goes in steps of 50 ms and rounds up, so 2000 makes 40 steps and 2010 would make 41.
    void Run(quarn::AWidget& c, std::uint32_t ms)
    {
        for (std::uint32_t t = 0; t < ms; t += 50)
            Step(c, 50);
    }

    // Declared before _town, so it is destroyed after it: the buildings hold a pointer to this log
    // for as long as they live.
    EventLog _events;
    std::shared_ptr<CConstructions> _town;
};

constexpr std::uint32_t k_all = CConstruction::k_every_level;
constexpr auto k_normal = CConstruction::LT_NORMAL;
constexpr auto k_highlight = CConstruction::LT_HIGHLIGHT;
constexpr auto k_temp = CConstruction::LT_TEMP;
constexpr auto k_acquire = CConstruction::LT_ACQUIRE;

// Loads the town and checks what was read before anything is built, including what the loader
// leaves out or fills in from the common block.
TEST_F(Constructions, LoadTheirLevelsLayersItemsAndSettings)
{
    _town = Make();
    EXPECT_EQ(_town->GetIds(), (std::vector<std::string> { "house", "tower" }));
    // The two times are static members of the container class, so a load sets them for all
    // buildings at once and they outlive the container.
    EXPECT_FLOAT_EQ(CConstructions::g_enter_mouse_time, 0.5f);
    EXPECT_FLOAT_EQ(CConstructions::g_leave_mouse_time, 0.25f);
    const auto house = House();
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->IsClosed());
    EXPECT_EQ(house->GetLevel(), CConstruction::k_not_built);
    ASSERT_EQ(house->GetUpgrades().size(), 2u);
    EXPECT_EQ(
        house->GetUpgrades().at(0).enable_user_events, (std::vector<std::string> { "first", "second" }));
    const auto& settings = house->GetHighlightAppear();
    EXPECT_EQ(settings.build_sound, "build");
    // The house has a HighlightLayerAppear of its own without this attribute, so the common 0.3
    // still counts: the settings are merged value by value, not replaced as a block.
    EXPECT_FLOAT_EQ(settings.emitter_start_time, 0.3f);
    EXPECT_FLOAT_EQ(settings.salut_start_time, 0.8f) << "its own value";
    // Two normal and two highlight layers for the levels, one temp, one acquire and the sign make
    // seven. The sign counts here although the tower draws it.
    ASSERT_EQ(house->GetLayers().size(), 7u);
    EXPECT_EQ(Layer(*house, k_normal, 0).container->GetObjects().size(), 1u)
        << "empty and unknown items left out";
    // Of the two emitter items the one without an alias is left out.
    EXPECT_EQ(Layer(*house, k_temp, k_all).container->GetObjects().size(), 1u);
    // Normal and highlight layers of a level get an appear effect at load, attached and waiting;
    // the temp layer gets none.
    EXPECT_EQ(Layer(*house, k_normal, 1).container->GetAttachedEffects(), 1) << "the appear effect's clone";
    EXPECT_EQ(Layer(*house, k_highlight, 0).container->GetAttachedEffects(), 1);
    EXPECT_EQ(Layer(*house, k_temp, k_all).container->GetAttachedEffects(), 0);
    ASSERT_EQ(house->GetAcquireEmitters().size(), 1u);
    // The emitter has a visibility of its own beside its layer's, which lets the show reveal the
    // layer first and the glow later.
    EXPECT_FALSE(house->GetAcquireEmitters()[0].second->IsVisible());
    for (const auto& layer : house->GetLayers())
        EXPECT_FALSE(layer.container->IsVisible());
    ASSERT_EQ(house->GetFireworksWidgets().size(), 1u);
    // The offset is added to the building's position and gives the top left corner: 200 - 50 = 150
    // and 300 - 200 = 100. The size of 100 by 50 then puts the right edge at 250 and the bottom at
    // 150.
    const auto& rect = house->GetFireworksWidgets()[0]->GetDestRect();
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.right, 250);
    EXPECT_EQ(rect.bottom, 150);
    EXPECT_EQ(house->GetFireworksWidgets()[0]->GetDescs().size(), 1u) << "the common kinds";
    const auto tower = _town->GetConstruction("tower");
    // The tower's layer of type "wonder" is found as a normal one. Its level 4 has no Upgrade
    // element, and the layer is loaded all the same.
    EXPECT_EQ(Layer(*tower, k_normal, 4).container->GetObjects().size(), 1u) << "an unknown type is normal";
}

// The sign stays in the house's layer list, and the tower's render-after list holds the same
// container, so the house governs its visibility while the tower decides when it is drawn.
TEST_F(Constructions, ALayerShownAfterAnotherBuildingIsDrawnByThatBuilding)
{
    _town = Make();
    const auto house = House();
    const auto tower = _town->GetConstruction("tower");
    // The sign is the last Layer element of the house; a layer added after it in k_town would
    // break this lookup.
    const auto& sign = house->GetLayers().back();
    ASSERT_EQ(sign.show_after, "tower");
    ASSERT_EQ(tower->GetRenderAfter().size(), 1u);
    EXPECT_EQ(tower->GetRenderAfter()[0], sign.container);
    EXPECT_TRUE(house->GetRenderAfter().empty());
    // The container's children: the buildings in order, then their fireworks.
    const auto& children = _town->GetWidgets();
    // Only the house has a Fireworks element, so two buildings and one widget make three. Coming
    // last, the fireworks are drawn over every building.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], house);
    EXPECT_EQ(children[1], tower);
    EXPECT_EQ(children[2], house->GetFireworksWidgets()[0]);
    // Built, the house shows its sign but draws it only through the tower.
    house->UpgradeTo(0, CConstruction::UT_RESTORE);
    EXPECT_TRUE(sign.container->IsVisible());
    tower->Render();
    house->Render();
}

// Each building is restored, which leaves its highlight hidden, and is hit all the same: the test
// reads the highlight picture of the current level, whether or not it is on screen.
TEST_F(Constructions, APressHitsOnlyOpaquePixelsOfTheCurrentHighlight)
{
    struct Case {
        const char* name;
        const char* id;
        unsigned long level; // k_not_built: left unbuilt
        float dx;
        float dy;
        bool hit;
    };
    const Case cases[] = {
        { "centre of the level's highlight", "house", 0, 0, 0, true },
        { "transparent corner", "house", 0, 30, 30, false },
        { "beside the picture", "house", 0, 60, 0, false },
        { "unbuilt", "house", CConstruction::k_not_built, 0, 0, false },
        { "other level's highlight", "house", 1, 0, 0, true },
        { "every level's highlight", "tower", 0, 0, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh town for each case, so that no level is carried over from the case before.
        _town = Make();
        const auto building = _town->GetConstruction(c.id);
        if (c.level != CConstruction::k_not_built) {
            ASSERT_TRUE(building->UpgradeTo(c.level, CConstruction::UT_RESTORE));
        }
        // The offsets count from the building's position: for the house at 200, 300 the
        // transparent corner is asked for at 230, 330.
        EXPECT_EQ(building->ContainsBySelf(building->GetLeft() + c.dx, building->GetTop() + c.dy), c.hit);
    }
}

// Purchase, restore and animated change differ in which layers they show, whether the appear
// effects play and whether the sound and timers start. Building a house that already stands acts
// as a restore, so the show cannot run twice.
TEST_F(Constructions, AnUpgradeShowsTheLevelsLayersByItsType)
{
    struct Case {
        const char* name;
        bool built_before; // restored at level 0 first
        unsigned long level;
        CConstruction::UpgradeType type;
        bool normal_shown;
        bool normal_plays;
        bool highlight_shown;
        bool highlight_plays;
        bool temp_shown;
        bool show_runs; // sound and timers
    };
    const Case cases[] = {
        { "purchase", false, 0, CConstruction::UT_BUILD, true, true, true, true, true, true },
        { "first build at another level", false, 1, CConstruction::UT_BUILD, true, false, true, false, true,
            true },
        { "restore", false, 0, CConstruction::UT_RESTORE, true, false, false, false, false, false },
        { "build of a built one restores", true, 1, CConstruction::UT_BUILD, true, false, false, false, false,
            false },
        { "animated change", true, 1, CConstruction::UT_ANIMATE, true, true, true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _town = Make();
        // The list of played sounds belongs to the fixture and would otherwise still hold the
        // "build" of an earlier case.
        _media.played.clear();
        const auto house = House();
        if (c.built_before)
            house->UpgradeTo(0, CConstruction::UT_RESTORE);
        ASSERT_TRUE(house->UpgradeTo(c.level, c.type));
        const auto level = static_cast<std::uint32_t>(c.level);
        EXPECT_TRUE(house->IsOpen());
        EXPECT_EQ(house->GetLevel(), c.level);
        EXPECT_EQ(Shown(*house, k_normal, level), c.normal_shown);
        // Works only for levels 0 and 1, where 1 - level names the other one; with a higher level
        // the unsigned subtraction would wrap around.
        EXPECT_FALSE(Shown(*house, k_normal, 1 - level)) << "the other level";
        EXPECT_EQ(Playing(*house, k_normal, level), c.normal_plays);
        EXPECT_EQ(Shown(*house, k_highlight, level), c.highlight_shown);
        EXPECT_EQ(Playing(*house, k_highlight, level), c.highlight_plays);
        EXPECT_EQ(Shown(*house, k_temp, k_all), c.temp_shown);
        EXPECT_EQ(Shown(*house, k_acquire, k_all), c.temp_shown);
        EXPECT_FALSE(house->GetAcquireEmitters()[0].second->IsVisible()) << "not yet due";
        // Either reason is enough. The first build at level 1 plays no appear effect but has its
        // timers running, and the animated change has no timers but plays its effects.
        EXPECT_EQ(house->IsUpgrading(), c.show_runs || c.normal_plays);
        const std::vector<std::string> build { "build" };
        // No time has passed since the upgrade, so the emitter's "salute", due at 0.3 seconds,
        // must not be in the list yet.
        EXPECT_EQ(_media.played, c.show_runs ? build : std::vector<std::string> {});
    }
}

// The house has Upgrade elements 0 and 1 only. Levels 2 and 7 are refused with false, and both the
// unbuilt state and a level reached earlier stay as they were.
TEST_F(Constructions, ALevelWithoutAnUpgradeElementChangesNothing)
{
    _town = Make();
    const auto house = House();
    EXPECT_FALSE(house->UpgradeTo(2, CConstruction::UT_BUILD));
    EXPECT_TRUE(house->IsClosed());
    EXPECT_EQ(house->GetLevel(), CConstruction::k_not_built);
    ASSERT_TRUE(house->UpgradeTo(1, CConstruction::UT_RESTORE));
    EXPECT_FALSE(house->UpgradeTo(7, CConstruction::UT_RESTORE));
    EXPECT_EQ(house->GetLevel(), 1u);
    EXPECT_TRUE(Shown(*house, k_normal, 1));
    EXPECT_FALSE(_town->Upgrade("castle", 0, CConstruction::UT_BUILD)) << "no such building";
    EXPECT_FALSE(_town->IsUpgrading("castle"));
    // There is no result to check: finishing a building that does not exist simply has to return.
    _town->FinishUpgrading("castle");
}

// Runs the show frame by frame and notes when each step first appears, then compares the times
// with the settings of the house.
TEST_F(Constructions, TheBuildShowRunsItsStepsInTimeAndCountsAsUpgradingToItsEnd)
{
    _town = Make();
    const auto house = House();
    ASSERT_TRUE(house->UpgradeTo(0, CConstruction::UT_BUILD));
    const auto& salute = *house->GetFireworksWidgets()[0];
    const auto glow = house->GetAcquireEmitters()[0].second;
    // Zero means "not seen yet" in these four times. The loop starts at 50, so it can't be
    // mistaken for a real moment.
    std::uint32_t glow_at = 0;
    std::uint32_t salute_at = 0;
    std::uint32_t temp_gone_at = 0;
    std::uint32_t ended_at = 0;
    // Stops as soon as the house no longer counts as upgrading; 20 seconds is only the limit for a
    // show that never ends.
    for (std::uint32_t t = 50; t <= 20000 && !ended_at; t += 50) {
        Step(*_town, 50);
        if (!glow_at && glow->IsVisible())
            glow_at = t;
        if (!salute_at && !salute.GetFireworks().empty())
            salute_at = t;
        if (!temp_gone_at && !Shown(*house, k_temp, k_all))
            temp_gone_at = t;
        if (!house->IsUpgrading())
            ended_at = t;
    }
    // With steps of 50 ms, 0.3 seconds falls exactly on the sixth. The salute comes at 800 and not
    // at the common 600 because the house has its own salut_start_time.
    EXPECT_EQ(glow_at, 300u);
    EXPECT_EQ(salute_at, 800u);
    EXPECT_GT(temp_gone_at, 0u) << "the dust ran out and its layer hid itself";
    EXPECT_GT(ended_at, salute_at);
    EXPECT_TRUE(salute.GetFireworks().empty());
    EXPECT_FALSE(glow->IsAlive());
    const std::vector<std::string> sounds { "build", "salute" };
    // Only the first two sounds are compared, which leaves room for others later in the show.
    EXPECT_EQ(std::vector<std::string>(_media.played.begin(), _media.played.begin() + 2), sounds);
}

TEST_F(Constructions, FinishingTheShowEndsItForGoodTimersIncluded)
{
    _town = Make();
    const auto house = House();
    ASSERT_TRUE(house->UpgradeTo(0, CConstruction::UT_BUILD));
    // One step of 50 ms gets the show going but stays short of the glow at 300 and the salute at
    // 800, so both are still waiting when the show is finished.
    Step(*_town, 50);
    house->FinishUpgrading();
    EXPECT_FALSE(Shown(*house, k_temp, k_all));
    EXPECT_FALSE(Shown(*house, k_highlight, 0));
    EXPECT_FALSE(Shown(*house, k_acquire, k_all));
    // The built level is the one layer here that must survive the finish; the temp, highlight and
    // acquire layers belong to the show.
    EXPECT_TRUE(Shown(*house, k_normal, 0));
    EXPECT_TRUE(house->GetFireworksWidgets()[0]->IsClosed());
    // The appear effects stand at their ends and stop with the next frame.
    Step(*_town, 16);
    EXPECT_FALSE(Playing(*house, k_normal, 0));
    EXPECT_FALSE(house->IsUpgrading());
    // Nothing left to fire later, in whatever scene the city is shown then.
    _media.played.clear();
    // Two seconds reach well past 300 and 800 ms, so a timer that had survived would show itself
    // as a firework, a visible glow or a sound.
    Run(*_town, 2000);
    EXPECT_TRUE(house->GetFireworksWidgets()[0]->GetFireworks().empty());
    EXPECT_FALSE(house->GetAcquireEmitters()[0].second->IsVisible());
    EXPECT_TRUE(_media.played.empty());
    EXPECT_FALSE(house->IsUpgrading());
}

// Fades in for part of the way, turns back, and checks that the way out starts from the
// transparency reached and not from an end.
TEST_F(Constructions, TheHighlightFadesInAndOutFromWhereItStands)
{
    _town = Make();
    const auto house = House();
    // A restore leaves the highlight hidden with no appear effect playing, so the transparency
    // read below comes from the fade alone.
    ASSERT_TRUE(house->UpgradeTo(0, CConstruction::UT_RESTORE));
    const auto& glow = *Layer(*house, k_highlight, 0).container;
    house->ShowHighlight();
    EXPECT_TRUE(glow.IsVisible());
    EXPECT_TRUE(house->IsHighlightShown());
    house->ShowHighlight();
    // The second call must not add another fade: the appear effect from loading and a single fade
    // make two.
    EXPECT_EQ(glow.GetAttachedEffects(), 2) << "one fade beside the appear effect";
    Step(*house, 250);
    EXPECT_NEAR(glow.GetTransparency(), 0.5f, 0.02f) << "half of the half-second fade in";
    house->HideHighlight();
    EXPECT_FALSE(house->IsHighlightShown());
    Step(*house, 60);
    // A whole fade out takes 0.25 seconds, so 60 ms covers 0.06 / 0.25 = 0.24, and 0.5 + 0.24 =
    // 0.74.
    EXPECT_NEAR(glow.GetTransparency(), 0.74f, 0.02f) << "on from 0.5 at a quarter second a whole fade";
    // The remaining 0.26 needs 65 ms, so 100 ms carries the fade to its end.
    Step(*house, 100);
    EXPECT_NEAR(glow.GetTransparency(), 1.0f, 0.001f);
    EXPECT_TRUE(glow.IsVisible()) << "the fade leaves it invisible, not hidden";
    EXPECT_FALSE(Layer(*house, k_highlight, 1).container->IsVisible()) << "other levels stay out";
}

// During the build show a press is only remembered; once the show is over it lights the highlight
// and asks for the hint at once.
TEST_F(Constructions, APressDuringTheShowWaitsAndAPressAfterItShowsTheHint)
{
    const quarn::CXmlNode town
        = Node(std::string("<Constructions>") + k_common + k_town + "</Constructions>", "Constructions");
    const HighlightAppearDesc settings { "build", 0.3f, "salute", 0.6f, nullptr };
    // Made directly rather than by the container, because the press methods are reachable only
    // through the derived class. The settings are therefore passed by hand, and the first
    // Construction node is the house.
    auto house = std::make_shared<PressableConstruction>(
        town.SelectFirstNode("Construction"), &_events, nullptr, settings, std::vector<FireworkDesc> {});
    ASSERT_TRUE(house->UpgradeTo(0, CConstruction::UT_BUILD));
    house->DoPressMainButton();
    EXPECT_TRUE(house->IsHintPending());
    EXPECT_FALSE(house->IsHighlightShown());
    EXPECT_TRUE(_events.hinted.empty());
    house->HideHighlight();
    EXPECT_FALSE(house->IsHintPending()) << "hiding forgets the waiting press";
    house->FinishUpgrading();
    house->DoPressMainButton();
    EXPECT_TRUE(house->IsHighlightShown());
    // Exactly one entry: the press forgotten during the show has not come through after it.
    EXPECT_EQ(_events.hinted, std::vector<CConstruction*> { house.get() });
    house->DoReleaseMainButton();
    EXPECT_EQ(_events.released, std::vector<CConstruction*> { house.get() });
}

// The attribute builds the town during loading, as a purchase would: the house is already
// upgrading before any frame has passed. The shed has only a level 1, so the request for level 0
// leaves it unbuilt.
TEST_F(Constructions, ShowImmediatelyBuildsEveryBuildingThatHasALevelZero)
{
    _town = Make(std::string(k_town)
            + R"(<Construction id="shed"><Upgrades><Upgrade id="1"/></Upgrades></Construction>)",
        "show_immediately=\"1\"");
    EXPECT_EQ(House()->GetLevel(), 0u);
    EXPECT_TRUE(House()->IsUpgrading());
    EXPECT_EQ(_town->GetConstruction("tower")->GetLevel(), 0u);
    EXPECT_EQ(_town->GetConstruction("shed")->GetLevel(), CConstruction::k_not_built);
}

// A second building with a known id and a building without Upgrades are both left out. The rest of
// the town loads as usual, and each refusal logs one problem.
TEST_F(Constructions, ContentThatWouldReachTheWrongBuildingIsRefusedAndLogged)
{
    // Taken before the load, so that only the problems it adds are counted.
    const unsigned before = Problems();
    _town = Make(std::string(k_town) + R"(
        <Construction id="house" left="900" top="10"><Upgrades><Upgrade id="0"/></Upgrades></Construction>
        <Construction id="ruin"><Layer><Item type="sprite" alias="chip_red"/></Layer></Construction>)");
    EXPECT_EQ(_town->GetIds(), (std::vector<std::string> { "house", "tower" }));
    EXPECT_FLOAT_EQ(House()->GetLeft(), 200.0f) << "the first house stays";
    EXPECT_EQ(_town->GetConstruction("ruin"), nullptr);
    EXPECT_EQ(Problems(), before + 2);
}

// The first load sets 0.5 and 0.25, which proves that the zeros come from the second: a load
// without a Common block resets the static times instead of keeping the old ones.
TEST_F(Constructions, ASecondLoadWithoutTimesMakesHighlightsInstant)
{
    _town = Make();
    _town = std::make_shared<CConstructions>(Node("<Constructions/>", "Constructions"), &_events);
    EXPECT_FLOAT_EQ(CConstructions::g_enter_mouse_time, 0.0f);
    EXPECT_FLOAT_EQ(CConstructions::g_leave_mouse_time, 0.0f);
}

} // namespace
