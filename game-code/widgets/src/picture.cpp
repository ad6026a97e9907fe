/*
 * A widget that builds a picture from XML as a stack of layers, each a container of sprites,
 * emitters and labels. Load makes the layers through LoadLayer, which gets its objects from
 * LoadItem and attaches their effects. Afterwards the widget passes moves, updates, drawing and
 * setters on to every layer. The getters read the first layer as a sample of them all.
 */
#include "velmora/widgets/picture.h"

#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/label.h"
#include "quarn/objects/magic_emitter.h"
#include "quarn/objects/scroll_effect.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/particles.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

#include <new>

namespace quarn {

namespace {

void AttachTransformations(AGfxObject& object, const CXmlNode& node)
{
    const CXmlNodeList transformations = node.SelectNodes("Transformation");
    for (std::size_t i = 0; i < transformations.GetLength(); ++i)
        object.AttachEffect(std::make_shared<CTransformEffect>(transformations[i]));
}

} // namespace

CPicture::CPicture(const CXmlNode& node, IEffectObserver* observer)
    : AWidget(node, keyboard_none, mouse_input_pointer, view_open)
{
    // Loading comes first because SetEffectObserver reaches only the layers and items that exist
    // when it is called. Layers loaded later need another call.
    Load(node);
    SetEffectObserver(observer);
}

CPicture::~CPicture() = default;

void CPicture::Load(const CXmlNode& node)
{
    // Loading again replaces the picture instead of adding to it. Layers keep their XML order,
    // which is also the drawing order.
    _layers.clear();
    const CXmlNodeList layers = node.SelectNodes("Layer");
    for (std::size_t i = 0; i < layers.GetLength(); ++i)
        if (std::shared_ptr<CGfxObjectContainer> layer = LoadLayer(layers[i]))
            _layers.push_back(std::move(layer));
}

// Returns null for an item with no alias or style, an unknown type, or a resource system that
// isn't available. LoadLayer skips such items, so one bad item doesn't cost the whole layer.
std::shared_ptr<AGfxObject> CPicture::LoadItem(const CXmlNode& item)
{
    std::string alias = item.GetAttrAsString("alias", "");
    if (alias.empty())
        alias = item.GetAttrAsString("style", "");
    if (alias.empty())
        return nullptr;
    const std::string type = item.GetAttrAsString("type", "");
    const core::vector2f offset = item.GetAttrAsVectorFloat("offset", {});
    if (type == "sprite") {
        if (!engine::rm::sprite_cache.available())
            return nullptr;
        auto sprite = std::make_shared<CSprite>(engine::rm::sprite_cache->Get(alias.c_str()), offset.x,
            offset.y, item.GetAttrAsFloat("width", 0.0f), item.GetAttrAsFloat("height", 0.0f),
            item.GetAttrAsFloat("angle", 0.0f));
        // A sprite may have no animation; one that has is started here so that it runs from the
        // beginning.
        if (AAnimation<CSprite>* animation = sprite->GetAnimation())
            animation->Start();
        return sprite;
    }
    if (type == "emitter") {
        if (!engine::particles_system.available())
            return nullptr;
        std::shared_ptr<AEmitter> emitter
            = engine::particles_system->CreateEmitter(alias, offset.x, offset.y, true);
        if (!emitter)
            return nullptr;
        bool loop = false;
        // Loop is called only if GetAttr succeeds and the emitter is a CMagicEmitter; otherwise
        // the emitter keeps its own looping.
        if (item.GetAttr("loop", loop, false))
            if (auto* magic = dynamic_cast<CMagicEmitter*>(emitter.get()))
                magic->Loop(loop);
        return emitter;
    }
    if (type == "label") {
        if (!engine::rm::locale_cache.available())
            return nullptr;
        // For a label the alias names the text style, while the text comes from the "string"
        // attribute.
        return std::make_shared<CLabel>(item.GetAttrAsString("string", ""),
            engine::rm::locale_cache->GetStyle(alias), offset.x, offset.y, 0.0f, 0.0f, 0.0f);
    }
    return nullptr;
}

std::shared_ptr<CGfxObjectContainer> CPicture::LoadLayer(const CXmlNode& node)
{
    // The nothrow form gives null when memory for the container runs out, which the check below
    // turns into a skipped layer.
    std::shared_ptr<CGfxObjectContainer> layer(new (std::nothrow) CGfxObjectContainer());
    if (!layer)
        return nullptr;
    AttachTransformations(*layer, node);
    const CXmlNode scrolling = node.SelectFirstNode("Scrolling");
    // The layer's scrolling is only a template. It isn't attached to the layer itself; each object
    // gets its own clone below, so no two objects share one effect instance.
    const std::shared_ptr<CScrollEffect> layer_scroll
        = scrolling.IsValid() ? std::make_shared<CScrollEffect>(scrolling) : nullptr;

    const CXmlNodeList items = node.SelectNodes("Item");
    for (std::size_t i = 0; i < items.GetLength(); ++i) {
        const CXmlNode item = items[i];
        const std::shared_ptr<AGfxObject> object = LoadItem(item);
        if (!object)
            continue;
        const core::size2<float> scale = item.GetAttrAsScaleFloat("scale", { 0.0f, 0.0f });
        // Zero on both axes is also the default for a missing attribute, so the object then keeps
        // its own size.
        if (scale.width != 0.0f || scale.height != 0.0f)
            object->ScaleTo(scale.width, scale.height);
        AttachTransformations(*object, item);
        const CXmlNode own_scroll = item.SelectFirstNode("Scrolling");
        // An item's own scrolling doesn't replace the layer's: with both present, the object gets
        // two scroll effects, its own attached first.
        if (own_scroll.IsValid()) {
            auto effect = std::make_shared<CScrollEffect>(own_scroll);
            object->AttachEffect(effect);
            // Scroll effects are started explicitly, unlike the transformations, which are only
            // attached.
            effect->Play();
        }
        if (layer_scroll) {
            const std::shared_ptr<AEffect> copy = layer_scroll->Clone();
            object->AttachEffect(copy);
            copy->Play();
        }
        layer->AddObject(object);
    }
    layer->SetGrouped(true);
    return layer;
}

void CPicture::SetEffectObserver(IEffectObserver* observer)
{
    // The observer is set on each layer and on each object inside it, since both can carry effects
    // of their own: transformations on the layer, scrolling on the items.
    for (const auto& layer : _layers) {
        layer->SetEffectObserver(observer);
        for (const auto& item : layer->GetObjects())
            item->SetEffectObserver(observer);
    }
}

void CPicture::SetTargetAllowed(bool allowed)
{
    for (const auto& layer : _layers)
        layer->SetTargetAllowed(allowed);
}

// Applies one two-float setter, passed as a member pointer, to every layer. The parentheses are
// needed because a call binds tighter than the member pointer operator.
void CPicture::Execute(TwoFloatMember member, float first, float second)
{
    for (const auto& layer : _layers)
        ((*layer).*member)(first, second);
}

void CPicture::Execute(OneFloatMember member, float value)
{
    for (const auto& layer : _layers)
        ((*layer).*member)(value);
}

void CPicture::SetHotSpot(float x, float y)
{
    for (const auto& layer : _layers)
        layer->SetHotSpot(x, y);
}

core::point2<float> CPicture::GetHotSpot() const
{
    // Setters send the same value to every layer, so the first can answer for the picture. An
    // empty picture reports the origin.
    return _layers.empty() ? core::point2<float> {} : _layers.front()->GetHotSpot();
}

core::point2<float> CPicture::GetScale() const
{
    // With no layers the scale reads as zero, not as one.
    if (_layers.empty())
        return {};
    return { _layers.front()->GetScaleX(), _layers.front()->GetScaleY() };
}

float CPicture::GetTransparency() const
{
    return _layers.empty() ? 0.0f : _layers.front()->GetTransparency();
}

bool CPicture::DoMove(float& x, float& y)
{
    // Every layer goes to the same point, so items differ in place only by their offsets within a
    // layer. The coordinates are passed on unchanged.
    for (const auto& layer : _layers)
        layer->MoveTo(x, y);
    return true;
}

bool CPicture::DoUpdate(float dt)
{
    for (const auto& layer : _layers)
        layer->Update(dt);
    return true;
}

void CPicture::DoRender()
{
    // Layers are drawn first to last, so later ones in the XML cover earlier ones.
    for (const auto& layer : _layers)
        layer->Render();
}

void CPicture::DoPrecacheResources()
{
    for (const auto& layer : _layers)
        layer->PrecacheResources();
}

void CPicture::DoDiscardResources()
{
    for (const auto& layer : _layers)
        layer->DiscardResources();
}

} // namespace quarn
