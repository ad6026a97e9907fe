// The parsers of the values content writes inside one attribute or string:
// number lists, rectangles, points, sizes, colours, animation modes, switches,
// alignments, paths, displayed text and the formats of locale strings.
#include "quarn/core/param.h"
#include "quarn/core/strings.h"
#include "quarn/core/ustring.h"
#include "quarn/xml/convert.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/value_parsers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> tokens;
    parsers::tokenize(tokens, text, " ,|");
    parsers::ParseRectLtwhFloat(text);
    parsers::ParseRectLtwhInt(text);
    parsers::ParseRectLtrbFloat(text);
    parsers::ParseVectorFloat(text, { 1.0f, 2.0f });
    parsers::ParsePointFloat(text, { 1.0f, 2.0f });
    parsers::ParsePointInt(text, { 1, 2 });
    parsers::ParseSizeFloat(text, { 1.0f, 2.0f });
    parsers::ParseSizeInt(text, { 1, 2 });
    parsers::ParseScaleFloat(text, { 1.0f, 2.0f });
    float pair[2];
    parsers::ParseBiFloat(text, pair);
    parsers::ParseAniMode(text);
    parsers::ParseColor(text);
    parsers::ParseAlign(text, CENTER);
    convert::to_bool(text);

    // The rest read C strings: the text up to its first zero byte.
    const char* c_text = text.c_str();
    convert::hex_to_int(c_text);
    std::string path = c_text;
    core::unify_path(path);
    core::format_params(c_text, core::param(-12), core::param("text"));
    core::format_params(c_text, core::param(2.5f));

    core::ustring shown(c_text);
    const std::size_t length = shown.size();
    shown.is_ascii();
    // Indexing walks from the start: a few places, not every one.
    for (const std::size_t i : { std::size_t(0), length / 2, length - 1, length, length + 1 })
        (void)shown[i];
    for (int i = 0; i < 64 && !shown.empty(); ++i)
        shown.pop_back();
    return 0;
}
