#pragma once

#include "careful_player.h"
#include "field_rig.h"
#include "quarn/core/random.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/bonuses/bonus_depot.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// Plays a loaded field by itself: whenever the board is idle it makes the first
// available move (in cell order), or plays the level to its end as a simulated
// player would (the careful one unless told another), frame by frame on the
// rig's clocks, and checks the board's invariants after every frame. What broke
// is kept in errors.
class FieldSimulator {
public:
    struct Outcome {
        bool won = false;
        std::uint32_t moves = 0;
        float time = 0.0f; // seconds of play until the result
    };

    explicit FieldSimulator(FieldRig& rig)
        : _rig(rig)
        , _field(*rig.field)
    {
    }

    // The player whose moves PlayToEnd makes from now on; it outlives the simulator.
    void PlayAs(BoardPlayer& player) { _player = &player; }

    // Starts counting from the loaded level.
    void Begin()
    {
        _score_at_start = data::user->GetResource(RT_SCORE);
        _moves_seen = _field.GetMovesReported();
        _score_seen = _field.GetScoreReported();
        _reported_score = 0;
        _busy_frames = 0;
    }

    // From now on, one idle board in every that many uses a bonus picked at random
    // (on a random cell it accepts) instead of a move; 0 plays moves only.
    void UseBonuses(int every) { _bonus_every = every; }
    std::uint32_t BonusesUsed() const { return _bonuses_used; }

    // Plays until the level publishes its result, moves have been made, or
    // frames have run; the number of moves made.
    std::uint32_t Play(std::uint32_t moves, std::uint32_t frames, float dt)
    {
        std::uint32_t made = 0;
        for (std::uint32_t frame = 0; frame < frames && made < moves && !_field.IsFinished(); ++frame) {
            const bool idle
                = _field.IsFieldStable() && _field.AreMovesEnabled() && !_field.IsNoMovesTimerRunning();
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            if (idle && _bonus_every > 0 && core::random_int(0, _bonus_every - 1) == 0 && UseRandomBonus()) {
                ++made;
            } else if (idle && _field.GetFirstAvailableMove(a, b)) {
                _rig.Swap(a, b);
                ++made;
            }
            _rig.Frame(dt);
            Check(idle);
        }
        return made;
    }

    // Plays the level to its result at a human pace: on every settled board the
    // player thinks for think seconds of game time, then makes the simulated
    // player's move. The level's clock starts at clock seconds and runs down with
    // play; time the board hands back (blitz) is kept up to clock_max. A level
    // that has not ended after an hour of play counts as lost.
    Outcome PlayToEnd(float think, float clock, float clock_max, float dt)
    {
        StartClock(clock, clock_max);
        return PlayOn(think, dt);
    }

    // The level's clock set going as PlayToEnd sets it, for PlayOn.
    void StartClock(float clock, float clock_max)
    {
        LevelPlayStatistics& statistics = _field.Statistics();
        statistics.time = 0.0f;
        statistics.time_left = clock;
        statistics.time_max = clock_max;
        _clock_most = std::max(clock_max, clock);
        _rig.scene.added_time = 0.0f;
        _waited = 0.0f;
        _moves_made = 0;
    }
    // Plays on as PlayToEnd does until the level publishes its result: a
    // level revived after its time ran out (with time added, as extra time
    // bought adds it) is taken up again by another call.
    Outcome PlayOn(float think, float dt)
    {
        LevelPlayStatistics& statistics = _field.Statistics();
        while (!_field.IsFinished() && statistics.time < k_hour) {
            const bool idle
                = _field.IsFieldStable() && _field.AreMovesEnabled() && !_field.IsNoMovesTimerRunning();
            _waited = idle ? _waited + dt : 0.0f;
            BoardPlayer::Choice choice;
            if (idle && _waited >= think && _player->Pick(_field, choice)) {
                _waited = 0.0f;
                ++_moves_made;
                if (choice.second == k_none) {
                    _rig.Swap(choice.first, choice.first);
                } else {
                    _rig.Swap(choice.first, choice.second);
                }
            }
            if (_field.GetResult() == 0) {
                statistics.time += dt;
                statistics.time_left = std::min(
                    std::max(0.0f, statistics.time_left - dt) + _rig.scene.added_time, _clock_most);
                _rig.scene.added_time = 0.0f;
            }
            _rig.Frame(dt);
            Check(idle);
        }
        Outcome outcome;
        outcome.won = _field.GetResult() == CGameField::k_result_completed;
        outcome.moves = _moves_made;
        outcome.time = statistics.time;
        return outcome;
    }

    // The invariants after a frame.
    void Check(bool was_idle)
    {
        const CChipsField& chips = _field.Chips();
        for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
            const CChipPlace& place = chips.GetPlace(cell);
            if (place.GetState() == CChipPlace::PS_OCCUPIED && !place.HasChip())
                Fail("an occupied place without a chip at " + std::to_string(cell));
            if (!place.IsActive() && place.HasChip())
                Fail("a chip in a hole at " + std::to_string(cell));
        }
        if (_field.GetResult() != 0 && !_field.IsFieldStable())
            Fail("the result was published on a moving board");

        // Every move's score reaches the level and the player, and nothing else does.
        // A swap's result and a cascade may both be reported in one frame.
        const std::uint32_t reported = _field.GetMovesReported();
        if (reported > _moves_seen + 2)
            Fail("more than two moves reported in one frame");
        _reported_score += _field.GetScoreReported() - _score_seen;
        _score_seen = _field.GetScoreReported();
        _moves_seen = reported;
        const int level_score = _field.Statistics().resources[RT_SCORE];
        if (level_score != _reported_score)
            Fail("level score " + std::to_string(level_score) + " against " + std::to_string(_reported_score)
                + " reported by the moves");
        if (data::user->GetResource(RT_SCORE) - _score_at_start != level_score)
            Fail("the player's score does not follow the level's");

        const CBonusManager& bonuses = _field.Bonuses();
        if (bonuses.HasSelectedBonus())
            Fail("a bonus stayed selected");
        _bonus_frames = bonuses.HasActiveBonuses() ? _bonus_frames + 1 : 0;
        if (_bonus_frames == 1000)
            Fail("a bonus never ends");
        // The board settles: a busy stretch never outlasts a minute of play.
        _busy_frames = was_idle ? 0 : _busy_frames + 1;
        if (_busy_frames == 3000)
            Fail("the board never settles");
    }

    const std::vector<std::string>& errors() const { return _errors; }

private:
    // Selects a random bonus; one that needs a cell is used on a random cell that
    // takes it, or cancelled when none does.
    bool UseRandomBonus()
    {
        const auto index = static_cast<std::uint32_t>(core::random_int(0, 8));
        if (!_field.SelectBonus(index, { 40.0f, 100.0f }))
            return false;
        const CBonusManager& bonuses = _field.Bonuses();
        if (bonuses.HasSelectedBonus()) {
            std::vector<std::uint32_t> cells;
            for (std::uint32_t cell = 0; cell < _field.Chips().GetCellCount(); ++cell)
                if (bonuses.CanActivateBonus(cell))
                    cells.push_back(cell);
            if (cells.empty()) {
                _field.InstantUnselectBonus();
                return false;
            }
            const std::uint32_t cell
                = cells[static_cast<std::size_t>(core::random_int(0, static_cast<int>(cells.size()) - 1))];
            const core::vector2f offset = data::game::bonuses->selected_bonus_offset;
            const core::point2<float> at = _rig.Center(cell);
            _field.PressMainButton({ at.x - offset.x, at.y - offset.y });
            _field.ReleaseMainButton({ at.x - offset.x, at.y - offset.y });
            if (bonuses.HasSelectedBonus())
                Fail("a bonus refused a cell it said it takes: " + std::to_string(cell));
        }
        ++_bonuses_used;
        return true;
    }

    void Fail(const std::string& what)
    {
        if (_errors.size() < 20)
            _errors.push_back(what);
    }

    FieldRig& _rig;
    CGameField& _field;
    static constexpr float k_hour = 3600.0f;

    CarefulPlayer _careful;
    BoardPlayer* _player = &_careful;
    float _clock_most = 0.0f;
    float _waited = 0.0f; // on a settled board
    std::uint32_t _moves_made = 0; // since the clock started
    int _score_at_start = 0;
    std::uint32_t _moves_seen = 0;
    int _reported_score = 0;
    int _score_seen = 0;
    std::uint32_t _busy_frames = 0;
    int _bonus_every = 0;
    std::uint32_t _bonuses_used = 0;
    std::uint32_t _bonus_frames = 0;
    std::vector<std::string> _errors;
};

} // namespace quarn::test
