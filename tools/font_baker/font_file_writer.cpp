#include "font_file_writer.h"

#include "markup_text/markup_text.h"

namespace quarn::tools {

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    markup_text::MarkupText::Append(out, text, markup_text::MarkupText::Dialect::xml);
    return out;
}

// A comment may not hold "--"; the note is a free text from the command line.
std::string CommentText(const std::string& note)
{
    std::string out;
    for (char c : note)
        out += (c == '-' && !out.empty() && out.back() == '-') ? ' ' : c;
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

} // namespace

std::string CFontFileWriter::Write(const Font& font, const CFontAtlas& atlas)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    if (!font.note.empty())
        out += "<!-- " + CommentText(font.note) + " -->\n";
    out += "<ResourceScript>\n";
    // The label style, not the font, sets the tracking and spacing the layout uses;
    // these are the font's own neutral values.
    out += "\t<Font alias=\"" + Escaped(font.alias) + "\" texture=\"" + Escaped(font.texture)
        + "\" tracking=\"0\" spacing=\"1\" unknown_letter=\"" + std::to_string(font.unknown_letter) + "\">\n";
    for (const CFontAtlas::Line& line : atlas.lines()) {
        out += "\t\t<Line y_top=\"" + std::to_string(line.y_top) + "\" y_bottom=\""
            + std::to_string(line.y_bottom) + "\" x_right=\"" + std::to_string(line.x_right) + "\">\n";
        for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
            const CFontAtlas::Letter& letter = atlas.letters()[i];
            out += "\t\t\t<Letter ascii=\"" + std::to_string(letter.code) + "\" pos_x=\""
                + std::to_string(letter.pos_x) + "\"/>\n";
        }
        out += "\t\t</Line>\n";
    }
    out += "\t</Font>\n</ResourceScript>\n";
    return out;
}

} // namespace quarn::tools
