/*
 * Turns a localized or free ASCII text with up to two params into textured quads, one per letter
 * plus one per shadow, and measures and hit-tests the result. Setters mostly record a change and
 * add bits to _dirty; the work itself waits until the label is drawn or its bound is needed. It
 * then runs in a fixed order: Format decodes the text into _codes, LayOut places boxes in
 * _letter_data, Align shifts them, SizeQuads sets the quad count, and UpdateVertices writes the
 * vertices and clears the bits. _bound_dirty tracks the cached bound separately, so SetColor can
 * change the vertices without a new bound.
 */
#include "quarn/objects/label.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/core/unicode.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/scale_value.h"
#include "quarn/resources/locale_cache.h"
#include "with_alpha.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace quarn {

namespace {

// Neither of these two codes counts as a letter for the visible rate; Format and UpdateVertices
// must agree on that, or the rate would be measured against the wrong total.
constexpr std::uint32_t k_space = 32;
constexpr std::uint32_t k_bar = 124;
constexpr float k_pi = 3.14159265358979323846f;

ILocaleCache* Locale()
{
    return engine::rm::locale_cache.available() ? engine::rm::locale_cache.get() : nullptr;
}

// The font of a style's index; without a locale cache, a font that draws nothing.
const CBitmapFont& FontOf(std::uint32_t index)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const CBitmapFont none;
    ILocaleCache* locale = Locale();
    return locale ? locale->GetFont(index) : none;
}

// The length of text[0, length) without a UTF-8 sequence cut short at its end.
std::size_t WholeSequences(const char* text, std::size_t length)
{
    // Steps back over continuation bytes to the last lead byte, then checks that its sequence
    // fits. For "aé" cut to two bytes (61 C3), start ends at 1, the lead byte needs 2 bytes, and 1
    // + 2 > 2, so the result is 1 and the half letter is dropped.
    std::size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0u) == 0x80u)
        --start;
    // Only continuation bytes, or no bytes at all: there is no lead byte to cut at, so the length
    // stays as it is.
    if (start == 0)
        return length;
    --start; // the lead byte of the last sequence
    const std::size_t size = unicode::utf8_size_by_leading_byte[static_cast<unsigned char>(text[start])];
    return start + size > length ? start : length;
}

core::rect2<float> Moved(const core::rect2<float>& r, float dx, float dy)
{
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

} // namespace

CLabel::CLabel()
    : AGfxObject(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr)
{
}

CLabel::CLabel(const std::string& alias, const LabelStyle& style, float x, float y, float width, float height,
    float angle)
    : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, angle, nullptr)
    , _alias(alias)
    , _style(style)
{
    // The text has to be read before VerifyText counts its params.
    ReadString(alias);
    TakeFont(_style);
    // Both sides must be positive for the label to have a rectangle. Without one the text does not
    // wrap, and Rectarize replaces the base size with the measured size of the text.
    _has_rect = width > 0.0f && height > 0.0f;
    SetBaseSize(width > 0.0f ? width : 0.01f, height > 0.0f ? height : 0.01f, true);
    VerifyText();
}

CLabel::CLabel(const CLabel& other) = default;

CLabel::~CLabel() = default;

void CLabel::SetString(const std::string& alias)
{
    // An unchanged alias skips the lookup and the new layout. SetFormat empties _alias, so going
    // back to the earlier alias after a free text does read it again.
    if (!_alias.empty() && _alias == alias)
        return;
    _alias = alias;
    ReadString(alias);
    Mark(dirty_format);
    VerifyText();
}

void CLabel::SetFormat(const core::ustring& text)
{
    // A rejected text leaves the label as it was, with its former alias and string.
    if (!text.is_ascii()) {
        if (kernel::log.available())
            kernel::log->Error("CLabel: can't set free format text because it's not ascii.");
        return;
    }
    _alias.clear();
    _text = text;
    // The offset belonged to the localized string and must not shift the free text. _string_height
    // is kept, so the line height still builds on the last string read.
    _string_offset = core::vector2f {};
    Mark(dirty_format);
    VerifyText();
}

void CLabel::SetParamRef(const core::param& first)
{
    // Equal params leave the layout alone, which makes it cheap to call this every frame with the
    // same value. The second param is not touched.
    if (_param1 == first)
        return;
    _param1 = first;
    Mark(dirty_format);
}

void CLabel::SetParamRef(const core::param& first, const core::param& second)
{
    if (_param1 == first && _param2 == second)
        return;
    _param1 = first;
    _param2 = second;
    Mark(dirty_format);
}

void CLabel::SetParam(int value)
{
    // The type is compared before the value, since only the field of the current type is
    // meaningful. Going from float 5 to int 5 therefore formats again.
    if (_param1._type == core::param::kind_int && _param1._int == value)
        return;
    _param1 = core::param(value);
    Mark(dirty_format);
}

void CLabel::SetParam(float value)
{
    if (_param1._type == core::param::kind_float && _param1._float == value)
        return;
    _param1 = core::param(value);
    Mark(dirty_format);
}

void CLabel::SetParam(const std::string& value)
{
    if (_param1._type == core::param::kind_string && _param1._string == value)
        return;
    _param1 = core::param(value);
    Mark(dirty_format);
}

void CLabel::SetStyle(const LabelStyle& style)
{
    // Compares with the old style, so it has to run before _style is replaced. A label still
    // without a texture tries again even when the font index is the same.
    if (style.font != _style.font || !_quads.texture) {
        TakeFont(style);
        Mark(dirty_texture);
    }
    _style = style;
    // Height, spacing, tracking, shadow and alignment all feed the layout, so any style change
    // lays the text out again.
    Mark(dirty_layout);
}

void CLabel::SetColor(std::uint32_t color)
{
    // Writes _dirty directly instead of calling Mark: a colour moves nothing, so the cached bound
    // stays valid.
    _style.color = color;
    _dirty |= dirty_color;
}

void CLabel::SetRgb(std::uint32_t rgb)
{
    // The argument has red in its high byte, while the stored colour has red in its low byte, so
    // the two ends swap and the stored alpha is kept. 0xFF8000 becomes 0x0080FF below the alpha
    // byte.
    const std::uint32_t red = (rgb >> 16) & 0xFFu;
    const std::uint32_t green = (rgb >> 8) & 0xFFu;
    const std::uint32_t blue = rgb & 0xFFu;
    _style.color = (_style.color & 0xFF000000u) | (blue << 16) | (green << 8) | red;
    _dirty |= dirty_color;
}

void CLabel::SetAlpha(std::uint32_t alpha)
{
    _style.color = WithAlpha(_style.color, alpha);
    _dirty |= dirty_color;
}

void CLabel::SetShadeAlpha(std::uint32_t alpha)
{
    _style.shadow_color = WithAlpha(_style.shadow_color, alpha);
    _dirty |= dirty_color;
}

void CLabel::SetRect(const core::rect2<float>& rect, float angle)
{
    // An inverted rectangle is ignored as a whole, angle included. An empty one is accepted: it
    // moves the label and switches it to sizing by its text.
    if (rect.left > rect.right || rect.top > rect.bottom)
        return;
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    _has_rect = width > 0.0f && height > 0.0f;
    SetBaseSize(width > 0.0f ? width : 0.01f, height > 0.0f ? height : 0.01f, false);
    Rotate(angle);
    Move(rect.left, rect.top);
    Mark(dirty_layout);
}

void CLabel::DoMove()
{
    Mark(dirty_position);
}

void CLabel::DoOffset()
{
    Mark(dirty_position);
}

void CLabel::DoScale()
{
    Mark(dirty_scale);
}

void CLabel::DoRotate()
{
    Mark(dirty_rotation);
}

void CLabel::DoTransparent()
{
    Mark(dirty_color);
}

std::shared_ptr<AGfxObject> CLabel::DoClone() const
{
    // The copy is memberwise, so work still marked in this label is also pending in the clone,
    // which does it for itself when drawn or measured.
    return std::make_shared<CLabel>(*this);
}

void CLabel::Mark(std::uint32_t work)
{
    // Adds bits and never removes any, so several changes before a draw cost one rebuild. The
    // bound is invalidated too, so changes that cannot move or resize the text may set _dirty on
    // their own.
    _dirty |= work;
    _bound_dirty = dirty_all;
}

void CLabel::ReadString(const std::string& alias)
{
    ILocaleCache* locale = Locale();
    // Without a locale cache the previous text, offset and height stay in place.
    if (!locale)
        return;
    _text = locale->GetString(alias);
    const StringDesc& layout = locale->GetStringLocalization(alias);
    _string_offset = layout.offset;
    _string_size = layout.size;
    _string_height = layout.height;
}

void CLabel::TakeFont(const LabelStyle& style)
{
    // The size must be read after the texture is set, because ResetTextureSize looks at the new
    // one.
    _quads.texture = FontOf(style.font).GetTexture();
    _quads.render_state = style.render_state;
    ResetTextureSize();
}

void CLabel::ResetTextureSize()
{
    // UpdateVertices divides by these values, so they stay at 1 or more even with no texture or an
    // empty one.
    _texture_size = { 1.0f, 1.0f };
    if (!_quads.texture)
        return;
    const core::size2<int>& size = _quads.texture->GetSize();
    _texture_size.width = std::max(1.0f, static_cast<float>(size.width));
    _texture_size.height = std::max(1.0f, static_cast<float>(size.height));
}

void CLabel::VerifyText()
{
    // "%%" cancels out: its second '%' takes back what the first one added.
    int count = 0;
    char previous = ' ';
    for (const char c : _text.str()) {
        if (c == '%')
            count += previous == '%' ? -1 : 1;
        previous = c;
    }
    _param_count = count;
    if (count < 0 || count > 2) {
        QUARN_FAIL(core::assert_crash,
            core::make_str(
                "CLabel: label '%s' has %d params in text! Can be 0, 1 or 2 only.", _alias.c_str(), count));
    }
}

void CLabel::Format()
{
    std::string& formatted = _formatted.str();
    if (_param_count > 0) {
        // The type-checked formatter: each conversion reads the param converted to
        // what it prints, so no text from content can read or write memory.
        char buffer[_s_max_formatted + 1];
        const int total = _param_count == 1
            ? core::snprintf(buffer, sizeof buffer, _text.c_str(), _param1)
            : core::snprintf(buffer, sizeof buffer, _text.c_str(), _param1, _param2);
        std::size_t length = std::strlen(buffer);
        // The formatter reports the full length, so a total above what the buffer holds means the
        // text was cut. The cut may fall inside a UTF-8 sequence, which is then removed.
        if (total > 0 && static_cast<std::size_t>(total) > length)
            length = WholeSequences(buffer, length);
        formatted.assign(buffer, length);
    } else {
        formatted.assign(_text.str());
    }

    _codes.clear();
    _rate_letters = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(formatted.data());
    const unsigned char* end = p + formatted.size();
    while (p < end) {
        const std::uint32_t code = unicode::to_utf32(p, end);
        _codes.push_back(code);
        if (code != k_space && code != k_bar)
            ++_rate_letters;
        // The step is limited to the bytes left, so a broken sequence at the end cannot carry p
        // past the end.
        p += std::min<std::ptrdiff_t>(unicode::utf8_size_by_leading_byte[*p], end - p);
    }
    // Other pending bits can be dropped here: Assemble goes straight on to Rectarize, and
    // SizeQuads there sets a new mask for UpdateVertices.
    _dirty = dirty_layout;
}

void CLabel::Assemble()
{
    // Format leaves dirty_layout set, so new text always reaches the layout below. The order
    // matters, as LayOut reads the codes that Format produces.
    if (_dirty & dirty_format)
        Format();
    if (_dirty & dirty_layout)
        Rectarize();
}

void CLabel::PlaceLetter(std::uint32_t entry, std::uint32_t code, const LetterDesc& letter, float x, float y,
    float width, float height)
{
    // The entry must already exist; LayOut sizes the array for the worst case first. The box is in
    // layout units, before scale, rotation and position, which UpdateVertices applies.
    LetterData& data = _letter_data[entry];
    data.code = code;
    data.tex_rect = { letter.left, letter.top, letter.right, letter.bottom };
    data.box = { x, y, x + width, y + height };
}

void CLabel::Rectarize()
{
    const core::size2<float> text = LayOut();
    Align(text.height);
    // With a rectangle the base size belongs to the caller and sets the wrap width, so only a
    // label without one takes the size of its text.
    if (!_has_rect)
        SetBaseSize(text.width, text.height, false);
    SizeQuads();
}

core::size2<float> CLabel::LayOut()
{
    const CBitmapFont& font = FontOf(_style.font);
    const float line_height = _string_height + _style.height;
    const float line_advance = line_height * _style.spacing;
    const float tracking = _style.tracking;
    const bool shadow = _style.shadow;
    // With a shadow each letter takes two entries, the shadow first and the letter after it. Even
    // entries are then shadows, a rule EntryColor, UpdateVertices and Contains rely on, and
    // letters are drawn over their own shadows.
    const std::uint32_t step = shadow ? 2 : 1;
    const std::size_t n = _codes.size();
    // Room for every code, so PlaceLetter can index freely. Skipped codes and line breaks leave
    // entries over, and the resize after the loop removes them.
    if (_letter_data.size() < n * step)
        _letter_data.resize(n * step);
    _line_ends.clear();

    float x = 0.0f;
    float y = 0.0f;
    float widest = 0.0f;
    std::uint32_t count = 0; // entries written
    std::uint32_t line_start = 0;
    bool after_space = false; // a space was placed on this line
    std::uint32_t space = 0; // the entry of the line's last placed space
    // Must only be called for a line with entries, as it reads entry end - 1. That is the letter
    // and not its shadow, so the width leaves out the shadow offset and the trailing tracking.
    const auto end_line = [&](std::uint32_t end) {
        _line_ends.push_back(end);
        widest = std::max(widest, _letter_data[end - 1].box.right);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t code = _codes[i];
        if (code == k_bar) {
            if (i + 1 < n && _codes[i + 1] == k_bar) {
                ++i; // "||" is one bar, placed as a letter
            } else {
                // An empty line records no end but still moves y down, so Align never meets a line
                // without entries.
                if (count != line_start)
                    end_line(count);
                after_space = false;
                line_start = count;
                y += line_advance;
                x = 0.0f;
                continue;
            }
        }
        const LetterDesc& letter = font.GetLetter(code);
        if (letter.aspect == 0.0f) {
            if (kernel::log.available()) {
                kernel::log->Warning("CLabel: unicode symbol %u in label '%s' not valid or not present.",
                    code, _alias.c_str());
            }
            continue;
        }
        const float width = line_height * letter.aspect;
        const std::uint32_t first = count;
        if (shadow) {
            PlaceLetter(count++, code, letter, x + _style.shadow_offset.x, y + _style.shadow_offset.y, width,
                line_height);
        }
        PlaceLetter(count++, code, letter, x, y, width, line_height);
        x += width + tracking;
        // Only a space that was placed can end a line: a line end always names an entry.
        if (code == k_space) {
            after_space = true;
            space = first;
        }

        // Wrap: the words after the line's last space move to a new line.
        if (_has_rect && x >= _base_width && after_space) {
            const std::uint32_t wrap = space + step;
            x = 0.0f;
            if (wrap < count) {
                // Measured from the letter and not its shadow, so the letter lands on 0 and the
                // shadow keeps its offset.
                const float left = _letter_data[shadow ? wrap + 1 : wrap].box.left;
                for (std::uint32_t e = wrap; e < count; ++e)
                    _letter_data[e].box = Moved(_letter_data[e].box, -left, line_advance);
                x = _letter_data[count - 1].box.right + tracking;
            }
            end_line(wrap); // the space stays on its line and counts in its width
            line_start = wrap;
            after_space = false;
            y += line_advance;
        }
    }

    _letter_data.resize(count);
    if (count != line_start)
        end_line(count);
    // The last line counts with its plain height, without spacing: two lines of height 20 with
    // spacing 1.5 give 30 + 20 = 50.
    return { widest, y + line_height };
}

void CLabel::Align(float text_height)
{
    if (_style.v_align == TOP && _style.h_align == LEFT)
        return;
    float dy = 0.0f;
    if (_style.v_align != TOP) {
        // Without a rectangle the free space is taken as zero, so the shift is negative and the
        // text extends back from the position.
        dy = (_has_rect ? _base_height : 0.0f) - text_height;
        if (_style.v_align == CENTER)
            dy *= 0.5f;
    }
    std::uint32_t begin = 0;
    for (const std::uint32_t end : _line_ends) {
        float dx = 0.0f;
        if (_style.h_align != LEFT) {
            // Each line is shifted by its own free width: in a rectangle 200 wide, a line ending
            // at 120 moves by 80 to the right edge, or by 40 when centred.
            dx = (_has_rect ? _base_width : 0.0f) - _letter_data[end - 1].box.right;
            if (_style.h_align == CENTER)
                dx *= 0.5f;
        }
        for (std::uint32_t e = begin; e < end; ++e)
            _letter_data[e].box = Moved(_letter_data[e].box, dx, dy);
        begin = end;
    }
}

void CLabel::SizeQuads()
{
    const auto count = static_cast<std::uint32_t>(_letter_data.size());
    // The vertex array only grows, so a shorter text reuses it. Quads past count may hold old
    // letters, which is why count and not the array size says what to draw.
    if (_quads.vertices.size() < 4u * count) {
        Vertex fresh;
        fresh.z = 0.5f;
        _quads.vertices.resize(4u * count, fresh);
    }
    _quads.count = count;
    // Replaces whatever was pending, since new boxes need their vertices written again. This has
    // to stay the last step of Rectarize.
    _dirty = _visible_rate == 1.0f ? 127u : 255u;
    _bound_dirty = dirty_all;
}

void CLabel::SetVisibleRate(float rate, bool fade)
{
    // With this argument order a NaN rate becomes 0.
    rate = std::min(1.0f, std::max(0.0f, rate));
    if (rate == _visible_rate && fade == _visible_fade)
        return;
    _visible_rate = rate;
    _visible_fade = fade;
    _dirty |= dirty_visible_rate;
}

std::uint32_t CLabel::EntryColor(std::uint32_t entry, std::uint32_t counted) const
{
    // counted is the number of letters up to and including this entry's letter, so a shadow and
    // its letter share one value and appear together.
    const std::uint32_t color = _style.shadow && entry % 2 == 0 ? _style.shadow_color : _style.color;
    std::uint32_t alpha = color >> 24;
    if (_transparency > 0.0f) {
        const float t = std::min(_transparency, 1.0f);
        alpha = static_cast<std::uint32_t>(static_cast<float>(alpha) * (1.0f - t) + 0.5f);
    }
    const float letters = static_cast<float>(_rate_letters);
    // With 4 letters and a rate of 0.625, letters 1 and 2 are shown in full. Letter 3 ends at 0.75
    // but starts at 0.5, so fading gives it (0.625 - 0.5) * 4 = half its alpha, and without fading
    // it is hidden. Letter 4 starts at 0.75 and is hidden either way.
    if (counted > 0 && _rate_letters > 0 && static_cast<float>(counted) / letters > _visible_rate) {
        const float before = static_cast<float>(counted - 1) / letters;
        if (_visible_fade && before < _visible_rate)
            alpha
                = static_cast<std::uint32_t>(static_cast<float>(alpha) * (_visible_rate - before) * letters);
        else
            alpha = 0;
    }
    return WithAlpha(color, std::min<std::uint32_t>(alpha, 255));
}

void CLabel::UpdateVertices()
{
    // The smallest of the three sizes, so the loop stays inside both arrays.
    const std::uint32_t count = std::min<std::uint32_t>(
        _quads.count, static_cast<std::uint32_t>(std::min(_letter_data.size(), _quads.vertices.size() / 4)));
    if (count == 0) {
        _dirty = 0;
        return;
    }
    const bool positions = (_dirty & (dirty_scale | dirty_rotation | dirty_position)) != 0;
    const bool tex_coords = (_dirty & dirty_tex_coords) != 0;
    // The visible rate is applied whenever colours are written, so a colour or
    // transparency change cannot show letters the rate hides.
    const bool colors = (_dirty & (dirty_color | dirty_visible_rate)) != 0;
    const bool depth = (_dirty & dirty_depth) != 0;

    const float sx = ScaleFactor(_scale_x);
    const float sy = ScaleFactor(_scale_y);
    const bool turned = _angle != 0.0f;
    const float cosine = turned ? std::cos(_angle * k_pi / 180.0f) : 1.0f;
    const float sine = turned ? std::sin(_angle * k_pi / 180.0f) : 0.0f;
    // The string's offset is added after scaling and rotation, so it stays in the units and
    // direction of the position. Contains undoes these steps in reverse.
    const float origin_x = _x + _string_offset.x;
    const float origin_y = _y + _string_offset.y;
    std::uint32_t counted = 0;

    for (std::uint32_t i = 0; i < count; ++i) {
        LetterData& data = _letter_data[i];
        Vertex* v = &_quads.vertices[4u * i];
        if (positions) {
            const core::rect2<float>& b = data.box;
            data.scaled_box = { b.left * sx, b.top * sy, b.right * sx, b.bottom * sy };
            const core::rect2<float>& s = data.scaled_box;
            // Corners run left-top, right-top, right-bottom, left-bottom. The texture coordinates
            // below have to follow the same order, or the letters would come out mirrored or
            // twisted.
            const float corners[8] = { s.left, s.top, s.right, s.top, s.right, s.bottom, s.left, s.bottom };
            for (int j = 0; j < 4; ++j) {
                const float cx = corners[2 * j];
                const float cy = corners[2 * j + 1];
                data.corners[2 * j] = cosine * cx - sine * cy;
                data.corners[2 * j + 1] = sine * cx + cosine * cy;
                v[j].x = data.corners[2 * j] + origin_x;
                v[j].y = data.corners[2 * j + 1] + origin_y;
            }
        }
        if (tex_coords) {
            const core::rect2<float>& t = data.tex_rect;
            // Letter rectangles are in texels; dividing by the texture size brings them to the 0
            // to 1 range of texture coordinates.
            const float left = t.left / _texture_size.width;
            const float right = t.right / _texture_size.width;
            const float top = t.top / _texture_size.height;
            const float bottom = t.bottom / _texture_size.height;
            v[0].u = left;
            v[0].v = top;
            v[1].u = right;
            v[1].v = top;
            v[2].u = right;
            v[2].v = bottom;
            v[3].u = left;
            v[3].v = bottom;
        }
        if (colors) {
            // A letter counts once, at its first entry (its shadow's when it has one).
            if ((!_style.shadow || i % 2 == 0) && data.code != k_space && data.code != k_bar)
                ++counted;
            const std::uint32_t color = EntryColor(i, counted);
            for (int j = 0; j < 4; ++j)
                v[j].color = color;
        }
        if (depth) {
            for (int j = 0; j < 4; ++j)
                v[j].z = _style.z_order;
        }
    }
    _dirty = 0;
}

void CLabel::DoRender()
{
    // A label that has not changed goes straight to drawing its stored quads.
    if (_dirty != 0) {
        Assemble();
        UpdateVertices();
    }
    if (_quads.count > 0 && kernel::graphics.available())
        kernel::graphics->Render(_quads);
}

void CLabel::UpdateBound()
{
    if (_bound_dirty == 0)
        return;
    // Pending layout has to run first, as a label without a rectangle gets its size from it.
    // SizeQuads marks the bound dirty again on the way, so _bound_dirty is cleared only at the
    // end.
    if (_dirty != 0) {
        Assemble();
        UpdateVertices();
    }
    float dx = 0.0f;
    float dy = 0.0f;
    if (!_has_rect) {
        // Without a rectangle the text grows around the position by its alignment.
        if (_style.h_align == RIGHT || _style.h_align == BOTTOM)
            dx = -_width;
        else if (_style.h_align == CENTER)
            dx = -_width * 0.5f;
        if (_style.v_align == RIGHT || _style.v_align == BOTTOM)
            dy = -_height;
        else if (_style.v_align == CENTER)
            dy = -_height * 0.5f;
    }
    _bound = { _x + dx, _y + dy, _x + dx + _width, _y + dy + _height };
    if (_angle != 0.0f) {
        const float cosine = std::cos(_angle * k_pi / 180.0f);
        const float sine = std::sin(_angle * k_pi / 180.0f);
        // The corners are taken relative to the position, which is the centre of rotation, and the
        // bound becomes the upright box around the turned ones. At position 0, 0 a 100 by 20 box
        // turned by 90 degrees gives -20, 0, 0, 100.
        const float xs[2] = { _bound.left - _x, _bound.right - _x };
        const float ys[2] = { _bound.top - _y, _bound.bottom - _y };
        core::rect2<float> turned { 0.0f, 0.0f, 0.0f, 0.0f };
        bool first = true;
        for (const float cx : xs) {
            for (const float cy : ys) {
                const float tx = _x + cosine * cx - sine * cy;
                const float ty = _y + sine * cx + cosine * cy;
                // The first corner seeds the box; starting from zeros would always pull the origin
                // of the coordinates into it.
                if (first) {
                    turned = { tx, ty, tx, ty };
                    first = false;
                }
                turned.left = std::min(turned.left, tx);
                turned.top = std::min(turned.top, ty);
                turned.right = std::max(turned.right, tx);
                turned.bottom = std::max(turned.bottom, ty);
            }
        }
        _bound = turned;
    }
    _bound_dirty = 0;
}

const core::rect2<float>& CLabel::GetBound()
{
    UpdateBound();
    return _bound;
}

bool CLabel::Contains(float x, float y, std::uint32_t alpha) const
{
    if (alpha > 255)
        return false;
    // The bound and the layout are caches of what the label shows; bringing them
    // up to date does not change the label.
    CLabel& self = const_cast<CLabel&>(*this);
    self.UpdateBound();
    if (x < _bound.left || x > _bound.right || y < _bound.top || y > _bound.bottom)
        return false;
    // At alpha 0 the whole bound counts, including gaps between letters. Higher values need a
    // letter's box under the point and a texel with at least that alpha.
    if (alpha == 0)
        return true;

    // Into the layout's coordinates: the inverse of the vertex placement.
    float px = x - (_x + _string_offset.x);
    float py = y - (_y + _string_offset.y);
    if (_angle != 0.0f) {
        const float cosine = std::cos(_angle * k_pi / 180.0f);
        const float sine = std::sin(_angle * k_pi / 180.0f);
        // The transposed rotation matrix is its inverse, so this turns the point back by the
        // label's angle.
        const float turned_x = cosine * px + sine * py;
        const float turned_y = -sine * px + cosine * py;
        px = turned_x;
        py = turned_y;
    }
    px /= ScaleFactor(_scale_x);
    py /= ScaleFactor(_scale_y);

    const std::size_t count = std::min<std::size_t>(_quads.count, _letter_data.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Shadows do not catch the point, only the letters themselves.
        if (_style.shadow && i % 2 == 0)
            continue;
        const LetterData& data = _letter_data[i];
        const core::rect2<float>& b = data.box;
        if (px < b.left || px > b.right || py < b.top || py > b.bottom)
            continue;
        const texture_handle texture = _quads.texture; // held for the test
        // When the texel cannot be read, here and in the checks below, the letter's box alone
        // decides.
        if (!texture)
            return true;
        const core::rect2<float>& t = data.tex_rect;
        if (b.right <= b.left || b.bottom <= b.top)
            return true;
        // Maps the point linearly from the box to the letter's texels: with a box from 0 to 20 and
        // texels from 100 to 110, px = 5 gives 102.5, so column 102. The first letter box that
        // holds the point settles the answer.
        const float u = t.left + (px - b.left) * (t.right - t.left) / (b.right - b.left);
        const float v = t.top + (py - b.top) * (t.bottom - t.top) / (b.bottom - b.top);
        const int width = texture->GetWidth();
        const int height = texture->GetHeight();
        if (!(u >= 0.0f && u < static_cast<float>(width) && v >= 0.0f && v < static_cast<float>(height)))
            return true;
        const std::uint32_t* pixels = texture->Lock(true, 0, 0, 0, 0);
        if (!pixels)
            return true;
        const std::size_t index
            = static_cast<std::size_t>(u) + static_cast<std::size_t>(v) * static_cast<std::size_t>(width);
        const bool hit = (pixels[index] >> 24) >= alpha;
        // The texel is read before this call, since the pointer from Lock is only for use until
        // Unlock.
        texture->Unlock();
        return hit;
    }
    return false;
}

CLabel* CreateLabel(const GuiLabelDesc& desc, float x, float y)
{
    ILocaleCache* locale = Locale();
    const LabelStyle style = locale ? locale->GetStyle(desc.style) : LabelStyle();
    // The caller owns the label. A failed allocation gives null, though exceptions from the
    // constructor still pass through. The zero size means no rectangle, so the text does not wrap.
    return new (std::nothrow) CLabel(desc.string, style, x, y, 0.0f, 0.0f, desc.angle);
}

void PrecacheResources(CLabel* label)
{
    // A null label or one without a texture is skipped, so callers need not check;
    // DiscardResources does the same.
    if (label && label->GetQuads().texture)
        label->GetQuads().texture->Precache();
}

void PrecacheResources(const std::shared_ptr<CLabel>& label)
{
    PrecacheResources(label.get());
}

void DiscardResources(CLabel* label)
{
    if (label && label->GetQuads().texture)
        label->GetQuads().texture->Discard(false);
}

void DiscardResources(const std::shared_ptr<CLabel>& label)
{
    DiscardResources(label.get());
}

} // namespace quarn
