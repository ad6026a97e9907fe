// One XML document read as the shop's widgets read their nodes: the document is
// also the resource script of control kinds, and each "PlanBuildDialog",
// "BottomShopPanel", "GameFailDialog" and fanfare element (and the root, as
// each) is built as its widget, opened, run over frames while the pointer
// presses across it and closed; the move puzzle of each element holding a
// "MovePuzzle" is dealt grids of
// several sizes and played by the same presses. The plans come from a fixed
// epochs table; every sprite is a 256 x 192 kind. Malformed XML is a level-0
// assert (crush_exception), which is what the program does.
#include "document_kinds.h"
#include "fake_caches.h"
#include "game_rig.h"
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "null_graphics.h"
#include "quarn/core/app_time.h"
#include "quarn/core/crush_exception.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarn;

namespace {

constexpr const char* k_file = "settings/fuzz_shop.xml";
constexpr std::size_t k_max_widgets = 4;
constexpr int k_frames = 12;

const char* const k_epochs = R"(<Epochs def_puzzle_parts="3 2"><Epoch>
    <Construction id="a"><PlanAccess><Puzzle sprite="p" solved_sprite="q" parts="2 2" score="150"/>
      <Resource type="1" amount="10"/></PlanAccess><Price><Resource type="2" amount="5"/></Price></Construction>
    <Construction id="b"><PlanAccess><Puzzle type="move" parts="3 1"/></PlanAccess></Construction>
    <Construction id="c"/><Construction id="d"/></Epoch>
    <GameComplete><Construction id="g"/></GameComplete></Epochs>)";

// Every alias is a picture of 256 x 192 without a texture.
class AnySpriteCache : public ISpriteCache {
public:
    AnySpriteCache() { kind.rect = { 0.0f, 0.0f, 256.0f, 192.0f }; }
    void AddSpriteCacheEntry(const char*, const SpriteCacheEntry&) override { }
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return false; }
    bool Purge(const char*) override { return true; }
    bool PurgeUnused() override { return false; }
    const SpriteDesc& Get(const char*) override { return kind; }
    bool Has(const char*) override { return true; }
    bool Has(const std::string&) override { return true; }

    SpriteDesc kind;
};

struct Rig {
    Rig()
        : data(&fs)
    {
        controls_provider = engine_impl::CreateControlsSystem();
        engine::controls.fill(controls_provider->GetControlsSystem());
        data::shop::CreateEpochsData(test::GameRig::Node(k_epochs, "Epochs"));
        data::CreateUser();
        data::user->StartAdventure();
        data::user->SetGameMode(GM_ADVENTURE, 0);
    }

    test::MemoryOnlyFileSystem fs;
    test::GameRig data;
    test::GuiRig gui;
    test::NullGraphics graphics;
    test::FakeTextureCache textures;
    AnySpriteCache sprites;
    test::ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    test::ScopedSlot<engine::rm::layer, ISpriteCache> sprite_slot { engine::rm::sprite_cache, &sprites };
    core::static_interface<engine_impl::IControlsProvider> controls_provider;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

// Frames with the pointer pressing across the screen, the other button now and then.
void Run(Rig& rig, AWidget& widget)
{
    test::GuiRig& gui = rig.gui;
    widget.InstantOpen();
    for (int frame = 0; frame < k_frames; ++frame) {
        // Every third press is the other button, the second finger.
        test::SweepPointer(gui, frame, (frame / 2) % 3 == 2 ? btn::second : btn::main);
        app_time::set(static_cast<std::uint32_t>(frame + 1) * 250u);
        widget.ProcessInput(0.25f);
        widget.Update(0.25f);
        widget.Render();
    }
    widget.InstantClose();
    gui.mouse.Reset();
}

void RunPlanDialog(Rig& rig, const CXmlNode& node)
{
    const auto dialog = std::make_shared<CPlanBuildDialog>(node, nullptr);
    for (std::uint32_t index : { 0u, 1u, 7u }) {
        dialog->SetConstructionIdx(index);
        Run(rig, *dialog);
        if (const auto& puzzle = dialog->GetPuzzle())
            puzzle->AutoSolve();
        dialog->ShowScoreEmitter(-12);
        dialog->ShowScoreEmitter(2147483647);
    }
}

void RunBottomPanel(Rig& rig, const CXmlNode& node)
{
    const auto help = std::make_shared<CGuiDialogEx>(node, nullptr, view_closed);
    const auto panel = std::make_shared<CBottomShopPanel>(node, help, help, nullptr);
    panel->AllowNextLevelGlare(false);
    panel->AllowNextLevelGlare(true);
    Run(rig, *panel);
    panel->UpdateButtons();
}

void RunFailDialog(Rig& rig, const CXmlNode& node)
{
    data::user->_i_epoch = 3;
    CGameFailDialog dialog(node, nullptr);
    Run(rig, dialog);
    data::user->_i_epoch = 0;
}

void RunFanfare(Rig& rig, const CXmlNode& node)
{
    CFanfareDialog dialog(node);
    Run(rig, dialog);
}

void RunMovePuzzle(Rig& rig, const CXmlNode& node)
{
    const std::shared_ptr<APuzzleWidget> puzzle = APuzzleWidget::CreatePuzzle("move", node, nullptr);
    if (!puzzle)
        return;
    PuzzleDesc desc;
    desc.sprite = "p";
    for (const core::size2<int> parts : { core::size2<int> { 2, 1 }, core::size2<int> { 1, 2 },
             core::size2<int> { 3, 3 }, core::size2<int> { 0, 0 } }) {
        desc.parts = parts;
        puzzle->Init(desc);
        Run(rig, *puzzle);
        puzzle->AutoSolve();
        for (int frame = 0; frame < 8; ++frame)
            puzzle->Update(0.5f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.gui.journal.muted = true;
    test::WithDocumentKinds(
        rig.fs, rig.textures, k_file, data, size, [&rig](const CXmlFile& file, IGuiCache&) {
            const struct {
                const char* query;
                void (*run)(Rig&, const CXmlNode&);
            } kinds[] = { { "//PlanBuildDialog", RunPlanDialog }, { "//BottomShopPanel", RunBottomPanel },
                { "//GameFailDialog", RunFailDialog }, { "//LeftFanfareDialog", RunFanfare },
                { "//*[MovePuzzle]", RunMovePuzzle } };
            const CXmlNodeList roots = file.SelectNodes("/*");
            for (const auto& kind : kinds) {
                const CXmlNodeList nodes = file.SelectNodes(kind.query);
                for (std::size_t i = 0; i < nodes.GetLength() && i < k_max_widgets; ++i)
                    kind.run(rig, nodes[i]);
                if (roots.GetLength() > 0)
                    kind.run(rig, roots[0]);
            }
        });
    app_time::set(0);
    rig.gui.log.Clear();
    return 0;
}
