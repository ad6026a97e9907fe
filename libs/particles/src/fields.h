#pragma once

#include "track.h"

#include <string>
#include <string_view>

namespace pfx {

// The words of one line of a particle file, with checked readers. Each reader
// answers false and leaves a message in error() when a word is missing, not of
// its kind, or out of its range; nothing is written to out then.
class Fields {
public:
    static constexpr int max_words = 16;

    // Words are split at spaces and tabs; a word starting with '#' ends the line.
    explicit Fields(std::string_view line);

    // false when the line had more than max_words words.
    bool fits() const { return _fits; }
    int size() const { return _count; }
    std::string_view word(int i) const;
    const std::string& error() const { return _error; }

    // The keyword takes between min and max values.
    bool Expect(int min, int max);
    bool Float(int i, float min, float max, float* out);
    bool Int(int i, int min, int max, int* out);
    bool Bool(int i, bool* out);
    // A name of letters, digits, '_', '-' and '.'; with path, '/' too, though no
    // ".." part and no leading '/'.
    bool Name(int i, int max_length, bool path, std::string* out);
    // Keyframes "time:value" from word first to the end of the line; times in 0..1
    // in order. A colour track takes RRGGBB hex values, any other the range.
    bool Keys(int first, float min, float max, Track* out);

private:
    bool Fail(std::string text);
    bool ParseFloat(std::string_view text, float* out) const;
    bool ParseColour(std::string_view text, float* rgb) const;

    std::string_view _words[max_words];
    int _count = 0;
    bool _fits = true;
    std::string _error;
};

} // namespace pfx
