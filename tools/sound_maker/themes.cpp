#include "sounds.h"

#include <cmath>

namespace sound_maker {

namespace {

// Adds a mono part into the stereo buffer at a pan of -1..1.
void PlaceStereo(Buffer& stereo, const Buffer& mono, double pan)
{
    const float left = static_cast<float>(std::cos((pan + 1.0) * pi / 4.0));
    const float right = static_cast<float>(std::sin((pan + 1.0) * pi / 4.0));
    for (std::size_t i = 0; i < mono.size() && 2 * i + 1 < stereo.size(); ++i) {
        stereo[2 * i] += mono[i] * left;
        stereo[2 * i + 1] += mono[i] * right;
    }
}

// A held chord of soft triangles, swelling in and out.
void AddPadChord(Buffer& b, double start, double length, const int (&notes)[3], double gain)
{
    for (int note : notes) {
        const std::size_t first = static_cast<std::size_t>(start * rate);
        LowPass soft;
        for (std::size_t i = 0; first + i < b.size() && i < static_cast<std::size_t>((length + 0.8) * rate);
             ++i) {
            const double t = static_cast<double>(i) / rate;
            const double x = Triangle(NoteHz(note) * t) * Gate(t, 0.6, length, 0.8);
            b[first + i] += static_cast<float>(gain * soft.Run(static_cast<float>(x), 1500.0));
        }
    }
}

// One chirp of a small bird: a fast rising and falling whistle.
void AddChirp(Buffer& b, double start, double base_hz, double seconds)
{
    const std::size_t first = static_cast<std::size_t>(start * rate);
    double phase = 0.0;
    for (std::size_t i = 0; first + i < b.size() && i < static_cast<std::size_t>(seconds * rate); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double part = t / seconds;
        const double hz
            = base_hz * (1.0 + 0.5 * std::sin(pi * part)) * (1.0 + 0.04 * std::sin(2 * pi * 38.0 * t));
        phase += hz / rate;
        b[first + i] += static_cast<float>(0.5 * Sine(phase) * std::sin(pi * part));
    }
}

// A loop of the given length: the pad spread to both sides, the tune at its pan,
// and whatever rings past the end folded back onto the start so the end joins it.
Buffer StereoLoop(const Buffer& pad, double pad_spread, const Buffer& tune, double tune_pan, double length)
{
    const std::size_t frames = static_cast<std::size_t>(length * rate);
    Buffer stereo(2 * pad.size(), 0.0f);
    PlaceStereo(stereo, pad, -pad_spread);
    PlaceStereo(stereo, pad, pad_spread);
    PlaceStereo(stereo, tune, tune_pan);
    for (std::size_t i = 2 * frames; i < stereo.size(); ++i)
        stereo[i - 2 * frames] += stereo[i];
    stereo.resize(2 * frames);
    Normalise(stereo, 0.6f);
    return stereo;
}

} // namespace

// The title theme behind the splash and the loading bar: a bright rising
// arpeggio over swelling chords, ending on a held major chord (about 12 s).
Buffer MakeSplashTheme()
{
    constexpr double beat = 0.5;
    constexpr double seconds = 13.0;
    const int chords[][3] = { { 60, 64, 67 }, { 57, 60, 65 }, { 55, 59, 62 }, { 60, 64, 67 } };
    const int arpeggio[] = { 72, 76, 79, 84, 81, 77, 74, 79, 83, 86, 84, 79, 76, 72 };
    Buffer pad = Silence(seconds);
    for (int c = 0; c < 3; ++c)
        AddPadChord(pad, c * 6 * beat, 6 * beat, chords[c], 0.08);
    AddPadChord(pad, 18 * beat, 7.0, chords[3], 0.1);
    Buffer bells = Silence(seconds);
    for (int i = 0; i < static_cast<int>(std::size(arpeggio)); ++i)
        AddBell(bells, 0.25 + i * beat * 0.5 * 2.0 * 0.62, NoteHz(arpeggio[i]), 0.12, 0.35);
    AddBell(bells, 18 * beat, NoteHz(84), 0.18, 1.2);
    AddBell(bells, 18 * beat + 0.08, NoteHz(88), 0.14, 1.2);
    AddBell(bells, 18 * beat + 0.16, NoteHz(91), 0.12, 1.2);
    Buffer bass = Silence(seconds);
    const int roots[] = { 36, 41, 43, 36 };
    for (int c = 0; c < 4; ++c)
        AddTone(
            bass, c * 6 * beat, c == 3 ? 5.0 : 6 * beat * 0.9, NoteHz(roots[c]), 0.25, 0, c == 3 ? 2.0 : 0.8);

    Buffer stereo(2 * pad.size(), 0.0f);
    PlaceStereo(stereo, pad, -0.3);
    PlaceStereo(stereo, pad, 0.3);
    PlaceStereo(stereo, bells, 0.2);
    PlaceStereo(stereo, bass, 0.0);
    Normalise(stereo, 0.7f);
    for (std::size_t i = stereo.size() - static_cast<std::size_t>(2 * rate * 1.5); i < stereo.size(); ++i)
        stereo[i] *= static_cast<float>(stereo.size() - i) / static_cast<float>(2 * rate * 1.5);
    return stereo;
}

// The intro's theme: slow pad chords under a rising bell line, half a minute,
// fading out at its end; the intro plays it twice over.
Buffer MakeIntroTheme()
{
    constexpr double bar = 3.0;
    constexpr int bars = 10;
    constexpr double seconds = bar * bars + 2.0;
    const int chords[][3]
        = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 }, { 52, 55, 59 }, { 57, 60, 64 } };
    Buffer pad = Silence(seconds);
    Buffer bells = Silence(seconds);
    Buffer bass = Silence(seconds);
    for (int b = 0; b < bars; ++b) {
        const int(&chord)[3] = chords[b % 5];
        AddPadChord(pad, b * bar, bar + 0.5, chord, 0.08);
        AddTone(bass, b * bar, bar * 0.9, NoteHz(chord[0] - 24), 0.22, 0, 1.2);
        for (int n = 0; n < 3; ++n)
            AddBell(bells, b * bar + n * 0.75, NoteHz(chord[n] + 12 + (b / 5) * 12), 0.1, 0.5);
    }
    Buffer stereo(2 * pad.size(), 0.0f);
    PlaceStereo(stereo, pad, -0.3);
    PlaceStereo(stereo, pad, 0.3);
    PlaceStereo(stereo, bells, 0.25);
    PlaceStereo(stereo, bass, 0.0);
    Normalise(stereo, 0.7f);
    const std::size_t fade = static_cast<std::size_t>(2 * rate * 2.0);
    for (std::size_t i = stereo.size() - fade; i < stereo.size(); ++i)
        stereo[i] *= static_cast<float>(stereo.size() - i) / static_cast<float>(fade);
    return stereo;
}

// The menu's calm loop: a slow waltz of broken chords over a soft pad, in A
// minor to C; its end joins its start.
Buffer MakeMenuLoop()
{
    constexpr double beat = 0.7;
    constexpr int bars = 8;
    constexpr double tail = 2.5;
    const int chords[][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 }, { 55, 59, 62 } };
    const double length = bars * 3 * beat;
    Buffer pad = Silence(length + tail);
    Buffer harp = Silence(length + tail);
    for (int bar = 0; bar < bars; ++bar) {
        const int(&chord)[3] = chords[bar % 4];
        AddPadChord(pad, bar * 3 * beat, 3 * beat, chord, 0.05);
        AddTone(harp, bar * 3 * beat, beat, NoteHz(chord[0] - 12), 0.2, 0, 0.9);
        AddBell(harp, (bar * 3 + 1) * beat, NoteHz(chord[1] + 12), 0.08, 0.5);
        AddBell(harp, (bar * 3 + 2) * beat, NoteHz(chord[2] + 12), 0.08, 0.5);
        if (bar % 2 == 1)
            AddBell(harp, (bar * 3 + 2.5) * beat, NoteHz(chord[0] + 24), 0.05, 0.4);
    }
    return StereoLoop(pad, 0.4, harp, 0.1, length);
}

// The epoch selector's loop: a stately march of open chords with a slow bell
// line, in D; its end joins its start.
Buffer MakeEpochLoop()
{
    constexpr double beat = 0.6;
    constexpr int bars = 8;
    constexpr double tail = 2.5;
    const int chords[][3] = { { 50, 57, 62 }, { 55, 62, 67 }, { 57, 64, 69 }, { 50, 57, 62 } };
    const int line[] = { 74, 76, 78, 81, 79, 78, 76, 74 };
    const double length = bars * 4 * beat;
    Buffer pad = Silence(length + tail);
    Buffer bells = Silence(length + tail);
    for (int bar = 0; bar < bars; ++bar) {
        const int(&chord)[3] = chords[bar % 4];
        AddPadChord(pad, bar * 4 * beat, 4 * beat, chord, 0.05);
        AddTone(bells, bar * 4 * beat, beat, NoteHz(chord[0] - 12), 0.22, 0, 0.7);
        AddTone(bells, (bar * 4 + 2) * beat, beat, NoteHz(chord[0] - 12), 0.16, 0, 0.5);
        AddBell(bells, (bar * 4 + 1) * beat, NoteHz(line[bar]), 0.09, 0.8);
    }
    return StereoLoop(pad, 0.35, bells, -0.1, length);
}

// Wind through leaves for the scenes' sound themes: slowly swelling filtered noise, looping.
Buffer MakeBreezeLoop()
{
    constexpr double seconds = 8.0;
    Buffer mono = Silence(seconds);
    Noise noise(4242);
    LowPass low;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.6 + 0.4 * std::sin(2 * pi * t / seconds);
        mono[i] = static_cast<float>(swell * low.Run(noise.Next(), 500.0 + 300.0 * swell));
    }
    Buffer stereo(2 * mono.size(), 0.0f);
    PlaceStereo(stereo, mono, 0.0);
    Normalise(stereo, 0.5f);
    return stereo;
}

// Birdsong for the sound themes: a short phrase of chirps.
Effect MakeBirdSong()
{
    Buffer b = Silence(1.1);
    const double starts[] = { 0.0, 0.16, 0.3, 0.62, 0.74 };
    const double pitches[] = { 3200.0, 3600.0, 3400.0, 4100.0, 3900.0 };
    for (int i = 0; i < 5; ++i)
        AddChirp(b, starts[i], pitches[i], i < 3 ? 0.1 : 0.14);
    Normalise(b, 0.8f);
    Soften(b, 0.005, 0.02);
    return { "bird.wav", b };
}

} // namespace sound_maker
