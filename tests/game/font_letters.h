#pragma once

#include "temp_dir.h"
#include "test_paths.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <set>
#include <string>

namespace quarn::test {

// The characters the name dialog can type, as the game's font file has them:
// its letters, digits, punctuation and blanks (of those past ASCII, the
// letters), but for the bar, which the dialog never takes.
class FontLetters {
public:
    FontLetters()
    {
        const std::string font = ReadDiskFile(std::string(ContentStage()) + "/fonts/ui.xml");
        const std::string key = "<Letter ascii=\"";
        for (std::size_t at = font.find(key); at != std::string::npos; at = font.find(key, at + 1))
            _codes.insert(static_cast<std::uint32_t>(std::stoul(font.substr(at + key.size()))));
        _utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    }
    ~FontLetters()
    {
        if (_utf8)
            freelocale(_utf8);
    }
    FontLetters(const FontLetters&) = delete;
    FontLetters& operator=(const FontLetters&) = delete;

    bool Loaded() const { return _codes.size() > 95 && _utf8; }

    bool Types(const std::string& name) const
    {
        const locale_t before = uselocale(_utf8);
        std::wstring wide(name.size() + 1, L'\0');
        std::mbstate_t state {};
        const char* from = name.c_str();
        const std::size_t length = std::mbsrtowcs(wide.data(), &from, wide.size(), &state);
        bool types = length != static_cast<std::size_t>(-1) && from == nullptr;
        for (std::size_t i = 0; types && i < length; ++i) {
            const auto code = static_cast<std::uint32_t>(wide[i]);
            types = code != '|' && _codes.count(code) > 0 && (code < 0x80 || std::iswalpha(wide[i]));
        }
        uselocale(before);
        return types;
    }

private:
    std::set<std::uint32_t> _codes;
    locale_t _utf8 = nullptr;
};

// The letters of the built game's font, read once.
inline const FontLetters& GameFontLetters()
{
    static const FontLetters letters;
    return letters;
}

} // namespace quarn::test
