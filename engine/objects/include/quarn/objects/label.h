#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/object_chain.h"
#include "quarn/core/param.h"
#include "quarn/core/ustring.h"
#include "quarn/kernel/primitives.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/resources/bitmap_font.h"
#include "quarn/xml/gui_label_desc.h"
#include "quarn/xml/label_style.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

// The engine's text object: one localised string (by alias) or one literal text in
// a label style, with up to two parameters, laid out in the style's bitmap font
// either freely (the label takes the size of its text) or inside its rectangle
// (word wrap and alignment), with an optional drop shadow, drawn in one call.
//
// Texts: '|' breaks the line, '||' shows one bar; '%' starts a parameter
// (formatted through the type-checked core::snprintf, so a hostile conversion in
// content reads nothing), '%%' counts as none. A text asking for more than two
// parameters stops the program with the crash assert.
//
// Setters only record work; formatting, layout and vertices are brought up to
// date when the label is drawn or its bound or hit test is asked for. Texts,
// styles and fonts come from the locale cache's registry slot.
class CLabel : public AGfxObject, public core::object_chain<CLabel> {
public:
    // One laid-out letter; with a shadow every letter has two entries, shadow first.
    struct LetterData {
        std::uint32_t code = 0;
        core::rect2<float> tex_rect; // in the font texture, in texture pixels
        core::rect2<float> box; // in the label's own coordinates, origin at its position
        core::rect2<float> scaled_box; // box times the scale factors
        float corners[8] = {}; // the scaled box's corners (TL, TR, BR, BL) turned by the angle
    };

    // Pending work in GetDirty().
    enum : std::uint32_t {
        dirty_scale = 1,
        dirty_rotation = 2,
        dirty_position = 4,
        dirty_tex_coords = 8,
        dirty_depth = 16,
        dirty_color = 32,
        dirty_visible_rate = 128,
        dirty_format = 0x100,
        dirty_layout = 0x200,
        dirty_texture = 0x400,
        dirty_all = 0xFFFF,
    };

    // Formatted texts are cut to this many bytes.
    static constexpr std::size_t _s_max_formatted = 2047;

    // No alias, empty text, the built-in default style, no texture.
    CLabel();
    // The alias's text and layout numbers, the style and its font's texture. Width and
    // height both above 0 give the label that rectangle to wrap and align in;
    // otherwise the label takes the size of its text.
    CLabel(const std::string& alias, const LabelStyle& style, float x, float y, float width, float height,
        float angle);
    CLabel(const CLabel& other);
    CLabel& operator=(const CLabel&) = delete;
    ~CLabel() override;

    // Shows the locale string of the alias; the same non-empty alias does nothing.
    void SetString(const std::string& alias);
    // Shows a literal text; only ASCII is accepted (otherwise logged, label unchanged).
    // Clears the alias and the string offset; the string height stays.
    void SetFormat(const core::ustring& text);
    // Parameters; each setter does nothing when the value (kind and value) is unchanged.
    void SetParamRef(const core::param& first);
    void SetParamRef(const core::param& first, const core::param& second);
    void SetParam(int value);
    void SetParam(float value);
    void SetParam(const std::string& value);

    // A new font index (or a label without texture) takes the new font's texture and
    // the style's render state; otherwise both stay as they are.
    void SetStyle(const LabelStyle& style);
    // The text colour as the word 0xAABBGGRR.
    void SetColor(std::uint32_t color);
    // Red, green and blue from 0xRRGGBB; the alpha stays.
    void SetRgb(std::uint32_t rgb);
    // The alpha byte (0..255) of the text colour, and of the shadow colour.
    void SetAlpha(std::uint32_t alpha);
    void SetShadeAlpha(std::uint32_t alpha);

    // Places the label at the rectangle's top left and turns it; a rectangle with a
    // positive width and height becomes the label's rectangle. An inverted
    // rectangle is ignored entirely.
    void SetRect(const core::rect2<float>& rect, float angle);
    // Shows the first rate (0..1, clamped) of the letters; with fade the letter
    // being revealed fades in. Spaces and bars do not count.
    void SetVisibleRate(float rate, bool fade);

    // Brings the bound up to date (laying the text out first when needed).
    void UpdateBound();
    // The axis-aligned rectangle the label covers, brought up to date.
    const core::rect2<float>& GetBound();
    // Whether the point hits the label: alpha 0 tests the bound only; 1..255 also
    // needs a letter under the point whose texel has at least that alpha (a texel
    // that cannot be read counts as a hit); above 255 never hits.
    bool Contains(float x, float y, std::uint32_t alpha) const;

    const std::string& GetAlias() const { return _alias; }
    // The text before the parameters are put in, and after, as last formatted
    // (drawing and the bound format it).
    const core::ustring& GetText() const { return _text; }
    const core::ustring& GetFormattedText() const { return _formatted; }
    int GetParamCount() const { return _param_count; }
    const LabelStyle& GetStyle() const { return _style; }
    std::uint32_t GetColor() const { return _style.color; }
    float GetVisibleRate() const { return _visible_rate; }
    bool HasRect() const { return _has_rect; }
    std::uint32_t GetDirty() const { return _dirty; }
    // The layout and the quads as last built (for drawing and inspection).
    const std::vector<LetterData>& GetLetterData() const { return _letter_data; }
    const QuadArray& GetQuads() const { return _quads; }

    bool DoIsAnyPlaying() const override { return false; }

protected:
    void DoMove() override;
    void DoOffset() override;
    void DoScale() override;
    void DoRotate() override;
    void DoTransparent() override;
    void DoUpdate(float) override { }
    // Assembles and refreshes what is pending, then draws the quads in one call.
    void DoRender() override;
    std::shared_ptr<AGfxObject> DoClone() const override;

private:
    // Counts the parameters the text asks for; more than two is the crash assert.
    void VerifyText();
    void Format();
    // Lays the formatted text out (LayOut), aligns its lines (Align), sizes an
    // unbounded label to its text and makes room for the quads (SizeQuads).
    void Rectarize();
    // Places every letter, breaking lines at bars and, in a label with a
    // rectangle, wrapping after the last space; fills the line ends. Answers the
    // widest line's right edge and the text's height.
    core::size2<float> LayOut();
    // Moves each line to the style's alignment within the rectangle (or within
    // nothing for a label without one).
    void Align(float text_height);
    // Room for one quad per entry, and every vertex component marked for rewriting.
    void SizeQuads();
    // Formats when 0x100 is pending, then lays out when 0x200 is.
    void Assemble();
    void ResetTextureSize();
    // Rewrites the vertex components that _dirty marks.
    void UpdateVertices();
    // The alias's text and its layout from the locale; nothing without a locale.
    void ReadString(const std::string& alias);
    // Takes the style's font's texture and its render state for the quads.
    void TakeFont(const LabelStyle& style);
    // Marks work, and the bound as stale.
    void Mark(std::uint32_t work);
    // Writes one entry: the letter's texture rectangle and its box at (x, y).
    void PlaceLetter(std::uint32_t entry, std::uint32_t code, const LetterDesc& letter, float x, float y,
        float width, float height);
    // The vertex colour of an entry after transparency and the visible rate; counted
    // is how many letters up to this entry count for the rate.
    std::uint32_t EntryColor(std::uint32_t entry, std::uint32_t counted) const;

    std::string _alias;
    core::ustring _text;
    core::vector2f _string_offset;
    core::size2<float> _string_size;
    float _string_height = 0.0f;
    LabelStyle _style;
    int _param_count = 0;
    core::param _param1;
    core::param _param2;
    core::ustring _formatted;
    QuadArray _quads;
    core::size2<float> _texture_size { 1.0f, 1.0f };
    float _visible_rate = 1.0f;
    bool _visible_fade = false;
    bool _has_rect = false;
    std::uint32_t _dirty = dirty_all;
    std::vector<LetterData> _letter_data;
    core::rect2<float> _bound;
    std::uint32_t _bound_dirty = dirty_all;

    // Code points of _formatted, and how many of them count for the visible rate.
    std::vector<std::uint32_t> _codes;
    std::uint32_t _rate_letters = 0;
    // Entry index after each line's last entry, from the last layout.
    std::vector<std::uint32_t> _line_ends;
};

// A label for a control: the desc's string alias in the style the locale cache
// gives for its style alias, at (x, y) without rectangle, turned by its angle.
// Null when memory is exhausted; the caller owns the label.
CLabel* CreateLabel(const GuiLabelDesc& desc, float x, float y);

// Asks the label's font texture to load, or to give its video memory back; nothing
// for a null label or one without texture.
void PrecacheResources(CLabel* label);
void PrecacheResources(const std::shared_ptr<CLabel>& label);
void DiscardResources(CLabel* label);
void DiscardResources(const std::shared_ptr<CLabel>& label);

} // namespace quarn
