#include "sounds.h"

#include <cmath>
#include <iterator>

namespace sound_maker {

namespace {

// The pointer coming over a control: a soft rising blip, quieter than a click.
Buffer Hover()
{
    Buffer b = Silence(0.06);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = 900.0 + 2500.0 * t;
        b[i] = static_cast<float>(0.35 * Sine(hz * t) * Pluck(t, 0.004, 0.012));
    }
    return b;
}

// A button click: a tick of filtered noise over a short high blip.
Buffer Click()
{
    Buffer b = Silence(0.04);
    Noise noise(7);
    BandPass band;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tick = band.Run(noise.Next(), 3500.0, 2.0) * Pluck(t, 0.0005, 0.004);
        const double blip = Sine(1800.0 * t) * Pluck(t, 0.001, 0.006);
        b[i] = static_cast<float>(0.7 * tick + 0.5 * blip);
    }
    return b;
}

// Two bell strokes a fifth apart.
Buffer Chime()
{
    Buffer b = Silence(1.6);
    AddBell(b, 0.0, NoteHz(88), 0.6, 0.25);
    AddBell(b, 0.12, NoteHz(95), 0.5, 0.3);
    return b;
}

// A bonus charged full: a quick rising shimmer of three bells.
Buffer BonusReady()
{
    Buffer b = Silence(0.9);
    AddBell(b, 0.0, NoteHz(91), 0.45, 0.18);
    AddBell(b, 0.06, NoteHz(95), 0.45, 0.2);
    AddBell(b, 0.12, NoteHz(100), 0.5, 0.25);
    return b;
}

// The low-time warning: a low double thump like a heartbeat.
Buffer TimeDanger()
{
    Buffer b = Silence(0.45);
    for (const double start : { 0.0, 0.16 }) {
        for (std::size_t i = static_cast<std::size_t>(start * rate); i < b.size(); ++i) {
            const double t = static_cast<double>(i) / rate - start;
            const double hz = 70.0 - 25.0 * t;
            b[i] += static_cast<float>(Sine(hz * t) * Pluck(t, 0.004, 0.05));
        }
    }
    return b;
}

// A trophy won: a bright glissando of soft bells under a sparkle.
Buffer TrophyGlare()
{
    Buffer b = Silence(1.3);
    const double notes[] = { 84, 88, 91, 96, 100 };
    for (std::size_t i = 0; i < std::size(notes); ++i)
        AddBell(b, 0.05 * static_cast<double>(i), NoteHz(notes[i]), 0.35, 0.3);
    return b;
}

// A medal shown: a struck metal disc (a low bell under a high one) and a rising third.
Buffer Medal()
{
    Buffer b = Silence(1.6);
    AddBell(b, 0.0, NoteHz(79), 0.5, 0.35);
    AddBell(b, 0.0, NoteHz(91), 0.35, 0.25);
    AddTone(b, 0.18, 0.5, NoteHz(84), 0.25, 1, 0.3, 0.004);
    AddTone(b, 0.18, 0.5, NoteHz(88), 0.2, 1, 0.3, 0.004);
    return b;
}

// The medal a running time still earns dropping a step: two falling soft bells.
Buffer MedalChange()
{
    Buffer b = Silence(0.8);
    AddBell(b, 0.0, NoteHz(88), 0.4, 0.15);
    AddBell(b, 0.1, NoteHz(84), 0.35, 0.2);
    return b;
}

// A cup won: a brass call on a held major chord with bells on top.
Buffer Cup()
{
    Buffer b = Silence(2.2);
    const int call[] = { 72, 76, 79, 84 };
    for (int i = 0; i < 4; ++i)
        AddTone(b, 0.1 * i, 0.1, NoteHz(call[i]), 0.3, 2, 0.15, 0.0);
    for (int note : { 72, 79, 84, 88 })
        AddTone(b, 0.4, 1.2, NoteHz(note), 0.2, 1, 0.7, 0.005);
    for (int i = 0; i < 3; ++i)
        AddBell(b, 0.4 + 0.08 * i, NoteHz(96 + 4 * i), 0.2, 0.3);
    return b;
}

// Air moving past: noise through a band that sweeps up (or down).
Buffer Whoosh(double from, double to, double seconds)
{
    Buffer b = Silence(seconds);
    Noise noise(99);
    BandPass band;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double part = t / seconds;
        const double centre = from * std::pow(to / from, part);
        const double swell = std::sin(pi * part);
        b[i] = static_cast<float>(band.Run(noise.Next(), centre, 3.0) * swell * swell);
    }
    return b;
}

// A bubble pop: a sine falling fast in pitch over a tiny noise burst.
Buffer Pop(double from, double to, double seconds, std::uint32_t seed)
{
    Buffer b = Silence(seconds);
    Noise noise(seed);
    LowPass low;
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = from * std::pow(to / from, t / seconds);
        phase += hz / rate;
        const double body = Sine(phase) * Pluck(t, 0.002, seconds / 5.0);
        const double burst = low.Run(noise.Next(), 4000.0) * Pluck(t, 0.0005, 0.005);
        b[i] = static_cast<float>(0.8 * body + 0.4 * burst);
    }
    return b;
}

// Quick bell notes one after another (MIDI notes, seconds apart).
Buffer Arpeggio(const std::vector<int>& notes, double spacing, double half_life, double tail)
{
    Buffer b = Silence(spacing * static_cast<double>(notes.size()) + tail);
    for (std::size_t i = 0; i < notes.size(); ++i)
        AddBell(b, spacing * static_cast<double>(i), NoteHz(notes[i]), 0.5, half_life);
    return b;
}

// A glitter: many tiny high bells rising, over a soft upward glide.
Buffer Sparkle()
{
    Buffer b = Silence(1.0);
    for (int i = 0; i < 12; ++i)
        AddBell(b, 0.05 * i, NoteHz(84 + (i * 5) % 17), 0.18, 0.06);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += (600.0 + 1400.0 * t) / rate;
        b[i] += static_cast<float>(0.15 * Triangle(phase) * Gate(t, 0.05, 0.5, 0.3));
    }
    return b;
}

// A short fanfare: a major arpeggio ending on a held chord.
Buffer Fanfare()
{
    Buffer b = Silence(2.0);
    const int notes[] = { 67, 72, 76, 79 };
    for (int i = 0; i < 3; ++i)
        AddTone(b, 0.13 * i, 0.12, NoteHz(notes[i]), 0.35, 2, 0.2, 0.0);
    for (int note : { 72, 76, 79, 84 })
        AddTone(b, 0.42, 1.0, NoteHz(note), 0.22, 1, 0.6, 0.004);
    AddBell(b, 0.42, NoteHz(96), 0.15, 0.4);
    return b;
}

// Falling minor notes.
Buffer Fall()
{
    Buffer b = Silence(1.2);
    const int notes[] = { 72, 68, 65, 60 };
    for (int i = 0; i < 4; ++i)
        AddTone(b, 0.18 * i, i == 3 ? 0.5 : 0.16, NoteHz(notes[i]), 0.4, 1, i == 3 ? 0.35 : 0.12, 0.006);
    return b;
}

// An epoch built: a rising fanfare of two phrases over a held low chord.
Buffer EpochFanfare()
{
    Buffer b = Silence(3.2);
    const int notes[] = { 60, 64, 67, 72, 67, 72, 76, 79 };
    for (int i = 0; i < 8; ++i)
        AddTone(b, 0.16 * i + (i >= 4 ? 0.2 : 0.0), i == 7 ? 1.2 : 0.15, NoteHz(notes[i]), 0.4, 1,
            i == 7 ? 0.5 : 0.1, 0.008);
    AddTone(b, 0.0, 2.6, NoteHz(48), 0.25, 0, 1.2, 0.05);
    AddTone(b, 0.0, 2.6, NoteHz(55), 0.18, 0, 1.2, 0.05);
    return b;
}

// Ice breaking: a sharp crackle of high noise bursts over a glassy bell.
Buffer IceBreak()
{
    Buffer b = Silence(0.6);
    Noise noise(21);
    BandPass band;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Crackles: the noise is let through in a few short bursts.
        const double bursts = Pluck(t, 0.001, 0.02) + 0.6 * Pluck(t - 0.05, 0.001, 0.015)
            + 0.4 * Pluck(t - 0.11, 0.001, 0.02);
        b[i] = static_cast<float>(0.8 * band.Run(noise.Next(), 5200.0, 1.5) * bursts);
    }
    AddBell(b, 0.0, NoteHz(100), 0.25, 0.08);
    AddBell(b, 0.04, NoteHz(107), 0.18, 0.06);
    return b;
}

// A lock giving way: a metal clank (inharmonic bells) and a short rattle.
Buffer LockBreak()
{
    Buffer b = Silence(0.7);
    AddBell(b, 0.0, 620.0, 0.5, 0.09);
    AddBell(b, 0.0, 1710.0, 0.3, 0.05);
    AddBell(b, 0.09, 540.0, 0.3, 0.07);
    Noise noise(33);
    BandPass band;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        b[i] += static_cast<float>(0.4 * band.Run(noise.Next(), 2500.0, 4.0) * Pluck(t - 0.09, 0.001, 0.03));
    }
    return b;
}

// A puzzle layer coming off: a wooden tock and a rising twinkle.
Buffer PuzzleBreak()
{
    Buffer b = Pop(420.0, 260.0, 0.12, 13);
    b.resize(Silence(0.8).size(), 0.0f);
    AddBell(b, 0.06, NoteHz(88), 0.22, 0.12);
    AddBell(b, 0.13, NoteHz(95), 0.2, 0.15);
    return b;
}

// A refused key: two short low buzzes.
Buffer InvalidSymbol()
{
    Buffer b = Silence(0.24);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double start = t < 0.12 ? 0.0 : 0.12;
        const double tone = Sine(170.0 * t) + 0.5 * Sine(340.0 * t) + 0.25 * Sine(510.0 * t);
        b[i] = static_cast<float>(0.4 * tone * Pluck(t - start, 0.004, 0.03));
    }
    return b;
}

// Building in the city: three mallet knocks and a bright bell.
Buffer Build()
{
    Buffer b = Silence(1.1);
    for (int i = 0; i < 3; ++i) {
        const Buffer knock = Pop(260.0, 110.0, 0.1, 11 + static_cast<std::uint32_t>(i));
        const std::size_t at = static_cast<std::size_t>(0.16 * i * rate);
        for (std::size_t j = 0; j < knock.size() && at + j < b.size(); ++j)
            b[at + j] += knock[j];
    }
    AddBell(b, 0.5, NoteHz(84), 0.45, 0.25);
    AddBell(b, 0.56, NoteHz(91), 0.3, 0.2);
    return b;
}

// A rocket's burst: a thump of low noise that crackles out.
Buffer RocketBurst()
{
    Buffer b = Silence(1.2);
    Noise noise(41);
    LowPass low;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double boom = low.Run(noise.Next(), 700.0) * Pluck(t, 0.003, 0.12);
        const double crackle = (noise.Next() > 0.97 ? 1.0 : 0.0) * Gate(t, 0.1, 0.6, 0.4) * 0.5;
        b[i] = static_cast<float>(1.6 * boom + crackle);
    }
    return b;
}

// The salute as a whole: bright glitter falling over a held chord.
Buffer Salute()
{
    Buffer b = Silence(1.6);
    for (int i = 0; i < 16; ++i)
        AddBell(b, 0.06 * i, NoteHz(96 - (i * 7) % 19), 0.16, 0.08);
    for (int note : { 67, 71, 74 })
        AddTone(b, 0.0, 1.2, NoteHz(note), 0.12, 1, 0.5, 0.01);
    return b;
}

// The credits' fanfare: a rising call answered by a full chord.
Buffer CreditsFanfare()
{
    Buffer b = Silence(2.6);
    const int call[] = { 60, 64, 67, 72, 67, 72 };
    for (int i = 0; i < 6; ++i)
        AddTone(b, 0.12 * i, 0.11, NoteHz(call[i]), 0.32, 2, 0.2, 0.0);
    for (int note : { 60, 64, 67, 72, 76 })
        AddTone(b, 0.78, 1.5, NoteHz(note), 0.2, 1, 0.8, 0.004);
    AddBell(b, 0.78, NoteHz(96), 0.18, 0.5);
    return b;
}

} // namespace

// The level tally's counters: a light ratchet of wooden ticks.
Buffer Winding()
{
    Buffer b = Silence(0.45);
    for (int i = 0; i < 6; ++i) {
        const Buffer tick = Pop(1800.0 - 60.0 * i, 900.0, 0.03, 50u + static_cast<std::uint32_t>(i));
        const std::size_t first = static_cast<std::size_t>(0.07 * i * rate);
        for (std::size_t j = 0; j < tick.size() && first + j < b.size(); ++j)
            b[first + j] += 0.6f * tick[j];
    }
    return b;
}

// The left-over time draining away: a falling wash of water with a few bubbles.
Buffer FlushWater()
{
    Buffer b = Whoosh(2400.0, 300.0, 1.4);
    for (int i = 0; i < 5; ++i) {
        const Buffer bubble = Pop(700.0 + 90.0 * i, 350.0, 0.08, 70u + static_cast<std::uint32_t>(i));
        const std::size_t first = static_cast<std::size_t>((0.2 + 0.21 * i) * rate);
        for (std::size_t j = 0; j < bubble.size() && first + j < b.size(); ++j)
            b[first + j] += 0.3f * bubble[j];
    }
    return b;
}

// A new epoch arriving: a swelling rise of air under a climbing peal of bells.
Buffer EpochArrival()
{
    Buffer b = Whoosh(200.0, 3000.0, 2.2);
    for (float& x : b)
        x *= 0.5f;
    const int notes[] = { 67, 72, 76, 79, 84, 88 };
    for (int i = 0; i < 6; ++i)
        AddBell(b, 0.9 + 0.16 * i, NoteHz(notes[i]), 0.35, i == 5 ? 0.6 : 0.25);
    return b;
}

std::vector<Effect> MakeEffects()
{
    std::vector<Effect> effects = {
        { "click.wav", Click() },
        { "hover.wav", Hover() },
        { "chime.wav", Chime() },
        { "swap.wav", Whoosh(500.0, 3000.0, 0.25) },
        { "swap_back.wav", Whoosh(2500.0, 500.0, 0.3) },
        { "match.wav", Pop(950.0, 320.0, 0.18, 3) },
        { "land.wav", Pop(200.0, 90.0, 0.12, 5) },
        { "combo.wav", Arpeggio({ 84, 88, 91, 96 }, 0.07, 0.12, 0.6) },
        { "bonus.wav", Sparkle() },
        { "level_complete.wav", Fanfare() },
        // The city: building, its fireworks, and the game's end.
        { "build.wav", Build() },
        { "salute.wav", Salute() },
        { "rocket_flight.wav", Whoosh(300.0, 2400.0, 0.9) },
        { "rocket_burst.wav", RocketBurst() },
        { "credits_fanfare.wav", CreditsFanfare() },
        { "lose_life.wav", Fall() },
        { "add_life.wav", Arpeggio({ 79, 86 }, 0.12, 0.2, 0.8) },
        { "ice_break.wav", IceBreak() },
        { "lock_break.wav", LockBreak() },
        { "puzzle_break.wav", PuzzleBreak() },
        { "medal.wav", Medal() },
        { "medal_change.wav", MedalChange() },
        { "cup.wav", Cup() },
        { "bonus_ready.wav", BonusReady() },
        { "time_danger.wav", TimeDanger() },
        { "trophy_glare.wav", TrophyGlare() },
        { "invalid_symbol.wav", InvalidSymbol() },
        { "unlock.wav", Arpeggio({ 76, 83, 88, 95 }, 0.06, 0.18, 0.7) },
        // The plan puzzles and the shop's fanfares.
        { "plan_select.wav", Pop(700.0, 520.0, 0.1, 17) },
        { "plan_move.wav", Whoosh(900.0, 1800.0, 0.35) },
        { "plan_tile_home.wav", Arpeggio({ 81, 88 }, 0.05, 0.1, 0.3) },
        { "plan_solved.wav", Arpeggio({ 72, 76, 79, 84, 88 }, 0.08, 0.25, 0.9) },
        { "plan_score.wav", Arpeggio({ 91, 96 }, 0.07, 0.15, 0.5) },
        { "epoch_fanfare.wav", EpochFanfare() },
        // The trophy room and the intro.
        { "trophy_acquire.wav", Arpeggio({ 72, 79, 84, 88, 91 }, 0.09, 0.3, 1.0) },
        { "status_change.wav", Arpeggio({ 67, 72, 76, 79, 84 }, 0.12, 0.35, 1.2) },
        { "trophy_room_open.wav", Whoosh(300.0, 1200.0, 0.5) },
        { "intro_whoosh.wav", Whoosh(200.0, 1800.0, 0.7) },
        { "intro_bell.wav", Arpeggio({ 84, 91 }, 0.2, 0.6, 1.5) },
        // The menu's cup and medal upgrades.
        { "menu_cup.wav", Arpeggio({ 72, 76, 79, 84, 88 }, 0.09, 0.25, 1.1) },
        { "menu_medal.wav", Arpeggio({ 81, 88, 93 }, 0.07, 0.2, 0.8) },
        // The adventure's level tally and the epoch selector.
        { "winding.wav", Winding() },
        { "flush_water.wav", FlushWater() },
        { "tally_finish.wav", Arpeggio({ 72, 79, 84, 88, 91 }, 0.07, 0.3, 0.9) },
        { "epoch_arrival.wav", EpochArrival() },
        // The other plan puzzles: a card or ring turning, a piece picked up, a
        // wrong pair, a scatter clearing.
        { "plan_turn.wav", Whoosh(1400.0, 2600.0, 0.18) },
        { "plan_pick.wav", Pop(520.0, 390.0, 0.08, 23) },
        { "plan_mismatch.wav", Arpeggio({ 67, 61 }, 0.08, 0.12, 0.4) },
        { "plan_layout_clear.wav", Whoosh(600.0, 1500.0, 0.45) },
    };
    for (Effect& e : effects) {
        Normalise(e.samples, 0.8f);
        Soften(e.samples, 0.001, 0.02);
    }
    return effects;
}

} // namespace sound_maker
