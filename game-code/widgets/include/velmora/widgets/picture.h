#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/noncopyable.h"
#include "quarn/core/param.h"
#include "quarn/gui/widget.h"

#include <memory>
#include <vector>

namespace quarn {

class AGfxObject;
class CGfxObjectContainer;
class CXmlNode;
class IEffectObserver;

// A picture composed from XML: layers drawn in order, each a graphics-object
// container of sprites, particle emitters and labels, each layer and each item
// optionally moved by transform effects and scrolling. The city, the game scene's
// background and the intro are built of them; it takes no input of its own.
class CPicture : public AWidget, public core::noncopyable {
public:
    using TwoFloatMember = void (AGfxObject::*)(float, float);
    using OneFloatMember = void (AGfxObject::*)(float);

    // The widget from the node, its layers, then the observer of their effects.
    CPicture(const CXmlNode& node, IEffectObserver* observer);
    ~CPicture() override;

    // Replaces every layer by those of the node's "Layer" children.
    void Load(const CXmlNode& node);
    // One layer; empty when its container cannot be made.
    std::shared_ptr<CGfxObjectContainer> LoadLayer(const CXmlNode& node);

    void SetEffectObserver(IEffectObserver* observer);
    void SetTargetAllowed(bool allowed);
    // Calls the member on every layer, so all of them move, scale or fade at once.
    void Execute(TwoFloatMember member, float first, float second);
    void Execute(OneFloatMember member, float value);
    void SetHotSpot(float x, float y);
    // Those of the first layer; 0 without layers.
    core::point2<float> GetHotSpot() const;
    core::point2<float> GetScale() const;
    float GetTransparency() const;

    const std::vector<std::shared_ptr<CGfxObjectContainer>>& GetLayers() const { return _layers; }

    // Effects' events of the picture's own; nothing here.
    virtual void OnEffectEvent(int, const core::param&, const core::param&) { }

protected:
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;

private:
    // The item's graphics object; null for an item that is left out.
    static std::shared_ptr<AGfxObject> LoadItem(const CXmlNode& item);

    std::vector<std::shared_ptr<CGfxObjectContainer>> _layers;
};

} // namespace quarn
