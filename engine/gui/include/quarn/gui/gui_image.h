#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/kernel/texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

class AEffect;
class CSprite;
struct SpriteDesc;

// One sprite of a sprite kind ("IMAGE"), with the kind's frame animation in the
// node's "mode", a transform effect played from the start, a grey look while
// disabled, and the pointer's presses, releases and clicks sent to its receiver.
// Game controls derive from it.
class CGuiImage : public CGuiControl, public GuiControlCreator<CGuiImage> {
public:
    CGuiImage(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiImage(const CGuiImage& other);
    ~CGuiImage() override;

    // Another picture; a disabled image shows it grey.
    void SetImage(const SpriteDesc& kind);
    void SetImage(const texture_handle& texture, const core::rect2<float>& rect);
    // Starts the frame animation when it is playable; Break stops it at its start frame.
    void Play();
    void Break();
    void SetAlpha(std::uint32_t alpha);
    void SetTransparency(float transparency);
    void AttachEffect(std::shared_ptr<AEffect> effect);
    // An attached effect playing, or the frame animation playing and not paused.
    bool IsAnyPlaying() const;
    // Null only for a node that names a video.
    const std::shared_ptr<CSprite>& GetSprite() const { return _sprite; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    // A node with a "video" makes no sprite: such an image draws nothing and is never hit.
    void Init(const CXmlNode& node);
    void MakeEnabled();
    void MakeDisabled();

    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    void DoEnable() override;
    void DoDisable() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoPressOtherButton() override;
    void DoReleaseOtherButton() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    // Runs the change on the enabled look, then greys it again when disabled.
    template <class Change> void ChangeLook(Change change);

    std::shared_ptr<CSprite> _sprite;
    texture_handle _texture;
    texture_handle _gray_texture;
    bool _paused_animation = false;
};

} // namespace quarn
