#include "quarn/resources/gui_parsers.h"

#include "quarn/kernel/log.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <cstdint>

namespace quarn::parsers {

namespace {

// A missing required element: the kind (or the control, for an inline one) and
// its document, then the test the element failed.
bool ReportMissing(const CXmlNode& node, const char* test)
{
    if (kernel::log.available()) {
        std::string name = node.GetAttrAsString("kind", "");
        if (name.empty())
            name = node.GetAttrAsString("id", "");
        kernel::log->Error("Error: control kind '%s' in '%s' lacks a required element (%s); it is not used.",
            name.c_str(), node.GetDocumentName().c_str(), test);
    }
    return false;
}

core::vector2f Offset(const CXmlNode& node)
{
    return node.GetAttrAsVectorFloat("offset", core::vector2f::zero);
}

std::uint32_t Color(const CXmlNode& node, const char* name)
{
    return SwapRedBlue(static_cast<std::uint32_t>(node.GetAttrAsHex(name, 0)));
}

void ReadMargin(const CXmlNode& node, float margin[2])
{
    ParseBiFloat(node.GetAttrAsString("margin", ""), margin);
}

// Caption or Caption2 of a button kind, with its three colours.
void ParseCaption(const CXmlNode& button, const char* element, bool& has, core::vector2f& offset,
    GuiLabelDesc& caption, std::uint32_t& hover, std::uint32_t& pressed, std::uint32_t& disabled)
{
    hover = 0;
    pressed = 0;
    disabled = GuiButtonDesc::default_disabled_color;
    const CXmlNode node = button.SelectFirstNode(element);
    has = node.IsValid();
    if (!has)
        return;
    ParseGuiLabelDesc(node, caption);
    offset = Offset(node);
    const CXmlNode color = node.SelectFirstNode("Color");
    if (!color.IsValid())
        return;
    hover = Color(color, "hover");
    pressed = Color(color, "pressed");
    disabled = Color(color, "disabled");
    if (disabled == 0)
        disabled = GuiButtonDesc::default_disabled_color;
}

} // namespace

void ParseGuiPanelBorder(const CXmlNode& node, GuiPanelDesc::Border& border)
{
    border.tex_rect = node.GetAttrAsRectLtwhFloat("tex_rect", core::rect2<float>::zero);
    border.flip
        = (node.GetAttrAsBool("h_flip", false) ? 1 : 0) | (node.GetAttrAsBool("v_flip", false) ? 2 : 0);
    border.width = node.GetAttrAsFloat("width", border.tex_rect.right - border.tex_rect.left);
    border.height = node.GetAttrAsFloat("height", border.tex_rect.bottom - border.tex_rect.top);
}

void ParseGuiPanelCorner(const CXmlNode& node, GuiPanelDesc::Corner& corner)
{
    ParseGuiPanelBorder(node, corner);
    corner.offset = Offset(node);
}

void ParseGuiPanelDesc(const CXmlNode& node, GuiPanelDesc& desc)
{
    desc.texture = node.GetAttrAsString("texture", "");
    const CXmlNode borders = node.SelectFirstNode("Borders");
    ParseGuiPanelBorder(borders.SelectFirstNode("Top"), desc.top);
    ParseGuiPanelBorder(borders.SelectFirstNode("Bottom"), desc.bottom);
    ParseGuiPanelBorder(borders.SelectFirstNode("Right"), desc.right);
    ParseGuiPanelBorder(borders.SelectFirstNode("Left"), desc.left);
    const CXmlNode corners = node.SelectFirstNode("Corners");
    ParseGuiPanelCorner(corners.SelectFirstNode("TopLeft"), desc.top_left);
    ParseGuiPanelCorner(corners.SelectFirstNode("TopRight"), desc.top_right);
    ParseGuiPanelCorner(corners.SelectFirstNode("BottomLeft"), desc.bottom_left);
    ParseGuiPanelCorner(corners.SelectFirstNode("BottomRight"), desc.bottom_right);
    const CXmlNode glass = node.SelectFirstNode("Glass");
    desc.glass_rect = glass.GetAttrAsRectLtwhFloat("tex_rect", core::rect2<float>::zero);
    desc.glass_margins = glass.GetAttrAsRectLtrbFloat("margins", core::rect2<float>::zero);
    desc.glass_tiled = glass.GetAttrAsBool("tiled", false);
    desc.open_sound = node.SelectFirstNode("Sound").GetAttrAsString("open", "");
}

bool ParseButtonMode(const std::string& text, ButtonMode& mode)
{
    if (text.empty() || text == "CLICK") {
        mode = button_click;
        return true;
    }
    if (text == "LOCK") {
        mode = button_lock;
        return true;
    }
    if (text == "RADIO") {
        mode = button_radio;
        return true;
    }
    mode = button_click;
    return false;
}

bool ParseGuiGlyphDesc(const CXmlNode& node, GuiGlyphDesc& desc)
{
    desc.width = node.GetAttrAsFloat("width", 0.0f);
    desc.height = node.GetAttrAsFloat("height", 0.0f);
    ParseButtonMode(node.GetAttrAsString("mode", ""), desc.mode);
    const CXmlNode sound = node.SelectFirstNode("Sound");
    if (sound.IsValid()) {
        desc.hover_sound = sound.GetAttrAsString("hover", "");
        desc.pressed_sound = sound.GetAttrAsString("pressed", "");
    }
    const CXmlNode sprite_node = node.SelectFirstNode("Sprite");
    if (!sprite_node.IsValid())
        return ReportMissing(node, "sprite_node.IsValid()");
    desc.normal_sprite = sprite_node.GetAttrAsString("normal", "");
    if (desc.normal_sprite.empty())
        return ReportMissing(node, "!desc.normal_sprite.empty()");
    desc.hover_sprite = sprite_node.GetAttrAsString("hover", "");
    desc.pressed_sprite = sprite_node.GetAttrAsString("pressed", "");
    desc.disabled_sprite = sprite_node.GetAttrAsString("disabled", "");
    desc.focus_sprite = sprite_node.GetAttrAsString("focus", "");
    desc.mouse_transparency = node.GetAttrAsInt("mouse_transparency", 0);
    return true;
}

bool ParseGuiButtonDesc(const CXmlNode& node, GuiButtonDesc& desc)
{
    bool complete = true;
    desc.width = node.GetAttrAsFloat("width", 0.0f);
    desc.height = node.GetAttrAsFloat("height", 0.0f);
    desc.color_ani_steps = node.GetAttrAsInt("color_ani_steps", 20);

    const CXmlNode panel = node.SelectFirstNode("Panel");
    desc.has_panel = panel.IsValid();
    if (desc.has_panel) {
        ParseGuiPanelDesc(panel, desc.panel);
        desc.panel_offset = Offset(panel);
    }
    const CXmlNode glyph = node.SelectFirstNode("Glyph");
    desc.has_glyph = glyph.IsValid();
    if (desc.has_glyph) {
        complete = ParseGuiGlyphDesc(glyph, desc.glyph) && complete;
        desc.glyph_offset = Offset(glyph);
    }

    desc.mode = button_click;
    std::string mode;
    if (node.GetAttr("mode", mode, ""))
        ParseButtonMode(mode, desc.mode);
    else if (desc.has_glyph)
        desc.mode = desc.glyph.mode;

    ParseCaption(node, "Caption", desc.has_caption, desc.caption_offset, desc.caption,
        desc.caption_hover_color, desc.caption_pressed_color, desc.caption_disabled_color);
    ParseCaption(node, "Caption2", desc.has_caption2, desc.caption2_offset, desc.caption2,
        desc.caption2_hover_color, desc.caption2_pressed_color, desc.caption2_disabled_color);

    const CXmlNode sound = node.SelectFirstNode("Sound");
    if (sound.IsValid()) {
        desc.hover_sound = sound.GetAttrAsString("hover", "");
        desc.pressed_sound = sound.GetAttrAsString("pressed", "");
    } else if (desc.has_glyph) {
        desc.hover_sound = desc.glyph.hover_sound;
        desc.pressed_sound = desc.glyph.pressed_sound;
    }
    if (desc.has_glyph && desc.width == 0.0f && desc.height == 0.0f) {
        desc.width = desc.glyph.width;
        desc.height = desc.glyph.height;
    }
    return complete;
}

bool ParseResourceGuiTrackBarArrow(const CXmlNode& node, GuiTrackBarDesc::Arrow& arrow, bool& complete)
{
    if (!node.IsValid())
        return false;
    complete = ParseGuiGlyphDesc(node, arrow.glyph) && complete;
    arrow.offset = Offset(node);
    return true;
}

bool ParseGuiTrackBarDesc(const CXmlNode& node, GuiTrackBarDesc& desc)
{
    bool complete = true;
    desc.width = node.GetAttrAsFloat("width", 0.0f);
    desc.height = node.GetAttrAsFloat("height", 0.0f);
    desc.vertical = node.GetAttrAsBool("vertical", false);

    const CXmlNode back = node.SelectFirstNode("Back");
    desc.has_back = back.IsValid();
    if (desc.has_back) {
        desc.back.sprite = back.GetAttrAsString("sprite", "");
        desc.back.fill_sprite = back.GetAttrAsString("fill_sprite", "");
        desc.back.width = back.GetAttrAsFloat("width", 0.0f);
        desc.back.height = back.GetAttrAsFloat("height", 0.0f);
        ReadMargin(back, desc.back.margin);
        desc.back.offset = Offset(back);
        desc.back.tiled = back.GetAttrAsBool("tiled", false);
    }

    const char* first = desc.vertical ? "TopGlyph" : "LeftGlyph";
    const char* second = desc.vertical ? "BottomGlyph" : "RightGlyph";
    desc.has_arrows = false;
    if (ParseResourceGuiTrackBarArrow(node.SelectFirstNode(first), desc.arrows[0], complete))
        desc.has_arrows
            = ParseResourceGuiTrackBarArrow(node.SelectFirstNode(second), desc.arrows[1], complete);

    const CXmlNode thumb = node.SelectFirstNode("ThumbGlyph");
    desc.has_thumb = thumb.IsValid();
    if (desc.has_thumb) {
        complete = ParseGuiGlyphDesc(thumb, desc.thumb) && complete;
        ReadMargin(thumb, desc.thumb_margin);
        desc.thumb_offset = Offset(thumb);
    }
    return complete;
}

ProgressType GetProgressTypeByName(const std::string& name)
{
    if (name == "DISCRETE_SINGLE")
        return progress_discrete_single;
    if (name == "DISCRETE_MULTIPLE")
        return progress_discrete_multiple;
    if (name == "MULTI_IMAGE")
        return progress_multi_image;
    return progress_linear;
}

void ParseGuiProgressBarDesc(const CXmlNode& node, GuiProgressBarDesc& desc)
{
    desc.type = GetProgressTypeByName(node.GetAttrAsString("type", ""));
    desc.width = node.GetAttrAsFloat("width", 0.0f);
    desc.height = node.GetAttrAsFloat("height", 0.0f);
    desc.vertical = node.GetAttrAsBool("vertical", false);
    desc.fill_speed = node.GetAttrAsFloat("fill_speed", 0.0f);

    desc.discretes.clear();
    const CXmlNodeList discretes = node.SelectNodes("Discretes/Discrete");
    desc.discretes.reserve(discretes.GetLength());
    for (std::size_t i = 0; i < discretes.GetLength(); ++i) {
        const CXmlNode piece = discretes[i];
        GuiProgressBarDesc::Discrete discrete;
        discrete.sprite = piece.GetAttrAsString("sprite", "");
        discrete.width = piece.GetAttrAsFloat("width", 0.0f);
        discrete.height = piece.GetAttrAsFloat("height", 0.0f);
        discrete.offset = Offset(piece);
        desc.discretes.push_back(discrete);
    }

    const CXmlNode crest = node.SelectFirstNode("Crest");
    desc.has_crest = crest.IsValid();
    if (desc.has_crest) {
        desc.crest = crest.GetAttrAsString("sprite", "");
        desc.crest_is_emitter = desc.crest.empty();
        if (desc.crest_is_emitter)
            desc.crest = crest.GetAttrAsString("emitter", "");
        desc.crest_width = crest.GetAttrAsFloat("width", 0.0f);
        desc.crest_height = crest.GetAttrAsFloat("height", 0.0f);
        desc.crest_offset = Offset(crest);
        desc.crest_sizes.clear();
        const CXmlNodeList stages = crest.SelectNodes("Sizes/Stage");
        for (std::size_t i = 0; i < stages.GetLength(); ++i) {
            const CXmlNode stage = stages[i];
            desc.crest_sizes.emplace(stage.GetAttrAsInt("percent", 0),
                core::size2<float> {
                    stage.GetAttrAsFloat("width", 0.0f), stage.GetAttrAsFloat("height", 0.0f) });
        }
    }

    const CXmlNodeList colors = node.SelectNodes("Colors/Stage");
    for (std::size_t i = 0; i < colors.GetLength(); ++i) {
        const CXmlNode stage = colors[i];
        desc.colors.emplace(stage.GetAttrAsInt("percent", 0), Color(stage, "color"));
    }
    desc.has_colors = !desc.colors.empty();
}

bool ParseGuiCheckBoxDesc(const CXmlNode& node, GuiCheckBoxDesc& desc)
{
    const CXmlNode box_node = node.SelectFirstNode("Box");
    if (!box_node.IsValid())
        return ReportMissing(node, "box_node.IsValid()");
    desc.box_sprite = box_node.GetAttrAsString("sprite", "");
    desc.box_width = box_node.GetAttrAsFloat("width", 0.0f);
    desc.box_height = box_node.GetAttrAsFloat("height", 0.0f);
    desc.box_offset = Offset(box_node);

    const CXmlNode check_node = node.SelectFirstNode("Check");
    if (!check_node.IsValid())
        return ReportMissing(node, "check_node.IsValid()");
    desc.check_sprite = check_node.GetAttrAsString("sprite", "");
    desc.check_width = check_node.GetAttrAsFloat("width", 0.0f);
    desc.check_height = check_node.GetAttrAsFloat("height", 0.0f);
    desc.check_offset = Offset(check_node);

    const CXmlNode sound = node.SelectFirstNode("Sound");
    desc.hover_sound = sound.GetAttrAsString("hover", "");
    desc.pressed_sound = sound.GetAttrAsString("pressed", "");
    return true;
}

void ParseGuiIndicatorDesc(const CXmlNode& node, GuiIndicatorDesc& desc)
{
    const CXmlNodeList states = node.SelectNodes("State");
    desc.states.resize(states.GetLength());
    for (std::size_t i = 0; i < states.GetLength(); ++i) {
        const CXmlNode state = states[i];
        const int index = state.GetAttrAsInt("index", 0);
        if (index < 0 || index > max_indicator_state) {
            if (kernel::log.available())
                kernel::log->Error(
                    "Error: indicator kind '%s' in '%s': state index %d is out of 0..%d; skipped.",
                    node.GetAttrAsString("kind", "").c_str(), node.GetDocumentName().c_str(), index,
                    max_indicator_state);
            continue;
        }
        const auto at = static_cast<std::size_t>(index);
        if (at >= desc.states.size())
            desc.states.resize(at + 1);
        GuiIndicatorStateDesc& entry = desc.states[at];
        entry.defined = true;
        entry.offset = Offset(state);
        entry.visible_when_zero = state.GetAttrAsBool("visible_when_zero", true);

        const CXmlNode icon = state.SelectFirstNode("Icon");
        entry.has_icon = icon.IsValid();
        if (entry.has_icon) {
            entry.icon_sprite = icon.GetAttrAsString("sprite", "");
            entry.icon_offset = Offset(icon);
            entry.icon_width = icon.GetAttrAsFloat("width", 0.0f);
            entry.icon_height = icon.GetAttrAsFloat("height", 0.0f);
        }
        const CXmlNode text = state.SelectFirstNode("Text");
        entry.has_text = text.IsValid();
        if (entry.has_text) {
            ParseGuiLabelDesc(text, entry.text);
            entry.text_offset = Offset(text);
            entry.wind_speed = text.GetAttrAsFloat("wind_speed", 0.0f);
            entry.wind_time = text.GetAttrAsFloat("wind_time", 0.0f);
        }
        const CXmlNode bar = state.SelectFirstNode("ProgressBar");
        entry.has_progress_bar = bar.IsValid();
        if (entry.has_progress_bar) {
            entry.progress_bar_kind = bar.GetAttrAsString("kind", "");
            entry.progress_bar_offset = Offset(bar);
            entry.progress_bar_width = bar.GetAttrAsFloat("width", 0.0f);
            entry.progress_bar_height = bar.GetAttrAsFloat("height", 0.0f);
        }
    }
}

} // namespace quarn::parsers
