/*
 * Checks that the settings packed with the game agree with one another and with the resources they
 * name. The fixture opens the built pak, starts the game on its files and runs three init stages
 * that fill the depots under data::game. The tests then read those depots directly, or pull
 * attribute values out of packed XML with Names and look up the named aliases in the declared
 * ones. Rules and shop epochs are not set up by the fixture's own calls, so the tests that need
 * them create them first.
 */
#include "game_rig.h"
#include "pak_content.h"
#include "test_paths.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/board/gamefield/available_move_hint.h"
#include "velmora/board/gamefield/field_scoring.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/gamefield/tiles_field.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/depots/game_data_views.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"

#include <algorithm>
#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace quarn::test {
namespace {

// The game's settings as the game reads them, from the built pak.
class GameContent : public ::testing::Test {
protected:
    // The members declared at the end of the class are built before this body runs, so the pak is
    // open and the rig is up when the stages start reading settings.
    GameContent()
    {
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
    }

    // The attribute of every node an XPath query selects in a packed file.
    std::set<std::string> Names(const char* file, const char* query, const char* attribute)
    {
        // A set merges repeated values, so callers test membership with count, which gives 0 or 1.
        // A selected node without the attribute contributes the default, an empty string.
        std::set<std::string> names;
        const CXmlFile document(file, CXmlFile::file_name);
        const CXmlNodeList nodes = document.SelectNodes(query);
        for (std::size_t i = 0; i < nodes.GetLength(); ++i)
            names.insert(nodes[i].GetAttrAsString(attribute, ""));
        // Loops over the result would pass without checking anything if a query matched no node,
        // so an empty result fails the test here. The failure is not fatal, and the caller still
        // gets the empty set.
        EXPECT_FALSE(names.empty()) << file;
        return names;
    }

    // Declaration order matters: _log refers into _pak and _rig is given a pointer to its files,
    // so _pak has to be built first and destroyed last.
    PakContent _pak { quarn::test::ResourcesPak() };
    RecordingLog& _log = _pak.Log();
    GameRig _rig { &_pak.Files() };
};

// The loading under test has already happened in the fixture's constructor; the body looks at the
// asserts and log entries it left, then at the values.
TEST_F(GameContent, EveryShippedSettingsFileLoadsWithoutErrors)
{
    // The message after << is evaluated only on failure, when the list has an element, so front()
    // is not called on an empty list.
    EXPECT_TRUE(GameRig::asserts().empty()) << GameRig::asserts().front().message;
    // The two counts are added so that one entry of either level fails the check. The text printed
    // is that of the last entry logged, whatever its level.
    EXPECT_EQ(_log.GetCount(1) + _log.GetCount(2), 0u)
        << "every file was found: " << (_log.entries().empty() ? "" : _log.entries().back().text);

    // The loop starts at the second mode because each step looks back at mode - 1. If adventure
    // ended at level 60, tourney would have to start at 61, so a gap fails as well as an overlap.
    const CGameCommonDepot& common = *data::game::common;
    // The modes' ranges follow one another without overlapping.
    for (int mode = GM_TOURNEY; mode < k_game_mode_count; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(common._start_level[mode], common._finish_level[mode - 1] + 1);
    }
    // Together with the chain above, this ties the end of the last range to the declared total, so
    // adding levels to a mode means moving the later ranges and the total too.
    EXPECT_EQ(common._finish_level[GM_EXTRAS], common._total_levels);
    EXPECT_FALSE(common._facebook_trophies.empty());
    EXPECT_FALSE(common._facebook_rewards.empty());

    // Cups need ever more wins; a run from a cup starts just after its wins.
    const CGameBlitzDepot& blitz = *data::game::blitz;
    // An empty list would let the loop below pass without a single check, so the test stops here
    // instead.
    ASSERT_FALSE(blitz._cups.empty());
    for (std::size_t i = 0; i < blitz._cups.size(); ++i) {
        SCOPED_TRACE(blitz._cups[i].id);
        // A cup won with 4 wins, for example, has to start its run at level 5.
        EXPECT_EQ(blitz._cups[i].start_level, blitz._cups[i].n_wins + 1);
        // The first cup has no predecessor, and i - 1 would wrap around at zero because i is
        // unsigned.
        if (i > 0) {
            EXPECT_GT(blitz._cups[i].n_wins, blitz._cups[i - 1].n_wins);
        }
    }
    for (int d = BD_EASY; d <= BD_HARD; ++d)
        EXPECT_GT(blitz.GetMaxTime(d), 0.0f);

    // Every tourney level is a position in the tourney's range, with medal times in order.
    const CGameTourneyDepot& tourney = *data::game::tourney;
    ASSERT_FALSE(tourney._levels.empty());
    for (const auto& [button, level] : tourney._levels) {
        SCOPED_TRACE(button);
        // The level here is a position counted from 1 within the tourney, not a number in the
        // common range, so its upper bound is the tourney's level count rather than its finish
        // level.
        EXPECT_GE(level.level, 1);
        EXPECT_LE(static_cast<std::uint32_t>(level.level), common.GetLevelsCount(GM_TOURNEY));
        // Both comparisons are strict: two medals with equal times fail.
        EXPECT_LT(level.gold_time, level.silver_time);
        EXPECT_LT(level.silver_time, level.bronze_time);
    }
}

// Gathers the chip descriptions from five places in the depot into one list, then asks the view
// depot for the looks of each kind in ten states.
TEST_F(GameContent, EveryChipKindHasItsLooksInEveryState)
{
    CChipsDepot& chips = *data::game::chips;
    // The counts are fixed on purpose: adding or removing a chip kind in the settings has to come
    // with a change here.
    EXPECT_EQ(chips._chips.size(), 9u);
    EXPECT_EQ(chips._bonus_chips.size(), 8u);
    EXPECT_NE(chips._puzzle_chip.type, k_none);
    EXPECT_NE(chips._multi_chip.type, k_none);
    EXPECT_NE(chips._bomb_chip.type, k_none);

    // Holds pointers into the depot's own vectors, so those must not grow or shrink while the list
    // is in use. With the counts above it ends up with 9 + 8 + 3 = 20 entries.
    std::vector<const ChipDescEx*> all;
    for (const ChipDescEx& chip : chips._chips)
        all.push_back(&chip);
    for (const ChipDescEx& chip : chips._bonus_chips) {
        all.push_back(&chip);
        // A bonus chip must credit a resource from RT_BONUS_FIRST up to, but not including,
        // RT_LAST_CHANCE.
        EXPECT_GE(chip.credit.type, static_cast<int>(RT_BONUS_FIRST));
        EXPECT_LT(chip.credit.type, static_cast<int>(RT_LAST_CHANCE));
    }
    all.push_back(&chips._puzzle_chip);
    all.push_back(&chips._multi_chip);
    all.push_back(&chips._bomb_chip);
    const FieldObjectState chip_states[] = { FOS_DEFAULT, FOS_CREATE, FOS_MOVE, FOS_DEAD, FOS_FLIGHT,
        FOS_EXPLOSION, FOS_STOP, FOS_SELECT, FOS_MOUSE_OVER, FOS_CHANGING };
    std::set<std::string> looks;
    for (const ChipDescEx* chip : all) {
        SCOPED_TRACE(chip->type);
        for (FieldObjectState state : chip_states) {
            const FieldObjectDesc& desc = data::game::chips_view->GetFieldObject(chip->type, state);
            EXPECT_TRUE(desc.valid) << state;
            EXPECT_FALSE(desc.sprites.empty()) << state;
        }
        // Just the first sprite of the default state stands for a kind's look; kinds may share
        // sprites in other states without failing.
        looks.insert(data::game::chips_view->GetFieldObject(chip->type, FOS_DEFAULT).sprites.front());
    }
    // Two kinds with the same first sprite collapse into one set entry, so 20 kinds with one clash
    // would give 19 looks.
    EXPECT_EQ(looks.size(), all.size()) << "every chip kind looks different";

    // A fresh adventure can fill a level of six chip kinds and one bonus.
    CUser& user = *data::user;
    // The adventure is started afresh before chips are selected, so that the selection is made for
    // a new player's state.
    user.StartAdventure();
    user.SetGameMode(GM_ADVENTURE, 0);
    std::vector<ChipDesc> used;
    chips.SelectUsedChipTypes(used, 6, 1);
    // Six are expected, not seven: the bonus asked for does not lengthen the list.
    EXPECT_EQ(used.size(), 6u);
}

TEST_F(GameContent, TheBoardsObjectsHaveLooks)
{
    // Each row pairs a view depot with the types that must have a look in one state. Tile types 20
    // and 21 are required in the default state but not for the light wave, and the glow is asked
    // of 10, 11 and 12 alone. The pointers are borrowed from the global depots.
    const struct {
        const CFieldObjectsDepot* views;
        std::vector<std::uint32_t> types;
        FieldObjectState state;
    } cases[] = {
        { data::game::tiles_view.get(), { 0, 1, 10, 11, 12, 20, 21 }, FOS_DEFAULT },
        { data::game::tiles_view.get(), { 0, 1, 10, 11, 12 }, FOS_LIGHTWAVE },
        { data::game::tiles_view.get(), { 10, 11, 12 }, FOS_GLOW },
        { data::game::locks_view.get(), { 1, 2 }, FOS_DEFAULT },
        { data::game::locks_view.get(), { 1, 2 }, FOS_EXPLOSION },
        { data::game::freezes_view.get(), { 0, 1, 2, 3 }, FOS_DEFAULT },
        { data::game::freezes_view.get(), { 0, 1, 2, 3 }, FOS_EXPLOSION },
    };
    for (const auto& c : cases) {
        for (std::uint32_t type : c.types) {
            SCOPED_TRACE(testing::Message() << "type " << type << " state " << c.state);
            const FieldObjectDesc& desc = c.views->GetFieldObject(type, c.state);
            EXPECT_TRUE(desc.valid);
            EXPECT_FALSE(desc.sprites.empty());
        }
    }
}

// Works in two passes: it first collects the aliases that settings, code and scenes mention, then
// looks each up among those the resource files declare. The check runs one way, so a declared
// resource that nobody mentions is no failure.
TEST_F(GameContent, EverySpriteSoundAndStringNamedIsInThePak)
{
    const std::set<std::string> sprites = Names("settings/graphics.xml", "//ResourceScript/Sprite", "alias");
    const std::set<std::string> sounds = Names("settings/samples.xml", "//ResourceScript/Sample", "alias");
    const std::set<std::string> strings
        = Names("locales/en/settings/locale.xml", "//ResourceScript/Locale/Strings/String", "alias");

    std::set<std::string> named_sprites;
    std::set<std::string> named_sounds;
    std::set<std::string> named_strings;
    std::set<std::string> named_emitters;
    for (const CFieldObjectsDepot* views : { data::game::chips_view.get(), data::game::tiles_view.get(),
             data::game::locks_view.get(), data::game::freezes_view.get() }) {
        // Walks the depot's whole table rather than a list of known types, so a type or state
        // added to the settings is covered without a change here.
        for (const auto& [type, descs] : views->_objects) {
            for (const FieldObjectDesc& desc : descs) {
                named_sprites.insert(desc.sprites.begin(), desc.sprites.end());
                // Sounds and emitters are optional in a description, so blank ones are skipped;
                // sprite names are taken as they are.
                if (!desc.sound.empty())
                    named_sounds.insert(desc.sound);
                // The explosion alias joins the emitters because it too is looked up among the
                // particle files' emitters.
                for (const std::string* emitter : { &desc.emitter, &desc.explosion_alias }) {
                    if (!emitter->empty())
                        named_emitters.insert(*emitter);
                }
            }
        }
    }
    const CGameAdventureDepot& adventure = *data::game::adventure;
    for (const std::string* sound :
        { &adventure._level_complete_sound, &adventure._add_life_sound, &adventure._lose_life_sound })
        named_sounds.insert(*sound);
    named_sounds.insert(data::game::blitz->GetFullTimeScoreDesc().sound);
    for (const CGameTourneyDepot::BotResult& bot : data::game::tourney->_bots)
        named_strings.insert(bot.player);
    const CGameCommonDepot& common = *data::game::common;
    for (const auto& [id, post] : common._facebook_trophies) {
        named_strings.insert(post.trophy_title);
        named_strings.insert(post.desc);
    }
    for (const std::string* text :
        { &common._post_link, &common._post_action_link, &common._post_action_name })
        named_strings.insert(*text);

    // The bonuses' sounds, sprites, cursors and effects.
    const char* const k_bonuses = "settings/scenes/game/bonuses.xml";
    for (const char* key :
        { "sound", "move_sound", "stage_sound", "pour_sound", "finish_sound", "bonus_unselect_sound" }) {
        const std::set<std::string> named = Names(k_bonuses, (std::string("//*[@") + key + "]").c_str(), key);
        named_sounds.insert(named.begin(), named.end());
    }
    const std::set<std::string> bonus_sprites = Names(k_bonuses, "//*[@sprite]", "sprite");
    named_sprites.insert(bonus_sprites.begin(), bonus_sprites.end());
    // Cursors are a step removed from sprites: a bonus names a cursor, and the cursor names a
    // sprite. The first link is checked at once, while the sprites join the set checked further
    // down.
    const std::set<std::string> cursors = Names("settings/cursors.xml", "//ResourceScript/Cursor", "alias");
    for (const std::string& cursor : Names(k_bonuses, "//*[@cursor]", "cursor"))
        EXPECT_EQ(cursors.count(cursor), 1u) << "cursor " << cursor;
    for (const std::string& cursor_sprite :
        Names("settings/cursors.xml", "//ResourceScript/Cursor", "sprite"))
        named_sprites.insert(cursor_sprite);
    for (const char* key : { "expl_alias", "secondary_expl_alias", "emitter", "finish_emitter", "finish",
             "left_tail", "left_ball", "right_tail", "right_ball" }) {
        const std::set<std::string> named = Names(k_bonuses, (std::string("//*[@") + key + "]").c_str(), key);
        named_emitters.insert(named.begin(), named.end());
    }

    // These lower limits catch a collecting step that quietly stops finding names, which would
    // otherwise make the loops after them pass with little to check.
    EXPECT_GT(named_sprites.size(), 30u);
    for (const std::string& sprite : named_sprites)
        EXPECT_EQ(sprites.count(sprite), 1u) << "sprite " << sprite;
    EXPECT_GE(named_sounds.size(), 6u);
    for (const std::string& sound : named_sounds)
        EXPECT_EQ(sounds.count(sound), 1u) << "sound " << sound;
    EXPECT_GE(named_strings.size(), 6u);
    for (const std::string& text : named_strings)
        EXPECT_EQ(strings.count(text), 1u) << "string " << text;

    // Every effect the board names is an emitter of the game's particle files.
    named_emitters.insert(CGameField::_s_start_level_emitter_alias);
    named_emitters.insert(CAvailableMoveHint::_s_hor_emitter_alias);
    named_emitters.insert(CAvailableMoveHint::_s_ver_emitter_alias);
    named_emitters.insert(
        CTilesField::_s_glow_emitter_alias.begin(), CTilesField::_s_glow_emitter_alias.end());
    const MatchComboDesc& labels = CFieldScoring::_s_match_combo_desc;
    named_emitters.insert(std::begin(labels.digit_emitters), std::end(labels.digit_emitters));
    named_emitters.insert(labels.match_label.alias);
    named_emitters.insert(labels.combo_label.alias);
    const ScoreDesc& credits = CFieldScoring::_s_score_label_desc;
    named_emitters.insert(std::begin(credits.digit_emitters), std::end(credits.digit_emitters));
    std::set<std::string> emitters;
    // The list of particle files comes from the settings, and each one is read from the pak as
    // plain text rather than through the particle system.
    for (const std::string& file : Names("settings/particles_game.xml", "//Magic/Data", "file")) {
        const read_data_handle data = _pak.Files().ReadFile(file.c_str());
        // Fatal, because the handle is dereferenced on the next line.
        ASSERT_TRUE(data) << file;
        // The size is passed along, so the copy does not depend on a terminating zero in the
        // file's data.
        std::istringstream lines(
            std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()));
        for (std::string word; lines >> word;) {
            // The word after "emitter" is taken as the name: from "emitter spark" the inner read
            // moves on to "spark" and stores it. If the text ends right after the keyword, the
            // read fails and nothing is added.
            if (word == "emitter" && lines >> word)
                emitters.insert(word);
        }
    }
    // And every effect the game scene shows: its panels' and its backgrounds'.
    for (const std::string& emitter :
        Names("settings/scenes/game/game.xml", "//Control[@emitter]", "emitter"))
        named_emitters.insert(emitter);
    // Layers mix sprite and emitter items; the type filter keeps the sprite items out, and the
    // next test checks those.
    for (const std::string& emitter :
        Names("settings/scenes/game/game_backs.xml", "//Background/Layer/Item[@type='emitter']", "alias"))
        named_emitters.insert(emitter);
    EXPECT_GE(named_emitters.size(), 30u);
    for (const std::string& emitter : named_emitters)
        EXPECT_EQ(emitters.count(emitter), 1u) << "emitter " << emitter;
}

TEST_F(GameContent, TheGameScenesBackgroundsAndMusicNameWhatTheGameHas)
{
    const std::set<std::string> sprites = Names("settings/graphics.xml", "//ResourceScript/Sprite", "alias");
    const std::set<std::string> music = Names("settings/musics.xml", "//ResourceScript/Music", "alias");
    for (const std::string& sprite :
        Names("settings/scenes/game/game_backs.xml", "//Background/Layer/Item[@type='sprite']", "alias"))
        EXPECT_EQ(sprites.count(sprite), 1u) << "sprite " << sprite;
    // Kept in a named variable because the nodes below are taken from this document.
    const CXmlFile game("settings/scenes/game/game.xml", CXmlFile::file_name);
    const CXmlNode root = game.SelectFirstNode("Game");
    EXPECT_EQ(
        music.count(root.SelectFirstNode("SoundTheme").SelectFirstNode("Music").GetAttrAsString("alias", "")),
        1u);
    // ModeMusic carries one attribute per mode, named after the mode, whose value is a music
    // alias.
    const CXmlNode modes = root.SelectFirstNode("Settings").SelectFirstNode("ModeMusic");
    for (const char* mode : { "adventure", "tourney", "blitz", "extras" }) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(music.count(modes.GetAttrAsString(mode, "")), 1u);
    }
}

TEST_F(GameContent, TheRulesAndTheHiscoreSeedNameWhatTheGameHas)
{
    const std::set<std::string> strings
        = Names("locales/en/settings/locale.xml", "//ResourceScript/Locale/Strings/String", "alias");
    const auto has_string = [&strings](const std::string& alias) { return strings.count(alias) == 1; };

    // Every rule and every action of the file is understood.
    data::CreateUserEvents();
    CUserEventDepot& rules = *data::user_events;
    const CXmlFile file("settings/user_events.xml", CXmlFile::file_name);
    const CXmlNodeList nodes = file.SelectNodes("//UserEvents/UserEvent");
    ASSERT_GT(rules.GetEvents().size(), 10u);
    // Fatal because the loop below pairs rule i with node i; with a rule dropped, the later pairs
    // would compare different rules.
    ASSERT_EQ(rules.GetEvents().size(), nodes.GetLength()) << "no rule is dropped";

    // Indexed by an action's int_id, with the page number appended: int_id 2 and page 3 look up
    // "hint_city_3". The order must therefore follow the hint constants, and the first slot is a
    // filler for the unknown hint.
    const char* const hint_texts[] = { "", "hint_info_", "hint_city_", "hint_game_mode_", "hint_arrow_" };
    const std::set<std::string> scenes { "Game", "Menu", "Shop" };
    std::set<std::string> trophies;
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        const UserEventData& rule = rules.GetEvents()[i];
        SCOPED_TRACE(rule.id);
        // Compares addresses, not contents: of two rules sharing an id, FindEvent can return just
        // one, so the other fails.
        EXPECT_EQ(rules.FindEvent(rule.id), &rule) << "ids are unique";
        // Slots of type THEN_UNKNOWN are left out of the count, so an action in the file whose
        // type was not understood leaves the total short of the number of Then nodes.
        EXPECT_EQ(nodes[i].SelectNodes("Then").GetLength(),
            static_cast<std::size_t>(std::count_if(std::begin(rule.then_data), std::end(rule.then_data),
                [](const UserEventThenData& action) { return action.type != THEN_UNKNOWN; })));
        for (const UserEventThenData& action : rule.then_data) {
            switch (action.type) {
            case THEN_SHOW_HINT:
            case THEN_SHOW_TUTORIAL:
                // Has to stop the test, since the value is used as an array index right after.
                ASSERT_GT(action.int_id, HINT_UNKNOWN);
                EXPECT_TRUE(has_string(hint_texts[action.int_id] + std::to_string(action.page)))
                    << hint_texts[action.int_id] << action.page;
                EXPECT_EQ(scenes.count(action.scene), 1u) << action.scene;
                break;
            case THEN_PLAYER_ADD_TROPHY:
                // Remembered for the check after the loop, which needs the trophies of all rules
                // together.
                trophies.insert(action.str_id);
                EXPECT_TRUE(has_string("trophy_" + action.str_id));
                EXPECT_TRUE(has_string("trophy_" + action.str_id + "_desc"));
                break;
            case THEN_USER_EVENT_AVAILABLE: {
                // One action can name several rules, separated by commas. Turning commas into
                // spaces lets the stream split them, so "a,b" gives two ids to find, and spaces
                // around a comma do no harm.
                std::string ids = action.str_id;
                std::replace(ids.begin(), ids.end(), ',', ' ');
                std::istringstream words(ids);
                for (std::string id; words >> id;)
                    EXPECT_NE(rules.FindEvent(id), nullptr) << id;
                break;
            }
            case THEN_GAME_MODE_AVAILABLE:
                EXPECT_TRUE(action.str_id == "tourney" || action.str_id == "blitz") << action.str_id;
                break;
            default:
                break;
            }
        }
    }
    // A posted trophy needs a rule that grants it, but a rule may grant a trophy that has no post.
    for (const auto& [id, post] : data::game::common->_facebook_trophies)
        EXPECT_EQ(trophies.count(id), 1u) << "no rule grants the posted trophy " << id;

    // The seed's rivals are locale keys with valid, distinct uuids.
    const CXmlFile seed("settings/hiscores.xml", CXmlFile::file_name);
    // The seed stores rivals in two shapes: as entries that carry the uuid themselves, and as User
    // nodes one level deeper. The union covers both.
    const CXmlNodeList entries = seed.SelectNodes("//Hiscores/*/*[@uuid] | //Hiscores/*/*/User");
    ASSERT_GT(entries.GetLength(), 10u);
    std::map<std::string, std::string> uuids; // name -> uuid
    for (std::size_t i = 0; i < entries.GetLength(); ++i) {
        const std::string name = entries[i].GetAttrAsString("name", "");
        const std::string uuid = entries[i].GetAttrAsString("uuid", "");
        SCOPED_TRACE(name + " " + uuid);
        EXPECT_TRUE(has_string(name));
        // The generator throws on malformed text, which the outer check turns into a failure; the
        // inner one rejects the well-formed uuid made of zeros.
        EXPECT_NO_THROW(EXPECT_FALSE(boost::uuids::string_generator()(uuid).is_nil()));
        // emplace keeps an existing entry and returns it, so a name seen before is compared with
        // the uuid it had first. A rival may appear on many levels as long as that uuid stays the
        // same.
        EXPECT_EQ(uuids.emplace(name, uuid).first->second, uuid) << "one uuid per rival";
    }
    EXPECT_LE(seed.SelectNodes("//Hiscores/Adventure/Level").GetLength(),
        static_cast<std::size_t>(data::game::common->_total_levels));
}

// A tip shows only once what it names is in the game: the time bonus's tip
// waits, however low the clock runs, until the construction whose chips charge
// the time bonus stands.
TEST_F(GameContent, TheTimeBonusTipWaitsForTheConstructionThatBringsTheTimeBonus)
{
    constexpr ResourceType time_bonus = RT_BONUS_FIRST + 3;
    // The shop's epochs are loaded just for this test and released at its end.
    data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    std::string brings;
    for (const CEpochsDepot::EpochDesc& epoch : data::shop::epochs->_epochs) {
        for (const CEpochsDepot::ConstructionDesc& construction : epoch.constructions) {
            // A construction leads to its bonus in two steps: its ball type selects a chip, and
            // the chip's credit tells the resource it charges. The pointer is tested because a
            // ball type may have no chip.
            const ChipDescEx* chip
                = data::game::chips->GetChipDescEx(static_cast<std::uint32_t>(construction.ball_type));
            if (chip && chip->credit.type == time_bonus)
                brings = construction.id;
        }
    }
    ASSERT_FALSE(brings.empty()) << "some construction brings the time bonus";

    data::CreateUserEvents();
    CUserEventDepot& rules = *data::user_events;
    CUser& user = *data::user;
    user.StartAdventure();
    user.SetGameMode(GM_ADVENTURE, BD_NONE);
    user._adv_level = 3;
    LevelPlayStatistics low;
    low.time_left = 5.0f;
    // Looks through the first eight slots, because the test does not rely on which one the tip
    // lands in.
    const auto tip_shown = [&rules] {
        for (std::uint32_t slot = 0; slot < 8; ++slot) {
            if (rules.GetHintToShow(slot).event_id == "HINT_TIME_RUNS_OUT")
                return true;
        }
        return false;
    };
    // The same low clock is reported twice, with the construction built in between, so a tip that
    // appears the second time can be put down to the construction and not to the time left.
    rules.ProcessTimeFall(low);
    EXPECT_FALSE(tip_shown()) << "no time bonus yet";
    rules.ProcessBuiltConstruction(brings);
    rules.ProcessTimeFall(low);
    EXPECT_TRUE(tip_shown()) << "the time bonus has come with " << brings;
    data::shop::DestroyEpochsData();
}

} // namespace
} // namespace quarn::test
