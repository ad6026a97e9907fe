#pragma once

#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/resources/gui_glyph_desc.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

class CSprite;

// The simplest button ("GLYPH"): one sprite per state from a glyph kind, and a
// focus sprite drawn over it while it has the keyboard focus. Also the icon of a
// button and the arrows and thumb of a track bar.
class CGuiGlyph : public AGuiBaseButton, public GuiControlCreator<CGuiGlyph> {
public:
    // The kind named by "kind" (with the node's own "mouse_transparency"), else
    // the node read as a glyph kind.
    CGuiGlyph(const CXmlNode& node, IGuiEventReceiver* receiver);
    // A glyph made in code at (x, y); a size of 0 by 0 takes the kind's.
    CGuiGlyph(
        const GuiGlyphDesc* desc, float x, float y, IGuiEventReceiver* receiver, float width, float height);
    // Every sprite deep-copied: shared hover or pressed sprites become separate.
    CGuiGlyph(const CGuiGlyph& other);
    ~CGuiGlyph() override;

    void Init(const GuiGlyphDesc* desc);
    std::shared_ptr<CGuiGlyph> Clone() const;

    // The packed colour of that state's sprite (a missing disabled sprite answers
    // the normal one's); all bits set without a sprite or for another state.
    std::uint32_t GetColor(ButtonState state) const;
    // The current sprite's colour; opaque white without one.
    std::uint32_t GetColor() const;
    // The sprite shown now; null without a kind.
    const std::shared_ptr<CSprite>& GetSprite() const { return _sprite; }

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
    std::shared_ptr<CSprite> MakeSprite(const std::string& alias) const;

    std::shared_ptr<CSprite> _sprite;
    std::shared_ptr<CSprite> _normal_sprite;
    std::shared_ptr<CSprite> _hover_sprite;
    std::shared_ptr<CSprite> _pressed_sprite;
    std::shared_ptr<CSprite> _disabled_sprite;
    std::shared_ptr<CSprite> _focus_sprite;
};

} // namespace quarn
