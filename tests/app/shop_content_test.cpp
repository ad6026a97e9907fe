// The shipped shop content: the epochs file, the plan particle files and the
// shop's dialogs build with every widget, sprite, emitter and sound they name.
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/kernel/log.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/city/common_city.h"
#include "velmora/city/construction.h"
#include "velmora/city/constructions.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"
#include "velmora/widgets/info_dialog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const k_epochs_file = "settings/scenes/shop/epochs.xml";
const char* const k_shop_file = "settings/scenes/shop/shop.xml";

// Each test loads shipped files through the real caches and finally compares the log's error count
// with the one taken in SetUp. A missing resource that is only logged therefore fails the test as
// well.
class ShopContent : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        // Taken after the base set-up, so that only what the test itself loads is counted.
        _errors = Errors();
    }
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    static bool HasSprite(const std::string& alias) { return quarn::engine::rm::sprite_cache->Has(alias); }
    static bool HasString(const std::string& alias)
    {
        // An alias whose text is empty counts as missing, just like one that gives no text at all.
        return !quarn::engine::rm::locale_cache->GetString(alias).str().empty();
    }
    static bool HasSound(const std::string& alias)
    {
        // Asks by fetching the sound, so the cache has to hand out something usable and not merely
        // know the alias.
        return static_cast<bool>(quarn::engine::rm::sound_cache->Get(alias.c_str(), nullptr));
    }
    static quarn::CXmlNode Dialogs(const quarn::CXmlFile& file)
    {
        return file.SelectFirstNode("Shop").SelectFirstNode("Dialogs");
    }
    // Every construction of the epochs and of the finished city, with its number.
    static std::vector<std::pair<const CEpochsDepot::ConstructionDesc*, std::uint32_t>> AllConstructions()
    {
        // The pointers lead into the depot's own vectors, so the list must not be kept across
        // another CreateEpochsData, and the depot has to exist before the call.
        std::vector<std::pair<const CEpochsDepot::ConstructionDesc*, std::uint32_t>> all;
        const CEpochsDepot& epochs = *data::shop::epochs;
        for (std::uint32_t epoch = 0; epoch < epochs.GetEpochsCount(); ++epoch) {
            // The number counts four constructions to an epoch: construction 1 of epoch 2 is 2 * 4
            // + 1 = 9. An epoch with more than four would share numbers with the next one, and so
            // share its particle files.
            for (std::uint32_t i = 0; i < epochs._epochs[epoch].constructions.size(); ++i)
                all.emplace_back(&epochs._epochs[epoch].constructions[i], epoch * 4 + i);
        }
        // The finished city goes on after the last epoch: with seven epochs its numbers start at
        // 28, and its third construction is 30.
        for (std::uint32_t i = 0; i < epochs._game_complete.constructions.size(); ++i)
            all.emplace_back(&epochs._game_complete.constructions[i], epochs.GetEpochsCount() * 4 + i);
        return all;
    }

    // The bottom panel with its two help dialogs, as the shop builds them.
    struct BottomPanel {
        // Both help dialogs start closed. They are kept beside the panel so that a test can tell
        // which of the two the panel chose.
        explicit BottomPanel(const quarn::CXmlNode& dialogs)
            : plan_help(std::make_shared<quarn::CGuiDialogEx>(
                dialogs.SelectFirstNode("BuildPlanHelpDialog"), nullptr, quarn::view_closed))
            , construction_help(std::make_shared<quarn::CGuiDialogEx>(
                  dialogs.SelectFirstNode("ConstructionHelpDialog"), nullptr, quarn::view_closed))
            , panel(std::make_shared<CBottomShopPanel>(
                  dialogs.SelectFirstNode("BottomShopPanel"), plan_help, construction_help, nullptr))
        {
        }
        // The order of these members matters twice. They are initialised in this order, and the
        // panel's constructor needs both dialogs ready; the tests also unpack the struct by
        // position, so swapping the two dialogs here would silently swap their names there.
        std::shared_ptr<quarn::CGuiDialogEx> plan_help;
        std::shared_ptr<quarn::CGuiDialogEx> construction_help;
        std::shared_ptr<CBottomShopPanel> panel;
    };

    unsigned _errors = 0;
};

TEST_F(ShopContent, TheEpochsFileNamesOnlyWhatTheContentHas)
{
    // Loaded here, after the error count was taken, so that a refusal while reading the file shows
    // in the next check.
    data::shop::CreateEpochsData(k_epochs_file);
    EXPECT_EQ(Errors(), _errors) << "the file loads without a refusal";
    const CEpochsDepot& epochs = *data::shop::epochs;
    ASSERT_EQ(epochs.GetEpochsCount(), 7u);
    EXPECT_EQ(epochs._game_complete.constructions.size(), 3u);
    // Seven epochs of four constructions and three for the finished city: 7 * 4 + 3 = 31.
    EXPECT_EQ(epochs._constructions_count, 31u);
    ASSERT_GE(epochs._res_strings.size(), 4u);
    // An entry may go without an alias; one that names an alias must have its text.
    for (const CEpochsDepot::ResStringDesc& entry : epochs._res_strings)
        EXPECT_TRUE(entry.alias.empty() || HasString(entry.alias)) << entry.alias;
    for (const CEpochsDepot::EpochDesc& epoch : epochs._epochs)
        EXPECT_TRUE(HasString(epoch.title)) << epoch.title;

    for (const auto& [desc, number] : AllConstructions()) {
        SCOPED_TRACE(desc->id);
        EXPECT_TRUE(HasString("constr_" + desc->id));
        // One icon for each state a construction passes through in the shop: without a plan, with
        // its plan, and bought.
        for (const std::string* icon : { &desc->icon_no_plan, &desc->icon_has_plan, &desc->icon_bought })
            EXPECT_TRUE(HasSprite(*icon)) << *icon;
        const PuzzleDesc& plan = desc->plan_puzzle;
        EXPECT_TRUE(PuzzleDesc::IsKnownType(plan.type)) << plan.type;
        // Unplayable answers with text, empty when the puzzle can be played, so a failure prints
        // that text.
        EXPECT_EQ(plan.Unplayable(), "");
        EXPECT_TRUE(HasSprite(plan.sprite)) << plan.sprite;
        EXPECT_TRUE(HasSprite(plan.solved_sprite)) << plan.solved_sprite;
        EXPECT_GE(plan.score, 0);
        // Zero means that the construction brings no chip, and the lookup is skipped. Any other
        // value has to name a chip in the depot.
        EXPECT_TRUE(desc->ball_type == 0
            || data::game::chips->GetChipDescEx(static_cast<std::uint32_t>(desc->ball_type)))
            << "chip " << desc->ball_type;
        // Its plan's particle file loads.
        const std::string particles = "settings/particles_constr_" + std::to_string(number) + ".xml";
        const quarn::CXmlFile script(particles.c_str(), quarn::CXmlFile::file_name);
        // Only the root node is looked at here. The emitters inside are checked where the plan
        // dialog opens each construction.
        EXPECT_TRUE(script.SelectFirstNode("ResourceScript").IsValid()) << particles;
    }
    EXPECT_EQ(Errors(), _errors);
}

// A bonus is usable only once a construction has brought its chip: a bonus
// chip in play before that charges a bonus whose button never shows.
TEST_F(ShopContent, EveryBonusChipComesWithAConstruction)
{
    data::shop::CreateEpochsData(k_epochs_file);
    // Holds one entry per construction, including the zeros of those without a chip, so that a
    // chip brought twice is counted twice.
    std::vector<int> brought;
    for (const auto& [desc, number] : AllConstructions())
        brought.push_back(desc->ball_type);
    const CChipsDepot& chips = *data::game::chips;
    // Without this an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(chips._bonus_chips.empty());
    for (const ChipDescEx& chip : chips._bonus_chips) {
        SCOPED_TRACE("bonus chip " + std::to_string(chip.type));
        EXPECT_FALSE(chip.available) << "in play from the start";
        // A count of 0 would leave the bonus without a construction to bring it, and 2 would have
        // two constructions bring the same one.
        EXPECT_EQ(std::count(brought.begin(), brought.end(), static_cast<int>(chip.type)), 1)
            << "brought by one construction";
    }
}

// The shop's help of a construction and the city's page of it say what its
// chips do: the resource they bring or the bonus they charge, by its name; a
// construction that brings no chip shows no chip line.
TEST_F(ShopContent, EveryConstructionsChipLineNamesWhatItsChipsDoOrIsHidden)
{
    // Maps a chip's credit type to the words expected after "Its chips", so RT_MONEY gives "Its
    // chips bring money". Bonuses are numbered from RT_BONUS_FIRST, and a new one needs a row here
    // or the lookup below stops the test.
    const std::map<ResourceType, std::string> does {
        { RT_MONEY, "bring money" },
        { RT_STUFF, "bring stuff" },
        { RT_FOOD, "bring food" },
        { RT_BONUS_FIRST + 0, "charge the hammer" },
        { RT_BONUS_FIRST + 1, "charge the bomb" },
        { RT_BONUS_FIRST + 2, "charge the fireball" },
        { RT_BONUS_FIRST + 3, "charge the time bonus" },
        { RT_BONUS_FIRST + 4, "charge the lightning" },
        { RT_BONUS_FIRST + 5, "charge the super bomb" },
        { RT_BONUS_FIRST + 6, "charge the mixer" },
        { RT_BONUS_FIRST + 7, "charge the star" },
    };
    data::shop::CreateEpochsData(k_epochs_file);
    const quarn::CXmlFile file(k_shop_file, quarn::CXmlFile::file_name);
    const quarn::CXmlNode dialogs = Dialogs(file);
    const BottomPanel shipped(dialogs);
    const auto& [plan_help, construction_help, panel] = shipped;
    CCommonCity city;
    city.Init();
    city.AllowConstructionInfo(true);

    // The line as shown, or empty when its image and label are hidden.
    const auto line = [](auto& dialog) {
        // The parameter is generic because the shop's help and the city's page are passed in
        // alike; both use the same two widget ids.
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(dialog.FindWidget("ID_BALL_RESOURCE"));
        const auto image = dialog.FindWidget("ID_BALL_IMG");
        EXPECT_NE(label, nullptr);
        EXPECT_NE(image, nullptr);
        // The question mark keeps a missing widget from passing as a hidden line, which is the
        // empty string. The checks above are EXPECT and not ASSERT because ASSERT returns without
        // a value, which a function returning a string cannot do.
        if (!label || !image)
            return std::string("?");
        EXPECT_EQ(label->IsClosed(), image->IsClosed()) << "the chip and its words go together";
        if (label->IsClosed())
            return std::string();
        label->GetLabel().UpdateBound();
        return label->GetLabel().GetFormattedText().str();
    };

    // The bound is inclusive on purpose: the index one past the last epoch selects the finished
    // city's constructions.
    for (std::uint32_t epoch = 0; epoch <= data::shop::epochs->GetEpochsCount(); ++epoch) {
        // Set before the inner loop, because the depot's count and its descriptions are asked for
        // by index alone and follow the user's current epoch.
        data::user->_i_epoch = epoch;
        for (std::uint32_t i = 0; i < data::shop::epochs->GetConstructionsCount(); ++i) {
            const CEpochsDepot::ConstructionDesc& desc = data::shop::epochs->GetConstructionDesc(i);
            SCOPED_TRACE(desc.id);
            const ChipDescEx* chip
                = data::game::chips->GetChipDescEx(static_cast<std::uint32_t>(desc.ball_type));
            std::string expected;
            // Without a chip the expected text stays empty, which is what line gives for a hidden
            // image and label.
            if (chip) {
                const auto found = does.find(static_cast<ResourceType>(chip->credit.type));
                ASSERT_NE(found, does.end()) << "chip " << desc.ball_type;
                expected = "Its chips " + found->second;
            }
            // Forgets the plans marked in earlier rounds, so that this construction starts without
            // its plan researched.
            data::user->_city.constructions.clear();
            // The order matters: marking the plan as researched is not undone within the loop, so
            // the case without a plan has to come first.
            for (const bool researched : { false, true }) {
                if (researched)
                    data::user->MarkConstructionPlanReseached(desc.id);
                // Holding the mouse on a slot's mark is what makes the panel fill and choose its
                // help dialog. The slot number is the construction's index within the epoch.
                panel->OnControlMouseHold(
                    panel->GetWidget<quarn::CGuiControl>("ID_MARK_" + std::to_string(i)).get());
                // Stops the test if the wrong dialog was chosen, since the text read next would
                // then belong to the other help.
                ASSERT_EQ(panel->GetHelpDialog(), researched ? construction_help : plan_help);
                EXPECT_EQ(line(*panel->GetHelpDialog()), expected)
                    << (researched ? "the construction's help" : "the plan's help");
            }
            const std::shared_ptr<CConstruction> building = city.GetConstructions()->GetConstruction(desc.id);
            ASSERT_NE(building, nullptr);
            // The building is restored to level 0 first, so the city's page is asked for a
            // construction that stands.
            ASSERT_TRUE(building->UpgradeTo(0, CConstruction::UT_RESTORE));
            city.OnShowHint(building.get());
            EXPECT_EQ(line(*city.GetInfoDialog()), expected) << "the city's page";
            // Closed after each building, so that the next hint opens its own page and does not
            // meet the last one.
            city.CloseInfoDialog();
        }
    }
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(ShopContent, TheShopsDialogsFindEveryWidgetSpriteEmitterAndSound)
{
    const quarn::CXmlFile file(k_shop_file, quarn::CXmlFile::file_name);
    const quarn::CXmlNode dialogs = Dialogs(file);
    ASSERT_TRUE(dialogs.IsValid());

    const BottomPanel shipped(dialogs);
    const auto& [plan_help, construction_help, panel] = shipped;
    // Four slots, one for each construction of an epoch; every widget id ends in the slot's
    // number.
    for (int slot = 0; slot < 4; ++slot) {
        const std::string n = std::to_string(slot);
        for (const char* row : { "ID_PLAN_NA_", "ID_GET_PLAN_", "ID_BUY_NA_", "ID_BUY_", "ID_BUY_B_" })
            EXPECT_NE(panel->FindWidget(row + n), nullptr) << row << n;
        // These lookups also ask for the widget's class, so an id that sits on another kind of
        // widget does not satisfy them.
        EXPECT_NE(panel->GetWidget<quarn::CGuiImage>("ID_ICON_" + n), nullptr);
        EXPECT_NE(panel->GetWidget<quarn::CGuiGlyph>("ID_MARK_" + n), nullptr);
    }
    EXPECT_NE(panel->GetWidget<quarn::CGuiEmitter>("ID_NEXL_LEVEL_GLARE"), nullptr);
    EXPECT_NE(panel->GetWidget<quarn::CGuiControl>("ID_NEXT_LEVEL"), nullptr);
    // Every construction has its page in both help dialogs.
    for (const auto& help : { plan_help, construction_help }) {
        const auto pages = help->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
        ASSERT_NE(pages, nullptr);
        // An index that is not below the page count means that the dialog has no page for this id.
        for (const auto& [desc, number] : AllConstructions())
            EXPECT_LT(pages->GetPageIndex(desc->id), pages->GetPageCount()) << desc->id;
        for (const char* id :
            { "ID_RESOURCE1", "ID_RESOURCE2", "ID_RESOURCE3", "ID_BALL_IMG", "ID_BALL_RESOURCE" })
            EXPECT_NE(help->FindWidget(id), nullptr) << id;
    }

    // The plan dialog opens every construction's puzzle over its particle file,
    // which holds every emitter the dialog and the puzzle name.
    const quarn::CXmlNode plan_node = dialogs.SelectFirstNode("PlanBuildDialog");
    CPlanBuildDialog plan(plan_node, nullptr);
    const quarn::CXmlNode move = plan_node.SelectFirstNode("MovePuzzle");
    const quarn::CXmlNode label = plan_node.SelectFirstNode("ScoreEmitterLabel");
    // The names are read from the shipped nodes and not written out here, so an emitter renamed in
    // the shop file has to be renamed in the particle files too.
    std::vector<std::string> emitters { label.GetAttrAsString("alias", ""),
        move.SelectFirstNode("SolvedEffect").SelectFirstNode("Emitter").GetAttrAsString("vertical", ""),
        move.SelectFirstNode("SolvedEffect").SelectFirstNode("Emitter").GetAttrAsString("horizontal", ""),
        move.SelectFirstNode("SolvedEffect").SelectFirstNode("Emitter").GetAttrAsString("over_picture", "") };
    // The score is drawn with one emitter per digit, under the attributes digit0 to digit9.
    for (int digit = 0; digit < 10; ++digit) {
        emitters.push_back(label.SelectFirstNode("DigitEmitters")
                               .GetAttrAsString(("digit" + std::to_string(digit)).c_str(), ""));
    }
    const quarn::CXmlNode sprites = move.SelectFirstNode("Sprites");
    for (const char* kind : { "WrongPlace", "Border", "Hover", "Selected" }) {
        const std::string alias
            = sprites.SelectFirstNode(kind).SelectFirstNode("Sprite").GetAttrAsString("sprite", "");
        EXPECT_TRUE(HasSprite(alias)) << kind;
    }
    // The countdown to the skip button counts milliseconds: its fill keeps up
    // with the clock, over a frame the player sees it run in.
    const auto countdown = plan.GetWidget<quarn::CGuiProgressBar>("ID_SOLVE_MINIGAME_PROGRESS");
    ASSERT_NE(countdown, nullptr);
    // A thousand units a second is the pace of a clock in milliseconds. At 500 the bar would need
    // two seconds to show one second's change.
    EXPECT_GE(countdown->GetFillSpeed(), 1000.0f);
    EXPECT_NE(plan.GetWidget<quarn::CGuiImage>("ID_SOLVE_MINIGAME_IMG"), nullptr);
    const quarn::CXmlNode sounds = move.SelectFirstNode("Sounds");
    for (const char* sound : { "item_select", "item_move", "item_solved", "puzzle_solved" })
        EXPECT_TRUE(HasSound(sounds.GetAttrAsString(sound, ""))) << sound;
    EXPECT_TRUE(HasSound(label.GetAttrAsString("sound", "")));

    for (std::uint32_t epoch = 0; epoch <= data::shop::epochs->GetEpochsCount(); ++epoch) {
        data::user->_i_epoch = epoch;
        for (std::uint32_t i = 0; i < data::shop::epochs->GetConstructionsCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "epoch " << epoch << " construction " << i);
            // The construction is chosen before the dialog opens, as opening builds the puzzle for
            // the chosen index.
            plan.SetConstructionIdx(i);
            plan.InstantOpen();
            EXPECT_NE(plan.GetPuzzle(), nullptr);
            // Looked up while the dialog is open, so that the particle file of this construction
            // is the one in use. The same names must exist for every construction, since the
            // dialog's nodes are shared by all.
            for (const std::string& emitter : emitters)
                EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(emitter)) << emitter;
            // Closed before the next index is set, so every construction goes through a full
            // opening of its own.
            plan.InstantClose();
        }
    }

    // The small dialogs with their buttons.
    CEpochCompleteDialog epoch_complete(dialogs.SelectFirstNode("EpochCompleteDialog"));
    CShopCompleteDialog shop_complete(dialogs.SelectFirstNode("ShopCompleteDialog"));
    CBuildWarningDialog build_warning(dialogs.SelectFirstNode("BuildWarningDialog"));
    CGameFailDialog game_fail(dialogs.SelectFirstNode("GameFailDialog"), nullptr);
    CFanfareDialog left(dialogs.SelectFirstNode("LeftFanfareDialog"));
    CFanfareDialog right(dialogs.SelectFirstNode("RightFanfareDialog"));
    // The vector's type is written out because the dialogs are of different classes, and a plain
    // braced list of their addresses would have no common type to deduce.
    for (quarn::CGuiDialog* dialog :
        std::vector<quarn::CGuiDialog*> { &epoch_complete, &shop_complete, &game_fail })
        EXPECT_NE(dialog->GetWidget<quarn::CGuiControl>("ID_OK"), nullptr);
    EXPECT_NE(build_warning.GetWidget<quarn::CGuiControl>("ID_YES"), nullptr);
    EXPECT_NE(build_warning.GetWidget<quarn::CGuiControl>("ID_NO"), nullptr);
    for (quarn::CGuiDialog* dialog : std::vector<quarn::CGuiDialog*> { &epoch_complete, &game_fail }) {
        const auto pages = dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
        ASSERT_NE(pages, nullptr) << dialog->GetId();
        // The finished city gets no page in these two dialogs, so the count is that of the epochs
        // alone.
        EXPECT_EQ(pages->GetPageCount(), data::shop::epochs->GetEpochsCount()) << "a page per epoch";
    }
    // Comes last so that it covers every dialog built above, including widgets and resources that
    // no check asks for by name.
    EXPECT_EQ(Errors(), _errors) << "nothing was missing";
}

} // namespace
