#include "screen_keyboard.h"

#include <cstring>

namespace quarn::os_impl {

namespace {

bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length in UTF-16 units: one per character, two for those beyond the basic plane
// (lead bytes from 0xF0).
std::size_t Utf16Length(const char* text)
{
    std::size_t units = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsContinuationByte(*p))
            continue;
        units += *p >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

void CScreenKeyboard::Show(const char* text, unsigned max_length)
{
    if (_visible)
        return;
    _max_length = max_length;
    if (text)
        _text = text;
    _visible = true;
}

bool CScreenKeyboard::Hide()
{
    if (!_visible)
        return false;
    _visible = false;
    return true;
}

void CScreenKeyboard::SetText(const char* text)
{
    if (text)
        _text = text;
}

bool CScreenKeyboard::GetText(char* buffer, unsigned size) const
{
    if (!_visible || _text.empty() || !buffer || size == 0)
        return false;
    std::size_t length = _text.size() < size ? _text.size() : size - 1;
    // Step back over a character the cut would split.
    while (
        length > 0 && length < _text.size() && IsContinuationByte(static_cast<unsigned char>(_text[length])))
        --length;
    std::memcpy(buffer, _text.data(), length);
    buffer[length] = '\0';
    return true;
}

bool CScreenKeyboard::Edit(const char* text)
{
    if (!_visible || !text || Utf16Length(text) >= _max_length)
        return false;
    _text = text;
    return true;
}

} // namespace quarn::os_impl
