#include "quarn/core/ustring.h"

#include "quarn/core/unicode.h"

namespace quarn::core {

namespace {

std::size_t step(const std::string& text, std::size_t pos)
{
    return unicode::utf8_size_by_leading_byte[static_cast<unsigned char>(text[pos])];
}

} // namespace

ustring& ustring::operator=(const std::string& text)
{
    _text = text;
    return *this;
}

ustring& ustring::operator=(const char* text)
{
    _text = text ? text : "";
    return *this;
}

ustring& ustring::operator=(std::uint32_t code_point)
{
    _text.clear();
    push_back(code_point);
    return *this;
}

std::size_t ustring::size() const
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < _text.size(); pos += step(_text, pos))
        ++count;
    return count;
}

bool ustring::is_ascii() const
{
    for (const char c : _text) {
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
    }
    return true;
}

std::uint32_t ustring::operator[](std::size_t index) const
{
    std::size_t pos = 0;
    for (; index > 0 && pos < _text.size(); --index)
        pos += step(_text, pos);
    if (pos >= _text.size())
        return 0;
    return unicode::to_utf32(_text.cbegin() + static_cast<std::ptrdiff_t>(pos), _text.cend());
}

void ustring::push_back(std::uint32_t code_point)
{
    unsigned char bytes[4];
    const unsigned n = unicode::to_utf8(code_point, bytes);
    _text.append(reinterpret_cast<const char*>(bytes), n);
}

std::uint32_t ustring::pop_back()
{
    if (_text.empty())
        return 0;
    std::size_t pos = _text.size() - 1;
    while (pos > 0) {
        const auto byte = static_cast<unsigned char>(_text[pos]);
        if (byte < 0x80 || byte > 0xBF)
            break;
        --pos;
    }
    const std::uint32_t code_point
        = unicode::to_utf32(_text.cbegin() + static_cast<std::ptrdiff_t>(pos), _text.cend());
    _text.erase(pos);
    return code_point;
}

} // namespace quarn::core
