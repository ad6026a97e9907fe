#include "screen_keyboard.h"

#include "quarn/os/impl/os_services_provider.h"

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

// Whether the edit from before to after inserts a byte above 127: the part of
// after between what the two texts share at their start and at their end.
bool InsertsNonAscii(const std::string& before, const std::string& after)
{
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    // Back to the start of the character the common part may end inside.
    while (head > 0 && head < after.size() && IsContinuationByte(static_cast<unsigned char>(after[head])))
        --head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
        && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    for (std::size_t i = head; i < after.size() - tail; ++i) {
        if (static_cast<unsigned char>(after[i]) > 127)
            return true;
    }
    return false;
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
    NotifyScreenKeyboard(true);
}

bool CScreenKeyboard::Hide()
{
    if (!_visible)
        return false;
    _visible = false;
    NotifyScreenKeyboard(false);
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
    if (IsScreenKeyboardLatinOnly() && InsertsNonAscii(_text, text))
        return false;
    _text = text;
    return true;
}

bool CScreenKeyboard::Type(const char* text)
{
    if (!text)
        return false;
    return Edit((_text + text).c_str());
}

bool CScreenKeyboard::Erase()
{
    if (_text.empty())
        return false;
    std::size_t end = _text.size() - 1;
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(_text[end])))
        --end;
    return Edit(_text.substr(0, end).c_str());
}

} // namespace quarn::os_impl
