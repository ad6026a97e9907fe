#pragma once

#include <string>

namespace quarn::os_impl {

// The screen keyboard's hidden input field: its text, its length limit and whether
// the keyboard is up. Texts are UTF-8.
class CScreenKeyboard {
public:
    bool IsVisible() const { return _visible; }
    // While down: takes the limit and the text (when given) and goes up; while up,
    // changes nothing.
    void Show(const char* text, unsigned max_length);
    // True when the keyboard was up and went down.
    bool Hide();
    // Sets the text when one is given, whether up or down; no limit applies.
    void SetText(const char* text);
    // While up with a text: copies as much of it as fits in size - 1 bytes, never
    // cutting a character, adds the NUL and answers true. Otherwise false with the
    // buffer untouched.
    bool GetText(char* buffer, unsigned size) const;
    // A user's edit: the field's whole new text. Refused while down, when the
    // text would be max_length UTF-16 units long or longer, and, while the field
    // is Latin-only, when it inserts a character above 127.
    bool Edit(const char* text);
    // Typing: the text appended; Erase takes the last character away.
    bool Type(const char* text);
    bool Erase();

private:
    std::string _text;
    unsigned _max_length = 0;
    bool _visible = false;
};

} // namespace quarn::os_impl
