#pragma once

#include <cstdint>
#include <string>

namespace quarn::core {

// Displayed text: UTF-8 bytes in a std::string, indexed and measured in code points.
// Malformed text never makes it read past its bytes.
class ustring {
public:
    ustring() = default;
    ustring(const std::string& text)
        : _text(text)
    {
    } // NOLINT: text converts freely
    ustring(const char* text)
        : _text(text ? text : "")
    {
    } // NOLINT

    ustring& operator=(const std::string& text);
    ustring& operator=(const char* text);
    // The text becomes that single code point.
    ustring& operator=(std::uint32_t code_point);

    // Code points, counted by stepping over each lead byte's sequence length.
    std::size_t size() const;
    bool empty() const { return _text.empty(); }
    // True when no byte has its top bit set.
    bool is_ascii() const;
    // The code point at the index; 0 when the index is not below size().
    std::uint32_t operator[](std::size_t index) const;
    void push_back(std::uint32_t code_point);
    // Removes and answers the last code point; 0 for empty text.
    std::uint32_t pop_back();

    const std::string& str() const { return _text; }
    std::string& str() { return _text; }
    const char* c_str() const { return _text.c_str(); }

    friend bool operator==(const ustring& x, const ustring& y) { return x._text == y._text; }
    friend bool operator!=(const ustring& x, const ustring& y) { return x._text != y._text; }
    friend bool operator<(const ustring& x, const ustring& y) { return x._text < y._text; }

private:
    std::string _text;
};

} // namespace quarn::core
