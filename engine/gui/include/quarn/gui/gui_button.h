#pragma once

#include "quarn/core/ustring.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_button_desc.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

class CGuiGlyph;
class CGuiPanel;
class CLabel;

// The general push button ("BUTTON"): the base button's behaviour with an
// optional panel background, glyph icon and two captions from a button kind,
// coloured per state, the glyph and first caption fading over a number of frames.
class CGuiButton : public AGuiBaseButton, public GuiControlCreator<CGuiButton> {
public:
    // The kind named by "kind" (with the node's own "mouse_transparency" for its
    // glyph), else the node read as a button kind; a Caption child overrides the
    // kind's caption.
    CGuiButton(const CXmlNode& node, IGuiEventReceiver* receiver);
    // A button made in code at (x, y); a non-empty caption replaces the caption's text.
    CGuiButton(const GuiButtonDesc* desc, float x, float y, const core::ustring& caption,
        IGuiEventReceiver* receiver);
    CGuiButton(const CGuiButton& other);
    ~CGuiButton() override;

    void Init(const GuiButtonDesc* desc, const CXmlNode* node);

    // The colour counter steps into a fade of steps frames from one colour to another.
    static std::uint32_t GetTransitColor(std::uint32_t from, std::uint32_t to, int counter, int steps);

    const std::shared_ptr<CGuiPanel>& GetPanel() const { return _panel; }
    const std::shared_ptr<CGuiGlyph>& GetGlyph() const { return _glyph; }
    const std::shared_ptr<CLabel>& GetCaption() const { return _caption; }
    const std::shared_ptr<CLabel>& GetCaption2() const { return _caption2; }
    std::uint32_t GetCaptionColor(ButtonState state) const { return _caption_colors[Index(state)]; }
    std::uint32_t GetGlyphColor(ButtonState state) const { return _glyph_colors[Index(state)]; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;

protected:
    void DoSetBtnState(ButtonState state) override;
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    static std::size_t Index(ButtonState state)
    {
        return state >= button_normal && state <= button_disabled ? static_cast<std::size_t>(state) : 0;
    }
    void SetGlyphSpriteColor(std::uint32_t color);

    std::shared_ptr<CGuiPanel> _panel;
    std::shared_ptr<CGuiGlyph> _glyph;
    std::uint32_t _glyph_colors[4] = {};
    std::shared_ptr<CLabel> _caption;
    std::uint32_t _caption_colors[4] = {};
    std::shared_ptr<CLabel> _caption2;
    std::uint32_t _caption2_colors[4] = {};
    std::int32_t _color_ani_steps = 20;
    std::int32_t _color_ani_counter = 0;
    std::uint32_t _glyph_color_from = 0;
    std::uint32_t _caption_color_from = 0;
};

} // namespace quarn
