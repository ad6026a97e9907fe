/*
 * Loads epochs and their constructions from XML, repairs or drops entries the game could not play,
 * and answers questions about the current epoch. The constructor runs the whole load; after that
 * the queries combine the stored lists with the epoch index and resources of data::user, so their
 * answers change as the user progresses. Once that index reaches the number of loaded epochs, the
 * general lookups switch to the game-complete list, while the plan and price queries see an empty
 * record. Construction lookups that find nothing return a shared empty record, so callers get a
 * valid reference.
 */
#include "velmora/model/depots/epochs_depot.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_views.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>
#include <utility>

namespace {

// A move puzzle deals each tile to another cell, so it needs two cells; a side
// this long already makes tiles too small to see.
constexpr int k_max_grid_side = 16;
// The smallest grid that IsPlayableGrid accepts, used as the last fallback when the content's
// default grid cannot be played either.
const quarn::core::size2<int> k_smallest_grid { 2, 1 };

void ContentError(const std::string& message)
{
    QUARN_FAIL(quarn::core::assert_error, message);
}

bool IsPlayableGrid(const quarn::core::size2<int>& parts)
{
    // The sides are tested before the product, so the multiplication cannot overflow: it is at
    // most 16 * 16 = 256. A 1 x 1 grid passes the side tests but fails the product, while 2 x 1
    // passes both.
    return parts.width >= 1 && parts.height >= 1 && parts.width <= k_max_grid_side
        && parts.height <= k_max_grid_side && parts.width * parts.height >= 2;
}

// Whether all credits are held.
bool IsHeld(const std::vector<ResourceCredit>& credits)
{
    // Without a user the held amount counts as 0, so only credits asking for 0 or less pass. An
    // empty list passes with or without a user, because all_of is true for no elements. Each
    // credit is compared with the full balance, so two credits of one type are not added up.
    const CUser* user = data::user.avail() ? &*data::user : nullptr;
    return std::all_of(credits.begin(), credits.end(), [user](const ResourceCredit& credit) {
        const int held = user ? user->GetResource(static_cast<ResourceType>(credit.type)) : 0;
        return held >= credit.amount;
    });
}

// Takes the first credit of the type and does not sum duplicates. A result of 0 can mean a missing
// type as well as a stored amount of 0.
int FirstAmount(const std::vector<ResourceCredit>& credits, ResourceType type)
{
    const auto found = std::find_if(credits.begin(), credits.end(),
        [type](const ResourceCredit& credit) { return static_cast<ResourceType>(credit.type) == type; });
    return found == credits.end() ? 0 : found->amount;
}

} // namespace

// Failed lookups return these objects by reference, and IsIdTaken compares addresses with the
// construction record. A miss must therefore return this very object and not a copy of it.
const CEpochsDepot::ConstructionDesc CEpochsDepot::EmptyConstructionDesc {};
const CEpochsDepot::EpochDesc CEpochsDepot::EmptyEpochDesc {};

CEpochsDepot::CEpochsDepot(const quarn::CXmlNode& root)
{
    LoadData(root);
}

void CEpochsDepot::LoadData(const quarn::CXmlNode& root)
{
    // Must be read before any construction is loaded, because LoadConstruction falls back to this
    // grid.
    _def_puzzle_parts = root.GetAttrAsString("def_puzzle_parts", "");

    const quarn::CXmlNodeList strings = root.SelectFirstNode("ResourceStrings").SelectNodes("ResourceString");
    _res_strings.resize(strings.GetLength());
    for (std::size_t i = 0; i < strings.GetLength(); ++i) {
        _res_strings[i].alias = strings[i].GetAttrAsString("alias", "");
        const std::uint32_t argb = static_cast<std::uint32_t>(strings[i].GetAttrAsHex("color", 0));
        // Swaps the red and blue bytes and leaves alpha and green in place: 0xFF112233 becomes
        // 0xFF332211.
        _res_strings[i].color
            = (argb & 0xFF00FF00u) | ((argb & 0x00FF0000u) >> 16) | ((argb & 0x000000FFu) << 16);
    }

    const quarn::CXmlNodeList epochs = root.SelectNodes("Epoch");
    // Emptied before the loop because the id check in LoadConstructions searches _epochs while it
    // grows.
    _epochs.clear();
    _epochs.reserve(epochs.GetLength());
    _constructions_count = 0;
    for (std::size_t i = 0; i < epochs.GetLength(); ++i) {
        const quarn::CXmlNode node = epochs[i];
        EpochDesc epoch;
        epoch.title = node.GetAttrAsString("title", "");
        epoch.background = node.GetAttrAsInt("background", -1);
        epoch.music = node.GetAttrAsString("music", "");
        // The epoch is not in _epochs yet, so if it is left out below, its construction ids stay
        // free for later epochs.
        LoadConstructions(node, epoch.constructions);
        // The shop's panel shows exactly four slots and the particle files are
        // numbered by four, so an epoch of another size would break both.
        if (epoch.constructions.size() != k_epoch_constructions) {
            ContentError(
                quarn::core::make_str("Epochs: epoch %u \"%s\" has %u constructions instead of %u; left out",
                    static_cast<unsigned>(i), epoch.title.c_str(),
                    static_cast<unsigned>(epoch.constructions.size()), k_epoch_constructions));
            // Later epochs move down to close the gap: when the second of three is left out, the
            // third gets index 1. The message above gives the position in the XML, not the index
            // in _epochs.
            continue;
        }
        _constructions_count += static_cast<std::uint32_t>(epoch.constructions.size());
        _epochs.push_back(std::move(epoch));
    }

    // Loaded after the epochs, so an id that one of them already uses is dropped from this list
    // and not from the epoch. The number of constructions here is free, unlike in an epoch.
    _game_complete = EpochDesc {};
    LoadConstructions(root.SelectFirstNode("GameComplete"), _game_complete.constructions);
    _constructions_count += static_cast<std::uint32_t>(_game_complete.constructions.size());
}

// Replaces the contents of out with the accepted constructions of the parent, in document order. A
// caller that needs a fixed count has to check the size afterwards, since duplicates are dropped
// here.
void CEpochsDepot::LoadConstructions(const quarn::CXmlNode& parent, std::vector<ConstructionDesc>& out)
{
    const quarn::CXmlNodeList nodes = parent.SelectNodes("Construction");
    out.clear();
    out.reserve(nodes.GetLength());
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        ConstructionDesc construction;
        LoadConstruction(nodes[i], construction);
        // The player's city keeps constructions by id: a second one of an id
        // would be bought along with the first.
        const bool taken = IsIdTaken(construction.id)
            || std::any_of(out.begin(), out.end(),
                [&construction](const ConstructionDesc& other) { return other.id == construction.id; });
        // IsIdTaken covers the lists already stored and the any_of covers the siblings in out,
        // which are not stored yet. Empty ids collide only within one list, because the lookup by
        // id treats an empty id as a miss.
        if (taken) {
            ContentError(
                quarn::core::make_str("Epochs: construction id \"%s\" is used twice; the second is left out",
                    construction.id.c_str()));
            continue;
        }
        out.push_back(std::move(construction));
    }
}

void CEpochsDepot::LoadConstruction(const quarn::CXmlNode& node, ConstructionDesc& out) const
{
    out.id = node.GetAttrAsString("id", "");
    out.background = node.GetAttrAsInt("background", 0);
    out.music = node.GetAttrAsString("music", "");
    const quarn::CXmlNode icon = node.SelectFirstNode("Icon");
    out.icon_no_plan = icon.GetAttrAsString("no_plan", "");
    // The no_plan icon doubles as the default for the other two, so content may name just that
    // one.
    out.icon_has_plan = icon.GetAttrAsString("has_plan", out.icon_no_plan.c_str());
    out.icon_bought = icon.GetAttrAsString("bought", out.icon_no_plan.c_str());
    out.ball_type = node.SelectFirstNode("Ball").GetAttrAsInt("type", 0);
    const quarn::CXmlNode access = node.SelectFirstNode("PlanAccess");
    const quarn::CXmlNode puzzle = access.SelectFirstNode("Puzzle");
    if (puzzle.IsValid())
        out.plan_puzzle.Load(puzzle, _def_puzzle_parts);

    // No null puzzle may open in the plan dialog: an unknown kind is played as
    // the move puzzle, and a move puzzle gets a grid it can deal.
    PuzzleDesc& plan = out.plan_puzzle;
    // The kind is settled before Unplayable is asked, so that check sees a known kind.
    if (!PuzzleDesc::IsKnownType(plan.type)) {
        ContentError(quarn::core::make_str(
            "Epochs: construction \"%s\" has the unknown puzzle type \"%s\"; a move puzzle is used",
            out.id.c_str(), plan.type.c_str()));
        plan.type = PuzzleDesc::k_move;
    }
    // A kind that would hang or read past its items is not played either.
    const std::string unplayable = plan.Unplayable();
    // The returned text is the reason for the message; an empty text means that the puzzle can be
    // played.
    if (!unplayable.empty()) {
        ContentError(
            quarn::core::make_str("Epochs: construction \"%s\" has a %s puzzle %s; a move puzzle is used",
                out.id.c_str(), plan.type.c_str(), unplayable.c_str()));
        plan.type = PuzzleDesc::k_move;
        // The replacement takes its picture from sprite, so the solved picture fills in when the
        // rejected puzzle named no other.
        if (plan.sprite.empty())
            plan.sprite = plan.solved_sprite;
        // The parts belonged to the rejected kind, so they are replaced outright by the default
        // grid, or by 2 x 1 when the default is not playable. The grid check below then passes and
        // reports nothing more for this construction.
        plan.parts = quarn::parsers::ParseSizeInt(_def_puzzle_parts, quarn::core::size2<int> {});
        if (!IsPlayableGrid(plan.parts))
            plan.parts = k_smallest_grid;
    }
    // Also catches an unknown kind that was just turned into a move puzzle. A grid of 20 x 2, for
    // example, breaks the side limit of 16 and gives way to the default grid, or to 2 x 1 if that
    // one is unplayable too.
    if (plan.IsMove() && !IsPlayableGrid(plan.parts)) {
        const quarn::core::size2<int> def
            = quarn::parsers::ParseSizeInt(_def_puzzle_parts, quarn::core::size2<int> {});
        const quarn::core::size2<int> grid = IsPlayableGrid(def) ? def : k_smallest_grid;
        // Without a Puzzle element the plan is the default move puzzle, as
        // the content means it; a grid written wrong is reported.
        if (puzzle.IsValid()) {
            ContentError(quarn::core::make_str(
                "Epochs: construction \"%s\" has a move puzzle of %d x %d cells; %d x %d is used",
                out.id.c_str(), plan.parts.width, plan.parts.height, grid.width, grid.height));
        }
        plan.parts = grid;
    }

    // The plan dialog writes the score with one digit emitter a character.
    if (plan.score < 0) {
        ContentError(
            quarn::core::make_str("Epochs: construction \"%s\" has the negative puzzle score %d; 0 is used",
                out.id.c_str(), plan.score));
        plan.score = 0;
    }

    ParseResourceCreditVector(access, out.plan_access);
    ParseResourceCreditVector(node.SelectFirstNode("Price"), out.price);
}

// A hit is a reference into the stored lists, so any address other than the shared empty record
// means that the id is in use. An empty id never counts as taken.
bool CEpochsDepot::IsIdTaken(const std::string& id) const
{
    return &GetConstructionDesc(id) != &EmptyConstructionDesc;
}

// The reference points into _epochs for a valid index, so it must not be kept beyond the life of
// the depot.
const CEpochsDepot::EpochDesc& CEpochsDepot::GetEpoch(std::uint32_t index) const
{
    return index < _epochs.size() ? _epochs[index] : EmptyEpochDesc;
}

// Without a user the game counts as being in the first epoch. The index may lie past the last
// epoch, so test IsBuiltAll before using it as a subscript.
std::uint32_t CEpochsDepot::CurrentEpochIndex()
{
    return data::user.avail() ? data::user->_i_epoch : 0;
}

// Also true when no epoch was loaded, since 0 >= 0. The subscripts into _epochs in the methods
// below rely on this test.
bool CEpochsDepot::IsBuiltAll() const
{
    return CurrentEpochIndex() >= _epochs.size();
}

const std::vector<CEpochsDepot::ConstructionDesc>& CEpochsDepot::CurrentList() const
{
    return IsBuiltAll() ? _game_complete.constructions : _epochs[CurrentEpochIndex()].constructions;
}

// Unlike GetConstructionDesc by index, this leaves out the game-complete list, so plan and price
// queries past the last epoch get the empty record.
const CEpochsDepot::ConstructionDesc& CEpochsDepot::EpochConstruction(std::uint32_t index) const
{
    if (IsBuiltAll())
        return EmptyConstructionDesc;
    const std::vector<ConstructionDesc>& list = _epochs[CurrentEpochIndex()].constructions;
    return index < list.size() ? list[index] : EmptyConstructionDesc;
}

// During an epoch an index past its list also reports true, because the empty record asks for no
// credits. Callers have to keep the index within GetConstructionsCount.
bool CEpochsDepot::IsPlanAvail(std::uint32_t index) const
{
    return IsBuiltAll() || IsHeld(EpochConstruction(index).plan_access);
}

int CEpochsDepot::GetPlanResAmount(std::uint32_t index, ResourceType type) const
{
    return FirstAmount(EpochConstruction(index).plan_access, type);
}

bool CEpochsDepot::IsConstructionAvail(std::uint32_t index) const
{
    // Past the last epoch the empty record asks for nothing: the game-complete
    // constructions cost nothing.
    return IsHeld(EpochConstruction(index).price);
}

int CEpochsDepot::GetConstructionResAmount(std::uint32_t index, ResourceType type) const
{
    return FirstAmount(EpochConstruction(index).price, type);
}

// Buyable means affordable and not yet bought, each construction judged alone against the full
// balance. Without a user nothing counts as bought and no positive price can be held, so only a
// construction without a positive price gives true.
bool CEpochsDepot::IsAnyConstructionBuyable() const
{
    if (IsBuiltAll())
        return false;
    const std::vector<ConstructionDesc>& list = _epochs[CurrentEpochIndex()].constructions;
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const bool bought = data::user.avail() && data::user->IsConstructionBought(list[i].id);
        if (IsConstructionAvail(i) && !bought)
            return true;
    }
    return false;
}

std::uint32_t CEpochsDepot::GetConstructionsCount() const
{
    return static_cast<std::uint32_t>(CurrentList().size());
}

const CEpochsDepot::ConstructionDesc& CEpochsDepot::GetConstructionDesc(std::uint32_t index) const
{
    const std::vector<ConstructionDesc>& list = CurrentList();
    return index < list.size() ? list[index] : EmptyConstructionDesc;
}

const std::string& CEpochsDepot::GetConstructionId(std::uint32_t index) const
{
    return GetConstructionDesc(index).id;
}

// Numbers constructions through the whole game: with four to an epoch, index 2 of epoch 3 gives 3
// * 4 + 2 = 14. This works because LoadData leaves out epochs of any other size. The epoch is
// capped at the epoch count, so the game-complete constructions continue right after the last
// epoch even if the user's index is higher. The index itself is not checked.
std::uint32_t CEpochsDepot::GetConstructionNumber(std::uint32_t index) const
{
    return std::min<std::uint32_t>(CurrentEpochIndex(), GetEpochsCount()) * k_epoch_constructions + index;
}

// Searches the epochs in order and then the game-complete list. It also runs during the load,
// through IsIdTaken, so it has to work on a partly filled depot. Non-empty ids are unique after
// the load, so the first match is the only one.
const CEpochsDepot::ConstructionDesc& CEpochsDepot::GetConstructionDesc(const std::string& id) const
{
    // A construction stored without an id cannot be reached by id; an empty id is a miss.
    if (id.empty())
        return EmptyConstructionDesc;
    for (const EpochDesc& epoch : _epochs) {
        for (const ConstructionDesc& construction : epoch.constructions) {
            if (construction.id == id)
                return construction;
        }
    }
    for (const ConstructionDesc& construction : _game_complete.constructions) {
        if (construction.id == id)
            return construction;
    }
    return EmptyConstructionDesc;
}

// Goes from the construction's ball type to the chip, then to the chip's view and to the string
// entry of the resource it credits. The outputs are filled step by step: without a chips depot or
// a matching chip all three keep their old values. After that the sprite is reset, while name and
// color change only if there are resource strings.
void CEpochsDepot::GetConstructionChipResource(
    const std::string& id, std::string& sprite, quarn::core::ustring& name, std::uint32_t& color)
{
    if (!data::game::chips.avail())
        return;
    const ConstructionDesc& desc = GetConstructionDesc(id);
    const ChipDescEx* chip = data::game::chips->GetChipDescEx(static_cast<std::uint32_t>(desc.ball_type));
    if (!chip)
        return;
    sprite.clear();
    if (data::game::chips_view.avail()) {
        const FieldObjectDesc& view = data::game::chips_view->GetFieldObject(chip->type, FOS_DEFAULT);
        if (!view.sprites.empty())
            sprite = view.sprites.front();
    }
    // The fallback to back() below needs at least one entry.
    if (_res_strings.empty())
        return;
    const std::uint32_t type = static_cast<std::uint32_t>(chip->credit.type);
    // Resource types count from 1 and the list from 0, so type 1 takes entry 0. With five entries,
    // type 5 takes entry 4, and types 0 and 6 both fall to the last entry. A negative type becomes
    // a large unsigned number and ends there as well.
    const ResStringDesc& entry
        = type >= 1 && type <= _res_strings.size() ? _res_strings[type - 1] : _res_strings.back();
    if (quarn::engine::rm::locale_cache.available())
        name = quarn::engine::rm::locale_cache->GetString(entry.alias);
    color = entry.color;
}
