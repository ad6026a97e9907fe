#pragma once

#include "quarn/kernel/texture.h"

#include <cstdint>
#include <map>
#include <vector>

namespace quarn {

// One letter of a bitmap font: its rectangle in the font texture, in texture
// pixels. right is the column where the next letter's cell would begin, so the
// letter spans right - left columns.
struct LetterDesc {
    // True for the unknown letter and for every table slot holding a copy of it.
    bool absent = true;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // (right - left) / (bottom - top), or 0 for a letter without height: how many
    // line heights wide the letter is drawn. A letter with aspect 0 cannot be drawn.
    // Derived by the font; what a caller writes here is ignored.
    float aspect = 0.0f;
};

// A font drawn from one texture: a letter rectangle per code point plus an
// unknown letter for code points it lacks. A plain value: copies share the
// texture and copy the tables.
class CBitmapFont {
public:
    CBitmapFont() = default;

    // Defines the letter of a code point, or, for an invalid rectangle (right < left,
    // bottom < top or bottom <= 0), puts the unknown letter in its slot (code points
    // up to 127) or removes it (above 127).
    void SetLetter(std::uint32_t code, const LetterDesc& letter);
    // Replaces the unknown letter (no validity test) and refreshes every absent slot
    // of the ASCII table with it.
    void SetUnknownLetter(const LetterDesc& letter);
    // The letter to draw for the code point; the unknown letter when it has none.
    const LetterDesc& GetLetter(std::uint32_t code) const;
    // Whether the font has a letter of its own for the code point.
    bool IsPrintable(std::uint32_t code) const;
    // No letter has been set yet (the font was never read).
    bool HasNoLetters() const { return _letters.empty() && _extra_letters.empty(); }

    const texture_handle& GetTexture() const { return _texture; }
    void SetTexture(const texture_handle& texture) { _texture = texture; }
    // The font file's own values; labels take theirs from the label style.
    float GetTracking() const { return _tracking; }
    void SetTracking(float tracking) { _tracking = tracking; }
    float GetSpacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }

private:
    static constexpr std::uint32_t ascii_count = 128;

    texture_handle _texture;
    float _tracking = 0.0f;
    float _spacing = 1.0f;
    // Code points 0..127; empty until the first of them is set, then 128 entries.
    std::vector<LetterDesc> _letters;
    // Code points above 127, valid letters only.
    std::map<std::uint32_t, LetterDesc> _extra_letters;
    LetterDesc _unknown_letter;
};

} // namespace quarn
