#include "quarn/resources/bitmap_font.h"

namespace quarn {

namespace {

bool IsValid(const LetterDesc& letter)
{
    return letter.right >= letter.left && letter.bottom >= letter.top && letter.bottom > 0.0f;
}

// The letter as the font stores it: its own absent flag and a derived aspect.
LetterDesc Stored(const LetterDesc& letter, bool absent)
{
    LetterDesc stored = letter;
    stored.absent = absent;
    const float height = letter.bottom - letter.top;
    stored.aspect = height != 0.0f ? (letter.right - letter.left) / height : 0.0f;
    return stored;
}

} // namespace

void CBitmapFont::SetLetter(std::uint32_t code, const LetterDesc& letter)
{
    if (code < ascii_count) {
        if (_letters.empty())
            _letters.assign(ascii_count, LetterDesc {});
        _letters[code] = IsValid(letter) ? Stored(letter, false) : _unknown_letter;
        return;
    }
    if (IsValid(letter))
        _extra_letters[code] = Stored(letter, false);
    else
        _extra_letters.erase(code);
}

void CBitmapFont::SetUnknownLetter(const LetterDesc& letter)
{
    _unknown_letter = Stored(letter, true);
    for (LetterDesc& slot : _letters) {
        if (slot.absent)
            slot = _unknown_letter;
    }
}

const LetterDesc& CBitmapFont::GetLetter(std::uint32_t code) const
{
    if (code < ascii_count && !_letters.empty())
        return _letters[code];
    const auto found = _extra_letters.find(code);
    return found != _extra_letters.end() ? found->second : _unknown_letter;
}

bool CBitmapFont::IsPrintable(std::uint32_t code) const
{
    if (code < ascii_count && !_letters.empty())
        return !_letters[code].absent;
    return _extra_letters.count(code) != 0;
}

} // namespace quarn
