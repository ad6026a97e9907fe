// One XML document read as the panels beside the board read their nodes: the
// document is also the resource script of control kinds, and each "BonusPanel",
// "TimePanel" and "GameTopPanel" element, each of the adventure's result
// dialogs and each other mode's top panel and result dialog (and the root, as
// each of them) is built as its panel, opened, run over frames on the level
// clock while the pointer presses, asked for its positions and targets, and
// closed. Without a player or a board the panels skip what needs them, as they
// must. Malformed XML is a level-0 assert (crush_exception), which is what the
// program does.
#include "document_kinds.h"
#include "fake_caches.h"
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "null_graphics.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/param.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/impl/values_provider.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/level_time.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/time_game_panel.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

using namespace quarn;

namespace {

// The name the input bytes get in the memory-only file system; the document and the gui cache's
// script are both read from it, so one input supplies the panels and the control kinds they refer
// to.
constexpr const char* k_file = "settings/fuzz_panels.xml";
// The limit holds for each query, not for the whole input: with twelve kinds and one extra pass
// each for the root, an input makes at most 12 * (6 + 1) = 84 calls of the functions below.
constexpr std::size_t k_max_panels = 6;
constexpr int k_frames = 10;

// Everything the panels reach through the engine's registries. Members are constructed in
// declaration order, so each slot must stay below the object whose address it takes, and the
// constructor's body runs only once all the slots are filled.
struct Rig {
    Rig()
    {
        controls_provider = engine_impl::CreateControlsSystem();
        engine::controls.fill(controls_provider->GetControlsSystem());
        values_provider = engine_impl::CreateValuesSystem();
        // This has to come before the Create calls below, which go through engine::values.
        engine::values.fill(values_provider->GetValuesSystem());
        observers_provider = engine_impl::CreateObserversSystem();
        engine::observers.fill(observers_provider->GetObserversSystem());
        // Run writes to this value and the next through Find without testing the result, so both
        // must exist before the first panel runs.
        engine::values->Create("GV_LEVEL_TIME_LEFT", core::param(0.0f));
        engine::values->Create("GV_LEVEL_TIME", core::param(0.0f));
        engine::values->Create("vlm1", core::param(0));
    }

    test::GuiRig gui;
    // Only the input exists: an Include naming another file reads nothing.
    test::MemoryOnlyFileSystem fs;
    test::NullGraphics graphics;
    test::FakeTextureCache textures;
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    test::ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    core::static_interface<engine_impl::IControlsProvider> controls_provider;
    core::static_interface<engine_impl::IValuesProvider> values_provider;
    core::static_interface<engine_impl::IObserversProvider> observers_provider;
};

Rig& TheRig()
{
    // Allocated once and never deleted, so no slot is emptied at exit. Whatever one input changes
    // here is still there for the next one, which is why the entry point and Run put shared state
    // back.
    static Rig* rig = new Rig;
    return *rig;
}

// Frames of the level clock with the pointer pressing across the panel.
void Run(Rig& rig, CGuiDialog& panel)
{
    test::GuiRig& gui = rig.gui;
    // Opened without waiting for an opening animation, so the few frames below are spent on the
    // open panel.
    panel.InstantOpen();
    gui.loop.delta = 0.25f;
    for (int frame = 0; frame < k_frames; ++frame) {
        // Moves the pointer before the panel reads its input, so each frame sees its own position.
        // Frame 9, the last, is odd and ends with the button let go.
        test::SweepPointer(gui, frame);
        // The clock moves 250 for each delta of 0.25: it reads 0 in the first frame and 2250 in
        // the last. Every Run starts it from 0 again, so a second Run on the same panel sees time
        // jump back.
        CLevelTime::set(static_cast<std::uint32_t>(frame) * 250u);
        // Counts down from 10 to 1 while the value below climbs from 0 to 360, so the share of
        // time left differs in every frame, and the first frame meets a level time of zero.
        engine::values->Find("GV_LEVEL_TIME_LEFT")->_value
            = core::param(static_cast<float>(k_frames - frame));
        engine::values->Find("GV_LEVEL_TIME")->_value = core::param(static_cast<float>(frame) * 40.0f);
        panel.ProcessInput(gui.loop.delta);
        panel.Update(gui.loop.delta);
        panel.Render();
    }
    panel.InstantClose();
    // The mouse belongs to the shared rig; the next panel must not start with this one's pointer
    // state.
    gui.mouse.Reset();
}

void RunBonusPanel(Rig& rig, const CXmlNode& node)
{
    const auto panel = std::make_shared<CBonusGamePanel>(node, nullptr, nullptr);
    // Goes on purpose past the count: were it 4, the indices would be 0 to 5, so out-of-range
    // requests are made as well.
    for (std::uint32_t index = 0; index <= BgpBonusesCount + 1; ++index) {
        panel->GetBonusIndicatorCenter(index);
        panel->ResetBonus(index);
    }
    Run(rig, *panel);
}

void RunTimePanel(Rig& rig, const CXmlNode& node)
{
    const auto panel = std::make_shared<CTimeGamePanel>(node, nullptr);
    // Asked before the panel has been opened or updated, so the answers rest on construction
    // alone.
    panel->GetTimeIndicatorPos();
    panel->GetHintTarget();
    panel->StartTimeWaterFall();
    panel->SetTimeRate(0.3f, true);
    Run(rig, *panel);
    // From here on the panel has been closed by Run, so these calls test it in that state.
    panel->SetTimeRate(2.0f, false);
    panel->IsTimeWaterFallAlive();
    panel->StopTimeWaterFall();
}

void RunTopPanel(Rig& rig, const CXmlNode& node)
{
    const auto panel = std::make_shared<CAdventureTopPanel>(node, nullptr);
    panel->TuneForShop();
    // Comes after the shop's tuning, so the frames below run with the game's, applied over what
    // the shop's left behind.
    panel->TuneForGame();
    // Blinking and danger are started before Run and stopped after it, so they are active during
    // the frames.
    panel->StartResourcesBlink({ true, false, true, true, true });
    panel->UpdateDanger(1.0f);
    for (int event : { 101, 102, 103 })
        panel->OnEvent(event, core::param(1), core::param());
    Run(rig, *panel);
    for (ResourceType type = 0; type < 12; ++type)
        panel->GetResourceIndicatorPos(type);
    panel->GlareTrophyButtonIfNeed();
    panel->StopResourcesBlink();
    panel->StopDanger();
}

void RunModeTopPanel(Rig& rig, const CXmlNode& node)
{
    // All three modes' panels are built from the same node whichever query found it, so each also
    // reads elements written for the others.
    const auto tourney = std::make_shared<CTourneyTopPanel>(node, nullptr);
    Run(rig, *tourney);
    const auto extras = std::make_shared<CExtrasTopPanel>(node, nullptr);
    Run(rig, *extras);
    const auto blitz = std::make_shared<CBlitzTopPanel>(node, nullptr);
    blitz->StartBlitz();
    blitz->UpdateCup();
    blitz->SetCup("");
    blitz->SetCup("CUP_GOLD");
    blitz->OnEvent(1001, core::param(62), core::param());
    Run(rig, *blitz);
}

// Each result dialog opened twice with a level's statistics, its timers run out.
void RunModeDialog(Rig& rig, const CXmlNode& node)
{
    LevelPlayStatistics statistics;
    statistics.time = 83.7f;
    statistics.time_left = 12.5f;
    const auto tourney = std::make_shared<CTourneyLevelCompleteDialog>(node, nullptr);
    const auto extras = std::make_shared<CExtrasLevelCompleteDialog>(node, nullptr);
    const auto cup = std::make_shared<CBlitzCupGainDialog>(node, nullptr);
    // The second round reopens the same objects, so anything left from the first opening and
    // closing is met again; the cup dialog gets a different cup each time.
    for (int round = 0; round < 2; ++round) {
        tourney->Open(statistics);
        extras->Open(statistics);
        cup->Open(std::string(round == 0 ? "CUP_SILVER" : "NONE"));
        for (CGuiDialog* dialog :
            std::initializer_list<CGuiDialog*> { tourney.get(), extras.get(), cup.get() }) {
            // Ends the opening that Open began, before Run opens the dialog once more and starts
            // its frames.
            dialog->FinishOpening();
            Run(rig, *dialog);
        }
    }
    const auto over = std::make_shared<CBlitzGameOverDialog>(node, nullptr);
    over->Tune();
    Run(rig, *over);
    const auto restart = std::make_shared<CBlitzRestartDialog>(node, nullptr);
    Run(rig, *restart);
}

// Clicks of every control the dialog holds, as its controls report them.
void ClickAll(CGuiDialog& dialog)
{
    // Visits only the dialog's direct children; widgets that are not controls fail the cast and
    // are skipped. The handler is called directly, so a control's place on the screen does not
    // matter.
    for (const auto& widget : dialog.GetWidgets()) {
        if (const auto control = std::dynamic_pointer_cast<CGuiControl>(widget))
            dialog.OnControlClick(control.get());
    }
}

void RunLevelComplete(Rig& rig, const CXmlNode& node)
{
    const auto dialog = std::make_shared<CAdventureLevelCompleteDialog>(node, nullptr);
    LevelPlayStatistics statistics;
    statistics.time = 61.5f;
    statistics.time_left = 20.0f;
    statistics.resources[1] = 100;
    statistics.bonus_res_type = 3;
    statistics.bonus_res_amount = 40;
    dialog->Open(statistics);
    Run(rig, *dialog);
    // A second opening of the same dialog, this time clicked before its frames, with all winding
    // steps started after the clicks.
    dialog->Open(statistics);
    ClickAll(*dialog);
    dialog->StartWinding(CAdventureLevelCompleteDialog::all_steps);
    dialog->IsWinding(CAdventureLevelCompleteDialog::all_steps);
    Run(rig, *dialog);
}

void RunOutcomeDialogs(Rig& rig, const CXmlNode& node)
{
    const auto extra = std::make_shared<CAdventureBuyExtraTimeDialog>(node, nullptr);
    // The same dialog is set up five times over, so the clicks and frames below see the values of
    // type 4.
    for (unsigned long type = 0; type <= 4; ++type)
        extra->Init(29.9f, 300, type);
    ClickAll(*extra);
    Run(rig, *extra);
    const auto lives = std::make_shared<CAdventureLivesLeftDialog>(node, nullptr);
    Run(rig, *lives);
    const auto second = std::make_shared<CAdventureMisericordeDialog>(node, nullptr);
    ClickAll(*second);
    const auto over = std::make_shared<CAdventureGameOverDialog>(node, nullptr);
    Run(rig, *over);
    ClickAll(*over);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.gui.journal.muted = true;
    // The callback runs at once, while the gui cache is still registered. A crush_exception from a
    // panel is caught inside this call: the input's remaining kinds are dropped, but the cleanup
    // below still runs.
    test::WithDocumentKinds(
        rig.fs, rig.textures, k_file, data, size, [&rig](const CXmlFile& file, IGuiCache&) {
            const struct {
                const char* query;
                void (*run)(Rig&, const CXmlNode&);
            } kinds[] = { { "//BonusPanel", RunBonusPanel }, { "//TimePanel", RunTimePanel },
                { "//GameTopPanel", RunTopPanel }, { "//TourneyTopPanel", RunModeTopPanel },
                { "//BlitzTopPanel", RunModeTopPanel }, { "//ExtrasTopPanel", RunModeTopPanel },
                { "//TourneyLevelCompleteDialog", RunModeDialog }, { "//BlitzCupGainDialog", RunModeDialog },
                { "//BlitzGameOverDialog", RunModeDialog }, { "//ExtrasLevelCompleteDialog", RunModeDialog },
                { "//AdventureLevelCompleteDialog", RunLevelComplete },
                { "//AdventureBuyExtraTimeDialog", RunOutcomeDialogs } };
            // Fetched once for all kinds, so that a document with none of the named elements still
            // reaches every function. A root that is itself a "BonusPanel" is run twice as that
            // kind, once by its query and once as the root.
            const CXmlNodeList roots = file.SelectNodes("/*");
            for (const auto& kind : kinds) {
                const CXmlNodeList nodes = file.SelectNodes(kind.query);
                for (std::size_t i = 0; i < nodes.GetLength() && i < k_max_panels; ++i)
                    kind.run(rig, nodes[i]);
                if (roots.GetLength() > 0)
                    kind.run(rig, roots[0]);
            }
        });
    // The clock outlives the input and would otherwise stay where the last Run left it, so the
    // next input's panels would be built at 2250 instead of 0.
    CLevelTime::set(0);
    rig.gui.log.Clear();
    return 0;
}
