/*
 * Finds lines of equal chips, weighs them, picks cells for bomb chips and tracks the swaps that
 * would make a match. GetMatchCountForDirection is the base: HasMatch turns its counts into a yes
 * or no, CreateMatchFieldForCell and AddLine turn them into records and merged matches, and
 * SearchCombos compares the lines of two swapped cells. SearchAvailableMoves caches the possible
 * swaps in _move_bits and _available_moves, and the move lookups call it first. Trial swaps are
 * made on the chips field itself and then undone, so each exchange needs its counterpart.
 */
#include "velmora/board/gamefield/match_finder.h"

#include "quarn/core/random.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t k_default_min_line = 3;
// Passes and recoloured chips per pass of the start-of-level move guarantee.
constexpr int k_alter_passes = 6;
constexpr int k_alter_chips_per_pass = 3;

// Without the common data the multiplier is 0, so matches are still found but weigh nothing.
int MatchMultiplier(std::uint32_t length)
{
    return data::game::common.avail() ? data::game::common->GetMatchMultiplier(length) : 0;
}

} // namespace

// The result is at least 1: a configured value below 1 is replaced by the default of 3, as is a
// missing depot.
std::uint32_t CMatchFinder::MinLine() const
{
    if (!data::game::common.avail() || data::game::common->_min_line_for_match < 1)
        return k_default_min_line;
    return static_cast<std::uint32_t>(data::game::common->_min_line_for_match);
}

// Gives the kind a run starts with. 0 means there is no chip, while k_none means a multi chip,
// whose run takes its kind from the first plain chip it meets.
std::uint32_t CMatchFinder::RunType(std::uint32_t cell) const
{
    if (!_chips.HasChip(cell))
        return 0;
    return _chips.HasMultiChip(cell) ? k_none : _chips.GetChipType(cell);
}

// Counts the chips that continue a run from the cell, without the cell itself. With take_type the
// kind comes from the cell; otherwise the caller sets it beforehand. Multi chips fit every kind.
// From a multi chip followed by multi, 4, 4, 2 the kind starts open, becomes 4 at the second step,
// and the count is 3. A bomb chip ends the run, and a bomb at the start gives 0 and leaves type
// untouched.
std::uint32_t CMatchFinder::GetMatchCountForDirection(
    std::uint32_t cell, int step, std::uint32_t& type, bool take_type) const
{
    if (_chips.HasBombChip(cell))
        return 0;
    if (take_type)
        type = RunType(cell);
    std::uint32_t count = 0;
    for (std::uint32_t next = _chips.Step(cell, step); next != k_none && _chips.IsSuitableForMatch(next);
         next = _chips.Step(next, step)) {
        if (_chips.HasBombChip(next))
            break;
        const bool multi = _chips.HasMultiChip(next);
        if (type == k_none) {
            if (!multi)
                type = _chips.GetChipType(next);
        } else if (!multi && !(_chips.GetChipType(next) == type && type != 0)) {
            break;
        }
        ++count;
    }
    // The kind is still open when no plain chip was met. Callers get 0 for that, which they treat
    // as compatible with either kind on the other side.
    if (type == k_none)
        type = 0;
    return count;
}

// Gathers plain chips of one kind outwards from the cell, which is not added itself. Multi chips
// are stepped over: they neither end the run, nor enter the list, nor count towards most.
void CMatchFinder::CollectMatchedChipsForDirection(std::uint32_t cell, int step, std::uint32_t type,
    std::vector<std::uint32_t>& cells, std::uint32_t most) const
{
    std::uint32_t collected = 0;
    for (std::uint32_t next = _chips.Step(cell, step); next != k_none && collected < most;
         next = _chips.Step(next, step)) {
        if (!_chips.IsSuitableForMatch(next) || _chips.HasBombChip(next))
            break;
        if (_chips.HasMultiChip(next))
            continue;
        if (_chips.GetChipType(next) != type)
            break;
        cells.push_back(next);
        ++collected;
    }
}

bool CMatchFinder::HasMatch(std::uint32_t cell) const
{
    if (!_chips.IsSuitableForMatch(cell))
        return false;
    const std::uint32_t min_line = MinLine();
    // Step 1 walks along the row and the width walks along the column; a negated step walks the
    // other way.
    for (const int step : { 1, _chips.GetWidth() }) {
        std::uint32_t back_type = 0;
        std::uint32_t forward_type = 0;
        const std::uint32_t back = GetMatchCountForDirection(cell, -step, back_type, true);
        const std::uint32_t forward = GetMatchCountForDirection(cell, step, forward_type, true);
        if (back + 1 >= min_line || forward + 1 >= min_line)
            return true;
        // The two halves form one line only if their kinds agree or one of them is open. With a
        // minimum of 3, a multi chip between a single 2 and a single 5 has one chip on each side
        // but makes no match.
        if (back + forward + 1 >= min_line
            && (back_type == forward_type || back_type == 0 || forward_type == 0))
            return true;
    }
    return false;
}

// Rebuilds all the outputs from nothing. With both indexes inside the field only the lines reached
// from those two cells are searched, and combos too; if either is outside, the whole field is
// scanned and combos stay empty. In the first case the chips must already be in their swapped
// places.
void CMatchFinder::SearchMatches(std::uint32_t first, std::uint32_t second, MatchedCells& records,
    std::vector<std::uint32_t>& matched_cells, std::vector<MatchDesc>& matches,
    std::vector<MatchDesc>& combos) const
{
    matched_cells.clear();
    matches.clear();
    combos.clear();
    const std::uint32_t cells = _chips.GetCellCount();
    records.assign(cells, MatchedCellDesc {});
    std::vector<bool> visited(cells, false);

    if (_chips.IsInside(first) && _chips.IsInside(second)) {
        for (const std::uint32_t cell : { first, second }) {
            if (_chips.IsSuitableForMatch(cell) && !visited[cell])
                CreateMatchFieldForCell(cell, records, visited, matched_cells, matches);
        }
        SearchCombos(first, second, records, combos);
    } else {
        for (std::uint32_t cell = 0; cell < cells; ++cell) {
            if (_chips.IsSuitableForMatch(cell) && !visited[cell])
                CreateMatchFieldForCell(cell, records, visited, matched_cells, matches);
        }
    }

    // Weights wait until every line is in, because a match can still grow or be merged into
    // another while lines are added. A match emptied by a merge has no cells and is passed over
    // here.
    for (const MatchDesc& match : matches) {
        const auto weight = static_cast<std::uint32_t>(
            std::max(0, MatchMultiplier(static_cast<std::uint32_t>(match.cells.size()))));
        for (const std::uint32_t cell : match.cells) {
            if (MatchedCellDesc::Entry* entry = records[cell].Find(match.type))
                entry->weight = weight;
        }
    }
    // A single combo changes nothing. From two on, the match weight is multiplied, so this must
    // follow the loop above: a match weight of 2 with a combo multiplier of 3 gives 6. Negative
    // multipliers count as 0.
    if (combos.size() >= 2) {
        const int multiplier = data::game::common.avail()
            ? data::game::common->GetComboMultiplier(static_cast<std::uint32_t>(combos.size()))
            : 0;
        for (const MatchDesc& combo : combos) {
            for (const std::uint32_t cell : combo.cells) {
                if (MatchedCellDesc::Entry* entry = records[cell].Find(combo.type))
                    entry->weight *= static_cast<std::uint32_t>(std::max(0, multiplier));
            }
        }
    }
}

void CMatchFinder::CreateMatchFieldForCell(std::uint32_t cell, MatchedCells& records,
    std::vector<bool>& visited, std::vector<std::uint32_t>& matched_cells,
    std::vector<MatchDesc>& matches) const
{
    // Marked before anything else, because AddLine calls back into this method for the unvisited
    // cells of a line; this is what ends the recursion.
    visited[cell] = true;
    if (_chips.HasBombChip(cell))
        return;
    const struct {
        int step;
        std::uint32_t bit;
    } directions[]
        = { { 1, MatchedCellDesc::k_horizontal }, { _chips.GetWidth(), MatchedCellDesc::k_vertical } };
    for (const auto& direction : directions) {
        const int step = direction.step;
        std::uint32_t forward_type = 0;
        std::uint32_t back_type = 0;
        const std::uint32_t forward = GetMatchCountForDirection(cell, step, forward_type, true);
        const std::uint32_t back = GetMatchCountForDirection(cell, -step, back_type, true);
        // The first cell of a line, found by going back over the chips counted on the negative
        // side. In a column of a field 8 wide, cell 20 with a run of 2 starts at 20 - 2 * 8 = 4.
        const auto start = [&](std::uint32_t run) { return cell - run * static_cast<std::uint32_t>(step); };
        if (forward_type == back_type || (forward_type == 0) != (back_type == 0)) {
            // A line takes its chips' real kind: a multi chip at one end never makes a line of
            // kind 0, and a line of multi chips alone is of the multi chip's kind.
            std::uint32_t type = forward_type != 0 ? forward_type : back_type;
            if (type == 0)
                type = _chips.GetChipType(cell);
            AddLine(type, cell, start(back), back + forward + 1, step, direction.bit, records, visited,
                matched_cells, matches);
        } else {
            // A multi chip between two kinds: a line of each.
            std::uint32_t type = forward_type;
            // The kind is fixed now, so only multi chips can carry the line over to the other
            // side. Take the row 2, multi, multi, 5, 5 in cells 4 to 8, seen from cell 6. For kind
            // 5 the back count is 1, giving cells 5 to 8; for kind 2 the forward count is 0,
            // giving cells 4 to 6. The multi chips belong to both lines.
            const std::uint32_t forward_back = GetMatchCountForDirection(cell, -step, type, false);
            AddLine(forward_type, cell, start(forward_back), forward_back + forward + 1, step, direction.bit,
                records, visited, matched_cells, matches);
            type = back_type;
            const std::uint32_t back_forward = GetMatchCountForDirection(cell, step, type, false);
            AddLine(back_type, cell, start(back), back + back_forward + 1, step, direction.bit, records,
                visited, matched_cells, matches);
        }
    }
}

// Records one line and joins it to matches of the same kind that it touches. Lines below the
// minimum are dropped. So is a line whose center already has this kind in this direction, since
// the same line is reached again from its other cells.
void CMatchFinder::AddLine(std::uint32_t type, std::uint32_t center, std::uint32_t first,
    std::uint32_t length, int step, std::uint32_t bit, MatchedCells& records, std::vector<bool>& visited,
    std::vector<std::uint32_t>& matched_cells, std::vector<MatchDesc>& matches) const
{
    if (length < MinLine())
        return;
    if (const MatchedCellDesc::Entry* entry = records[center].Find(type); entry && (entry->directions & bit))
        return;
    std::vector<std::uint32_t> line(length);
    for (std::uint32_t i = 0; i < length; ++i)
        line[i] = first + i * static_cast<std::uint32_t>(step);

    std::uint32_t match = k_none;
    for (const std::uint32_t cell : line) {
        // Tested before Add, so a cell that already belongs to a line, perhaps of another kind, is
        // not listed twice.
        if (records[cell].count == 0)
            matched_cells.push_back(cell);
        const std::uint32_t met = records[cell].Add(type, bit);
        if (met == k_none || met == match)
            continue;
        if (match == k_none) {
            match = met;
            continue;
        }
        // Two matches of the type meet: the one met later joins the line's, cells and all.
        for (const std::uint32_t joined : matches[met].cells) {
            records[joined].Find(type)->match = match;
            matches[match].cells.push_back(joined);
        }
        // The emptied match stays in the vector, because the records hold matches by index and
        // erasing it would shift the later ones. Users of matches must therefore expect entries
        // without cells.
        matches[met].cells.clear();
    }
    if (match == k_none) {
        match = static_cast<std::uint32_t>(matches.size());
        matches.push_back({});
    }
    matches[match].type = type;
    for (const std::uint32_t cell : line) {
        MatchedCellDesc::Entry* entry = records[cell].Find(type);
        // Cells that already belong to the match are skipped, so a crossing cell counts once: a
        // row of 3 and a column of 3 that share a cell make a match of 5.
        if (entry && entry->match != match) {
            entry->match = match;
            matches[match].cells.push_back(cell);
        }
    }
    // Comes last, when the records of this line are complete, so that crossing lines found by the
    // recursion see its match and join it. The recursion may grow matches, so no reference into it
    // may be held across the call.
    for (const std::uint32_t cell : line) {
        if (!visited[cell])
            CreateMatchFieldForCell(cell, records, visited, matched_cells, matches);
    }
}

// Finds lines that lie side by side after a swap, one through each swapped cell. It reads the
// directions recorded by CreateMatchFieldForCell, so it has to run after both cells were searched.
// Cells that aren't neighbours give no combos.
void CMatchFinder::SearchCombos(
    std::uint32_t first, std::uint32_t second, MatchedCells& records, std::vector<MatchDesc>& combos) const
{
    if (!_chips.AreNeighbours(first, second))
        return;
    // A horizontal swap makes vertical side-by-side lines, and the other way round.
    const bool horizontal_swap = first / static_cast<std::uint32_t>(_chips.GetWidth())
        == second / static_cast<std::uint32_t>(_chips.GetWidth());
    const std::uint32_t bit = horizontal_swap ? MatchedCellDesc::k_vertical : MatchedCellDesc::k_horizontal;
    const int step = horizontal_swap ? _chips.GetWidth() : 1;
    const std::uint32_t min_line = MinLine();
    auto recorded = [&combos](std::uint32_t type) {
        return std::any_of(
            combos.begin(), combos.end(), [type](const MatchDesc& c) { return c.type == type; });
    };
    // Each kind is recorded once, so two combos are of two different kinds. That matters because
    // SearchMatches multiplies weights only from two combos on.
    auto add_combo = [&](std::uint32_t type, std::uint32_t cell) {
        if (recorded(type))
            return;
        MatchDesc combo { type, { cell } };
        CollectMatchedChipsForDirection(cell, step, type, combo.cells, k_none);
        CollectMatchedChipsForDirection(cell, -step, type, combo.cells, k_none);
        combos.push_back(std::move(combo));
    };
    const MatchedCellDesc first_record = records[first];
    const MatchedCellDesc second_record = records[second];
    for (std::uint32_t i = 0; i < first_record.count; ++i) {
        const MatchedCellDesc::Entry& a = first_record.entries[i];
        if (!(a.directions & bit))
            continue;
        for (std::uint32_t j = 0; j < second_record.count; ++j) {
            const MatchedCellDesc::Entry& b = second_record.entries[j];
            if (!(b.directions & bit))
                continue;
            std::uint32_t type = a.type;
            const std::uint32_t a_below = GetMatchCountForDirection(first, step, type, false);
            type = a.type;
            const std::uint32_t a_above = GetMatchCountForDirection(first, -step, type, false);
            type = b.type;
            const std::uint32_t b_below = GetMatchCountForDirection(second, step, type, false);
            type = b.type;
            const std::uint32_t b_above = GetMatchCountForDirection(second, -step, type, false);
            // Counts the stretch that both lines share, including the swapped pair. With a minimum
            // of 3, one line reaching 2 down and the other 2 up share only 1 and are no combo; if
            // both reach 1 up and 1 down they share 3.
            if (std::min(a_below, b_below) + std::min(a_above, b_above) + 1 < min_line)
                continue;
            add_combo(a.type, first);
            add_combo(b.type, second);
        }
    }
}

// Adds the cells where bomb chips appear after a swap. The swapped cells are served first and the
// remaining bombs of each listed match go to random cells. The results are appended, and cells
// already in bomb_cells are not chosen again.
void CMatchFinder::SelectCellsForBombChips(std::uint32_t first, std::uint32_t second,
    const MatchedCells& records, const std::vector<MatchDesc>& matches,
    std::vector<std::uint32_t>& bomb_cells) const
{
    if (!_chips.IsInside(first) || !_chips.IsInside(second) || !data::game::common.avail())
        return;
    const std::uint32_t min_line = MinLine();
    auto bombs_of = [](const MatchDesc& match) {
        return data::game::common->GetMatchBombchipCount(static_cast<std::uint32_t>(match.cells.size()));
    };
    std::vector<std::uint32_t> listed;
    auto contribute = [&](std::uint32_t cell) {
        bool contributed = false;
        const MatchedCellDesc& record = records[cell];
        for (std::uint32_t i = 0; i < record.count; ++i) {
            const std::uint32_t match = record.entries[i].match;
            // Only matches longer than the minimum line can give bombs. The index test comes
            // first, as it guards the two lookups that follow.
            if (match >= matches.size() || matches[match].cells.size() <= min_line
                || bombs_of(matches[match]) <= 0)
                continue;
            // A match the other swap cell already listed makes no second bomb.
            if (std::find(listed.begin(), listed.end(), match) != listed.end())
                continue;
            listed.push_back(match);
            contributed = true;
        }
        return contributed;
    };
    const bool first_contributed = contribute(first);
    const bool second_contributed = contribute(second);
    auto is_bomb_cell = [&bomb_cells](std::uint32_t cell) {
        return std::find(bomb_cells.begin(), bomb_cells.end(), cell) != bomb_cells.end();
    };
    if (first_contributed && !is_bomb_cell(first))
        bomb_cells.push_back(first);
    if (second_contributed && !is_bomb_cell(second))
        bomb_cells.push_back(second);
    for (const std::uint32_t match : listed) {
        const int bombs = bombs_of(matches[match]);
        std::vector<std::uint32_t> candidates;
        for (const std::uint32_t cell : matches[match].cells) {
            if (!is_bomb_cell(cell) && !_chips.HasLock(cell))
                candidates.push_back(cell);
        }
        // Starts at 1 because the swapped cell already stands for the first bomb: a count of 3
        // draws two more cells. Each pick leaves the candidates, so no cell is drawn twice, and a
        // short list simply gives fewer bombs.
        for (int k = 1; k < bombs && !candidates.empty(); ++k) {
            const auto pick = static_cast<std::size_t>(
                quarn::core::random_int(0, static_cast<int>(candidates.size()) - 1));
            bomb_cells.push_back(candidates[pick]);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
}

// Tries every swap on the field and keeps the result until _moves_dirty is set again. Only the
// right and lower neighbours are tried, so each pair is tested once; equal kinds are skipped
// because swapping them changes nothing.
void CMatchFinder::SearchAvailableMoves()
{
    if (!_moves_dirty)
        return;
    const std::uint32_t cells = _chips.GetCellCount();
    _move_bits.assign(cells, 0);
    _available_moves = 0;
    for (std::uint32_t cell = 0; cell < cells; ++cell) {
        if (!_chips.IsSelectable(cell))
            continue;
        const struct {
            std::uint32_t partner;
            std::uint32_t bit;
            std::uint32_t partner_bit;
        } partners[] = { { _chips.Neighbour(cell, 1, 0), k_move_right, k_move_left },
            { _chips.Neighbour(cell, 0, 1), k_move_down, k_move_up } };
        for (const auto& p : partners) {
            if (p.partner == k_none || !_chips.IsSelectable(p.partner)
                || _chips.GetChipType(p.partner) == _chips.GetChipType(cell))
                continue;
            _chips.ExchangeChipsInPlace(cell, p.partner);
            if (HasMatch(cell) || HasMatch(p.partner)) {
                // Both cells are marked so that a move can be found from either end, but it is
                // counted once.
                _move_bits[cell] |= p.bit;
                _move_bits[p.partner] |= p.partner_bit;
                ++_available_moves;
            }
            // Puts the chips back whether or not a match was found; without it the following pairs
            // would be tested on a changed field.
            _chips.ExchangeChipsInPlace(cell, p.partner);
        }
    }
    _moves_dirty = false;
}

std::uint32_t CMatchFinder::GetAvailableMovesCount()
{
    SearchAvailableMoves();
    return _available_moves;
}

// Takes the lowest marked cell, preferring its right neighbour to the lower one. With no move it
// returns false and leaves both outputs as they were.
bool CMatchFinder::FirstAvailableMove(std::uint32_t& cell, std::uint32_t& partner)
{
    SearchAvailableMoves();
    const auto width = static_cast<std::uint32_t>(std::max(_chips.GetWidth(), 1));
    for (std::uint32_t at = 0; at < _move_bits.size(); ++at) {
        const std::uint32_t bits = _move_bits[at];
        if (bits == 0)
            continue;
        cell = at;
        if (bits & k_move_right)
            partner = at + 1;
        else if (bits & k_move_down)
            partner = at + width;
        else if (bits & k_move_left)
            partner = at - 1;
        else
            partner = at - width;
        return true;
    }
    return false;
}

// Works on the difference of the two indexes. In a field 8 wide, cells 3 and 20 differ by 17,
// which gives 17 % 8 + 17 / 8 = 1 + 2 = 3.
std::uint32_t CMatchFinder::Distance(std::uint32_t reference, std::uint32_t cell) const
{
    const auto width = static_cast<std::uint32_t>(std::max(_chips.GetWidth(), 1));
    const std::uint32_t d = reference > cell ? reference - cell : cell - reference;
    return d % width + d / width;
}

// Adds the moves of count cells starting at the given column and row; a stride of 1 follows a row
// and a stride of the width follows a column.
void CMatchFinder::FindAvailableMovesInArea(
    std::uint32_t reference, int column, int row, std::uint32_t count, int stride, MoveSet& moves)
{
    SearchAvailableMoves();
    const int width = _chips.GetWidth();
    // Entry n belongs to bit n of _move_bits, so this order of right, down, left and up has to
    // match the k_move constants.
    const int offsets[] = { 1, width, -1, -width };
    for (std::uint32_t k = 0; k < count; ++k) {
        const long long index = static_cast<long long>(column) + static_cast<long long>(row) * width
            + static_cast<long long>(k) * stride;
        if (index < 0 || index >= static_cast<long long>(_move_bits.size()))
            continue;
        const auto cell = static_cast<std::uint32_t>(index);
        for (int bit = 0; bit < 4; ++bit) {
            if (!(_move_bits[cell] & (1u << bit)))
                continue;
            const auto partner = static_cast<std::uint32_t>(static_cast<long long>(cell) + offsets[bit]);
            const std::uint32_t distance = std::min(Distance(reference, cell), Distance(reference, partner));
            // The lower cell goes first and the distance is that of the nearer end, so a move
            // found from either of its cells gives the same element.
            moves.insert({ distance, std::min(cell, partner), std::max(cell, partner) });
        }
    }
}

// Finds the nearest move, among the allowed directions, that makes a match of more than length
// cells; a length of 3 asks for 4 or more. Merged lines count as one match. Without such a move,
// move is left unchanged.
bool CMatchFinder::FindMoveLongerThan(
    std::uint32_t reference, std::uint32_t length, std::uint32_t directions, AvailMoveDesc& move)
{
    SearchAvailableMoves();
    const auto width = static_cast<std::uint32_t>(std::max(_chips.GetWidth(), 1));
    MatchedCells records;
    std::vector<std::uint32_t> matched_cells;
    std::vector<MatchDesc> matches;
    std::vector<MatchDesc> combos;
    // Steps along the rows and columns, the way the eye measures it.
    const auto steps = [width](std::uint32_t a, std::uint32_t b) {
        const auto apart = [](std::uint32_t p, std::uint32_t q) { return p > q ? p - q : q - p; };
        return apart(a % width, b % width) + apart(a / width, b / width);
    };
    bool found = false;
    for (std::uint32_t cell = 0; cell < _move_bits.size(); ++cell) {
        // Each move once, from its lower cell.
        for (const std::uint32_t bit : { k_move_right, k_move_down }) {
            if (!(_move_bits[cell] & bit & directions))
                continue;
            const std::uint32_t partner = bit == k_move_right ? cell + 1 : cell + width;
            const std::uint32_t distance = std::min(steps(reference, cell), steps(reference, partner));
            // A move no nearer than the one found can't win, so its costly trial is skipped; among
            // equally near moves the first one found stays.
            if (found && distance >= move.distance)
                continue;
            _chips.ExchangeChipsInPlace(cell, partner);
            SearchMatches(cell, partner, records, matched_cells, matches, combos);
            _chips.ExchangeChipsInPlace(cell, partner);
            const bool longer = std::any_of(matches.begin(), matches.end(),
                [length](const MatchDesc& match) { return match.cells.size() > length; });
            if (longer) {
                move = { distance, cell, partner };
                found = true;
            }
        }
    }
    return found;
}

// Collects moves around the reference in growing square rings until there are enough. The result
// is never null, only empty when there are no moves. A reference outside the field is replaced by
// a random cell.
std::shared_ptr<CMatchFinder::MoveSet> CMatchFinder::FindNearestAvailableMoves(std::uint32_t reference)
{
    SearchAvailableMoves();
    _chips.ClearMovesChanged();
    auto moves = std::make_shared<MoveSet>();
    const std::uint32_t cells = _chips.GetCellCount();
    if (cells == 0 || _available_moves == 0)
        return moves;
    if (reference >= cells)
        reference = static_cast<std::uint32_t>(quarn::core::random_int(0, static_cast<int>(cells) - 1));
    const int width = _chips.GetWidth();
    const int height = _chips.GetHeight();
    const int x = static_cast<int>(reference) % width;
    const int y = static_cast<int>(reference) / width;
    const std::uint32_t wanted = std::min(_available_moves, k_nearest_moves);
    // Every ring is searched on all four sides, so the rings together cover the field.
    for (int radius = 1; moves->size() < wanted; ++radius) {
        const int top = y - radius;
        const int bottom = y + radius;
        const int left = x - radius;
        const int right = x + radius;
        // With all four sides outside the field, no larger ring can reach a cell, so the search
        // ends even when it has too few moves.
        if (top < 0 && bottom >= height && left < 0 && right >= width)
            break;
        const int column_from = std::max(left, 0);
        // The row is cut to the field: with a width of 8, column 1 and radius 3, left becomes 0,
        // right is 4 and the length is 5.
        const auto row_length = static_cast<std::uint32_t>(std::min(right, width - 1) - column_from + 1);
        if (top >= 0)
            FindAvailableMovesInArea(reference, column_from, top, row_length, 1, *moves);
        if (bottom < height)
            FindAvailableMovesInArea(reference, column_from, bottom, row_length, 1, *moves);
        // The corners were covered by the two rows, so the columns start one below the top and end
        // one above the bottom.
        const int row_from = std::max(top + 1, 0);
        const int row_to = std::min(bottom - 1, height - 1);
        if (row_from > row_to)
            continue;
        const auto column_length = static_cast<std::uint32_t>(row_to - row_from + 1);
        if (left >= 0)
            FindAvailableMovesInArea(reference, left, row_from, column_length, width, *moves);
        if (right < width)
            FindAvailableMovesInArea(reference, right, row_from, column_length, width, *moves);
    }
    return moves;
}

// Recolours random chips to one kind already in use, aiming for wanted more moves than there are
// now. It tries at most 6 passes of 3 chips, so the goal may be missed, and the goal is checked
// only between passes.
void CMatchFinder::AlterRandomChipsToMakeMoves(std::uint32_t wanted)
{
    const std::uint32_t recolour = _chips.RandomUsedType();
    if (recolour == k_none)
        return;
    _moves_dirty = true;
    SearchAvailableMoves();
    const std::uint32_t goal = _available_moves + wanted;

    std::vector<std::uint32_t> candidates;
    // Chips that already take part in a move are left out, so recolouring doesn't start by
    // spoiling the moves that exist. Frozen, multi and bomb chips keep their state.
    for (std::uint32_t cell = 0; cell < _chips.GetCellCount(); ++cell) {
        if (_chips.IsStable(cell) && !_chips.HasFreeze(cell) && !_chips.HasMultiChip(cell)
            && !_chips.HasBombChip(cell) && _move_bits[cell] == 0 && _chips.GetChipType(cell) != recolour)
            candidates.push_back(cell);
    }
    for (int pass = 0; pass < k_alter_passes && _available_moves < goal; ++pass) {
        for (int k = 0; k < k_alter_chips_per_pass && !candidates.empty(); ++k) {
            const auto pick = static_cast<std::size_t>(
                quarn::core::random_int(0, static_cast<int>(candidates.size()) - 1));
            const std::uint32_t cell = candidates[pick];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
            const std::uint32_t old_type = _chips.GetChipType(cell);
            const std::uint32_t locks = _chips.GetLocks(cell);
            _chips.CreateChip(cell, recolour, locks, FOS_DEFAULT);
            // A recoloured chip must not complete a line by itself, so the old kind returns with
            // the same locks. The cell has left the candidates and is not tried again.
            if (HasMatch(cell))
                _chips.CreateChip(cell, old_type, locks, FOS_DEFAULT);
        }
        _chips.MarkMovesChanged();
        SearchAvailableMoves();
    }
}
