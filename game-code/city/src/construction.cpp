/*
 * Shows one building of the city as a stack of layers, each tied to an upgrade level and to a type
 * that decides when it is seen. Loading fills the layers and keeps extra references to the
 * highlight sprites and the acquire emitters, which are needed apart from their containers.
 * UpgradeTo shows the layers of the new level, and a first build also starts two timers, which
 * DoUpdate later turns into fireworks and emitters. Until that show is over, a press is only
 * remembered, and DoUpdate answers it afterwards. Drawing is shared between buildings: a layer can
 * be handed to another building, which draws it after its own.
 */
#include "velmora/city/construction.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/animation.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/city/construction_event.h"
#include "velmora/city/constructions.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/widgets/effects/mouse_in_out_effect.h"

#include <new>

namespace {

// A highlight sprite hits where its texture's alpha is above this.
constexpr std::uint32_t k_hit_threshold = 2;

// A missing or unknown type counts as a normal layer.
CConstruction::LayerType ParseLayerType(const std::string& text)
{
    if (text == "highlight")
        return CConstruction::LT_HIGHLIGHT;
    if (text == "temp")
        return CConstruction::LT_TEMP;
    if (text == "acquire")
        return CConstruction::LT_ACQUIRE;
    return CConstruction::LT_NORMAL;
}

std::uint32_t Milliseconds(float seconds)
{
    // The fraction of a millisecond is cut off: 1.5 seconds give 1500, and 0 makes the event due
    // at the first update.
    return static_cast<std::uint32_t>(seconds * 1000.0f);
}

bool HasPlayingEffect(const quarn::CGfxObjectContainer& container)
{
    return container.GetPlayingEffects() > 0;
}

void PlayEffectsIfAny(quarn::CGfxObjectContainer& container)
{
    if (container.GetAttachedEffects() > 0)
        container.Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
}

} // namespace

// The container is made together with the description, so the code using a layer does not test it
// for null.
CConstruction::LayerDesc::LayerDesc()
    : container(std::make_shared<quarn::CGfxObjectContainer>())
{
}

// The widget starts closed, and the first successful UpgradeTo opens it. The show's settings are
// copied, so what Load overrides for this building does not reach the others.
CConstruction::CConstruction(const quarn::CXmlNode& node, IConstructionEvent* event,
    const std::shared_ptr<quarn::AEffect>& layer_appear_effect, const HighlightAppearDesc& highlight_appear,
    const std::vector<FireworkDesc>& firework_descs)
    : AWidget(node, quarn::keyboard_none, quarn::mouse_input_pointer, quarn::view_closed)
    , _highlight_appear(highlight_appear)
    , _event(event)
{
    Load(node, layer_appear_effect, highlight_appear.effect);
    LoadFireworks(node.SelectNodes("Fireworks"), firework_descs);
}

CConstruction::~CConstruction() = default;

void CConstruction::Load(const quarn::CXmlNode& node,
    const std::shared_ptr<quarn::AEffect>& layer_appear_effect,
    const std::shared_ptr<quarn::AEffect>& highlight_appear_effect)
{
    // An attribute that is absent here falls back to the shared value already copied, so a
    // building may override a single setting and keep the rest.
    const quarn::CXmlNode own = node.SelectFirstNode("HighlightLayerAppear");
    if (own.IsValid()) {
        _highlight_appear.build_sound
            = own.GetAttrAsString("build_sound", _highlight_appear.build_sound.c_str());
        _highlight_appear.emitter_start_time
            = own.GetAttrAsFloat("emitter_start_time", _highlight_appear.emitter_start_time);
        _highlight_appear.emitter_sound
            = own.GetAttrAsString("emitter_sound", _highlight_appear.emitter_sound.c_str());
        _highlight_appear.salut_start_time
            = own.GetAttrAsFloat("salut_start_time", _highlight_appear.salut_start_time);
    }
    // With no levels the layers are not read either, and UpgradeTo refuses each request;
    // CConstructions drops such a building.
    const quarn::CXmlNode upgrades = node.SelectFirstNode("Upgrades");
    if (!upgrades.IsValid())
        return;
    const quarn::CXmlNodeList levels = upgrades.SelectNodes("Upgrade");
    for (std::size_t i = 0; i < levels.GetLength(); ++i) {
        UpgradeDesc desc;
        // Spaces and commas both separate the names. These user events are made available when the
        // building is first built at this level.
        quarn::parsers::tokenize(
            desc.enable_user_events, levels[i].GetAttrAsString("enable_user_events", ""), " ,");
        // A level without an id becomes level 0, and a repeated id replaces the earlier
        // description.
        _upgrades[static_cast<std::uint32_t>(levels[i].GetAttrAsInt("id", 0))] = std::move(desc);
    }
    const quarn::CXmlNodeList layers = node.SelectNodes("Layer");
    _layers.reserve(layers.GetLength());
    for (std::size_t i = 0; i < layers.GetLength(); ++i) {
        const quarn::CXmlNode layer_node = layers[i];
        LayerDesc layer;
        layer.type = ParseLayerType(layer_node.GetAttrAsString("type", ""));
        layer.show_after = layer_node.GetAttrAsString("show_after", "");
        // A missing attribute gives -1, which wraps to 4294967295 in 32 bits, so the layer is not
        // mistaken for one of level 0.
        layer.upgrade = static_cast<std::uint32_t>(layer_node.GetAttrAsInt("upgrade", -1));
        const quarn::CXmlNodeList items = layer_node.SelectNodes("Item");
        for (std::size_t j = 0; j < items.GetLength(); ++j)
            LoadItem(items[j], layer);
        quarn::CGfxObjectContainer& container = *layer.container;
        // Items are placed by their offsets and the whole container is then moved to the
        // building's corner. It stays hidden until UpgradeTo picks the layers to show.
        container.MoveTo(GetLeft(), GetTop());
        container.SetVisible(false);
        container.SetEffectObserver(this);
        // Normal and highlight layers get an appear effect, while temp and acquire layers get
        // none. The effect is cloned because the original is shared by many layers, and each has
        // to play on its own.
        const std::shared_ptr<quarn::AEffect>& appear = layer.type == LT_NORMAL
            ? layer_appear_effect
            : (layer.type == LT_HIGHLIGHT ? highlight_appear_effect : nullptr);
        if (appear)
            container.AttachEffect(appear->Clone());
        _layers.push_back(std::move(layer));
    }
    // DoMove works with differences, so it needs the position the containers were just given.
    _last_pos = { GetLeft(), GetTop() };
}

void CConstruction::LoadItem(const quarn::CXmlNode& item, LayerDesc& layer)
{
    const std::string type = item.GetAttrAsString("type", "");
    const quarn::core::vector2f offset = item.GetAttrAsVectorFloat("offset", {});
    std::shared_ptr<quarn::AGfxObject> object;
    if (type == "sprite") {
        const std::string alias = item.GetAttrAsString("alias", "");
        // An item that cannot be made, for want of an alias or of the sprite cache, is left out
        // and the rest of the layer still loads.
        if (alias.empty() || !quarn::engine::rm::sprite_cache.available())
            return;
        auto sprite = std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias.c_str()),
            offset.x, offset.y, item.GetAttrAsFloat("width", 0.0f), item.GetAttrAsFloat("height", 0.0f),
            item.GetAttrAsFloat("angle", 0.0f));
        if (quarn::AAnimation<quarn::CSprite>* animation = sprite->GetAnimation())
            animation->Start();
        // DoContains tests the mouse against these sprites, so they are kept here with their level
        // as well as in the container.
        if (layer.type == LT_HIGHLIGHT)
            _highlight_sprites.emplace_back(layer.upgrade, sprite);
        object = std::move(sprite);
    } else if (type == "emitter") {
        const std::string alias = item.GetAttrAsString("alias", "");
        if (alias.empty() || !quarn::engine::particles_system.available())
            return;
        std::shared_ptr<quarn::AEmitter> emitter
            = quarn::engine::particles_system->CreateEmitter(alias, offset.x, offset.y, true);
        if (!emitter)
            return;
        // These emitters are remembered with their level because their own timer, not the layer's
        // visibility, decides when they appear.
        if (layer.type == LT_ACQUIRE) {
            emitter->SetVisible(false);
            emitter->TransparentTo(1.0f);
            _acquire_emitters.emplace_back(layer.upgrade, emitter);
        }
        object = std::move(emitter);
    } else if (type == "label") {
        const std::string text = item.GetAttrAsString("string", "");
        if (text.empty() || !quarn::engine::rm::locale_cache.available())
            return;
        object = std::make_shared<quarn::CLabel>(text,
            quarn::engine::rm::locale_cache->GetStyle(item.GetAttrAsString("style", "")), offset.x, offset.y,
            0.0f, 0.0f, 0.0f);
    }
    if (!object)
        return;
    // Acquire emitters stay hidden until they are due.
    if (layer.type != LT_ACQUIRE || type != "emitter")
        object->SetVisible(true);
    layer.container->AddObject(std::move(object));
}

void CConstruction::LoadFireworks(const quarn::CXmlNodeList& nodes, const std::vector<FireworkDesc>& kinds)
{
    _fireworks_widgets.clear();
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        const quarn::CXmlNode node = nodes[i];
        auto widget = std::make_shared<CFireworksWidget>(
            node, kinds, 0, quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed);
        // Without a size the widget keeps the destination it read itself. Otherwise the rectangle
        // is placed relative to the building: with left 100, offset 20 and width 300 it runs from
        // 120 to 420.
        if (!node.GetAttrAsString("size", "").empty()) {
            const quarn::core::size2<int> size = node.GetAttrAsSizeInt("size", {});
            const quarn::core::vector2f offset = node.GetAttrAsVectorFloat("offset", {});
            quarn::core::rect2<int> rect;
            rect.left = static_cast<int>(GetLeft() + offset.x);
            rect.top = static_cast<int>(GetTop() + offset.y);
            rect.right = rect.left + size.width;
            rect.bottom = rect.top + size.height;
            widget->SetDestRect(rect);
        }
        _fireworks_widgets.push_back(std::move(widget));
    }
}

void CConstruction::GetRenderAfterLayers(
    const std::string& id, std::vector<std::shared_ptr<quarn::CGfxObjectContainer>>& out) const
{
    // The containers are shared, not copied: this building goes on updating and moving them, while
    // the one named by show_after draws them.
    for (const LayerDesc& layer : _layers)
        if (layer.show_after == id)
            out.push_back(layer.container);
}

void CConstruction::SetRenderAfter(std::vector<std::shared_ptr<quarn::CGfxObjectContainer>> layers)
{
    _render_after = std::move(layers);
}

void CConstruction::AttachFireworksWidgets(quarn::AWidgetContainer& container)
{
    for (const auto& widget : _fireworks_widgets)
        container.AttachWidget(widget);
}

bool CConstruction::IsAtLevel(std::uint32_t upgrade) const
{
    return upgrade == k_every_level || upgrade == static_cast<std::uint32_t>(_level);
}

bool CConstruction::UpgradeTo(unsigned long level, UpgradeType type)
{
    // An unknown level changes nothing. The check also ensures that the lookup with [] further
    // down finds an existing entry instead of adding an empty one.
    if (_upgrades.find(static_cast<std::uint32_t>(level)) == _upgrades.end())
        return false;
    if (_level == k_not_built && level != k_not_built) {
        Open();
        _level = level;
        // The user events, the sound and the two timers belong to a first build only; a restored
        // building just opens at its level.
        if (type == UT_BUILD) {
            if (data::user_events.avail())
                for (const std::string& name :
                    _upgrades[static_cast<std::uint32_t>(level)].enable_user_events)
                    data::user_events->MakeAvailable(name, true);
            _emitter_delay = Milliseconds(_highlight_appear.emitter_start_time);
            _emitter_timer.start();
            _salut_delay = Milliseconds(_highlight_appear.salut_start_time);
            _salut_timer.start();
            if (quarn::engine::media.available())
                quarn::engine::media->PlaySingle(_highlight_appear.build_sound);
        }
    } else {
        // A standing building is not built a second time, so UT_BUILD becomes UT_RESTORE here and
        // only UT_ANIMATE still plays effects.
        _level = level;
        if (type != UT_ANIMATE)
            type = UT_RESTORE;
    }
    // Going from level 0 to 1 with UT_ANIMATE, for example, hides the layers of level 0, plays and
    // shows the normal layers of level 1, and keeps those of every level visible without replaying
    // them.
    for (LayerDesc& layer : _layers) {
        quarn::CGfxObjectContainer& container = *layer.container;
        if (!IsAtLevel(layer.upgrade)) {
            container.SetVisible(false);
        } else if (layer.type == LT_HIGHLIGHT || layer.type == LT_ACQUIRE
            || (layer.type == LT_TEMP && type == UT_RESTORE)) {
            // A temp layer gets into this branch only on a restore, so it is always hidden here;
            // highlight and acquire layers are shown when building or animating.
            if (type == UT_RESTORE) {
                container.SetVisible(false);
            } else {
                container.SetVisible(true);
                if (level == 0 || type == UT_ANIMATE)
                    PlayEffectsIfAny(container);
            }
        } else {
            // A first build at level 0 plays each normal or temp layer that matches, those of
            // every level included. An animated upgrade plays just the layers that arrive with the
            // new level.
            if ((type != UT_RESTORE && level == 0) || (type == UT_ANIMATE && layer.upgrade == level))
                PlayEffectsIfAny(container);
            container.SetVisible(true);
        }
    }
    // The container of an acquire layer may be visible by now, so its emitters are hidden one by
    // one until the emitter timer runs out.
    for (const auto& acquire : _acquire_emitters)
        acquire.second->SetVisible(false);
    return true;
}

bool CConstruction::IsUpgrading() const
{
    // Highlight layers are passed over because fading them under the mouse also plays effects, and
    // that must not count as a show.
    for (const LayerDesc& layer : _layers)
        if (layer.type != LT_HIGHLIGHT && HasPlayingEffect(*layer.container)
            && layer.container->IsEffectPlaying(0))
            return true;
    // A running timer means that fireworks or emitters are still to come, so the show is not over
    // even if nothing moves yet.
    if (_salut_timer.is_running())
        return true;
    for (const auto& widget : _fireworks_widgets)
        if (!widget->GetFireworks().empty())
            return true;
    if (_emitter_timer.is_running())
        return true;
    // A hidden emitter is not part of a show: they are made running, and a
    // restored or finished building hides them.
    for (const auto& acquire : _acquire_emitters)
        if (acquire.second->IsVisible() && acquire.second->IsAlive())
            return true;
    return false;
}

void CConstruction::FinishUpgrading()
{
    // Effects are sent to their end rather than dropped, and then just the normal layers, which
    // make up the standing building, are left as they are.
    for (LayerDesc& layer : _layers) {
        if (HasPlayingEffect(*layer.container))
            layer.container->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Toend);
        if (layer.type != LT_NORMAL)
            layer.container->SetVisible(false);
    }
    for (const auto& widget : _fireworks_widgets)
        widget->InstantFinish();
    for (const auto& acquire : _acquire_emitters)
        acquire.second->SetVisible(false);
    // The show ends here: timers left running would start the fireworks and
    // emitters later, perhaps in another scene.
    _salut_timer.stop();
    _emitter_timer.stop();
}

// Fades the highlight layers of the current level in or out. The given start applies when no fade
// is under way; otherwise the running one is detached and the new one takes over its transparency.
// A fade out asked to start at 0.0 while the layer is at 0.4 starts at 0.4, which avoids a visible
// jump.
void CConstruction::FadeHighlight(float start, bool in, float duration)
{
    for (LayerDesc& layer : _layers) {
        if (layer.type != LT_HIGHLIGHT || !IsAtLevel(layer.upgrade))
            continue;
        quarn::CGfxObjectContainer& container = *layer.container;
        // A restored building has its highlight layers hidden, so a fade in must first make them
        // visible.
        if (in)
            container.SetVisible(true);
        float from = start;
        if (_highlight_slot != -1 && container.IsEffectPlaying(static_cast<std::uint32_t>(_highlight_slot))) {
            container.DetachEffect(static_cast<std::uint32_t>(_highlight_slot));
            from = container.GetTransparency();
        }
        _highlight_slot = container.AttachEffect(std::make_shared<CMouseInOutEffect>(from, in, duration));
    }
}

void CConstruction::ShowHighlight()
{
    // Without this check, repeated calls would start the fade again.
    if (_highlight_shown)
        return;
    _highlight_shown = true;
    FadeHighlight(1.0f, true, CConstructions::g_enter_mouse_time);
}

void CConstruction::HideHighlight()
{
    // The remembered press is dropped even when no highlight is shown, so that a press made during
    // a show is not answered after the hint has been called off.
    _hint_pending = false;
    if (!_highlight_shown)
        return;
    const auto* owner = dynamic_cast<const CConstructions*>(GetContainer());
    // While the second mouse button is held, the hinted building keeps its highlight; the flag
    // stays set too, so a later call can still fade it out.
    if (owner && owner->GetHinted() == this && quarn::kernel::mouse.available()
        && quarn::kernel::mouse->IsHeld(quarn::btn::second))
        return;
    FadeHighlight(0.0f, false, CConstructions::g_leave_mouse_time);
    _highlight_shown = false;
}

void CConstruction::DoPressMainButton()
{
    // The hint must not cover a running show, so the press is kept for DoUpdate.
    if (IsUpgrading()) {
        _hint_pending = true;
        return;
    }
    if (!_event)
        return;
    // The highlight comes before the event because the receiver may turn it off again, as the city
    // does when hints are not allowed.
    ShowHighlight();
    _event->OnShowHint(this);
}

void CConstruction::DoReleaseMainButton()
{
    if (_event)
        _event->OnReleaseMainButton(this);
}

bool CConstruction::DoUpdate(float dt)
{
    if (_level == k_not_built)
        return true;
    // Layers of other levels are not updated. A temp layer hides itself once its effects and its
    // objects have stopped playing.
    for (LayerDesc& layer : _layers) {
        if (!IsAtLevel(layer.upgrade))
            continue;
        quarn::CGfxObjectContainer& container = *layer.container;
        container.Update(dt);
        if (layer.type == LT_TEMP && container.IsVisible() && !HasPlayingEffect(container)
            && !container.DoIsAnyPlaying())
            container.SetVisible(false);
    }
    quarn::frame_due::when(_salut_timer, _salut_delay);
    if (_salut_timer.is_running() && _salut_timer.time() >= _salut_delay) {
        // The salute is started and told to finish at once, so no further launches follow and each
        // widget closes when its last firework has died.
        for (const auto& widget : _fireworks_widgets) {
            widget->Restart();
            widget->Finish();
        }
        // Stopping the timer keeps the salute from starting again on the next update, and lets
        // IsUpgrading become false once the fireworks are gone.
        _salut_timer.stop();
    }
    quarn::frame_due::when(_emitter_timer, _emitter_delay);
    if (_emitter_timer.is_running() && _emitter_timer.time() >= _emitter_delay) {
        if (quarn::engine::media.available())
            quarn::engine::media->PlaySingle(_highlight_appear.emitter_sound);
        for (const auto& acquire : _acquire_emitters) {
            // Emitters of other levels stay hidden, although the timer is common to the whole
            // building.
            if (!IsAtLevel(acquire.first))
                continue;
            acquire.second->SetVisible(true);
            acquire.second->Revive(true);
        }
        _emitter_timer.stop();
    }
    // Answers a press made during the show, provided the mouse is still over the building. It
    // stands after the timers, so IsUpgrading already sees what they started in this update.
    if (!_highlight_shown && IsMouseOver() && !IsUpgrading() && _hint_pending) {
        ShowHighlight();
        if (_event)
            _event->OnShowHint(this);
        _hint_pending = false;
    }
    return true;
}

void CConstruction::Render()
{
    AWidget::Render();
    // These layers belong to other buildings or to this one by its own id, and the loop does not
    // look at this building's level.
    for (const auto& container : _render_after)
        container->Render();
}

void CConstruction::DoRender()
{
    if (_level == k_not_built)
        return;
    // Layers with a show_after are drawn by the building they name; drawing them here as well
    // would show them twice.
    for (const LayerDesc& layer : _layers)
        if (layer.show_after.empty())
            layer.container->Render();
}

bool CConstruction::DoContains(float x, float y) const
{
    if (_level == k_not_built)
        return false;
    // Only the highlight sprites of the current level react to the mouse, so a level without one
    // cannot be pointed at.
    for (const auto& highlight : _highlight_sprites)
        if (IsAtLevel(highlight.first) && highlight.second->Contains(x, y, k_hit_threshold))
            return true;
    return false;
}

bool CConstruction::DoMove(float& x, float& y)
{
    // Containers move by the difference: from 100 to 130 they shift by 30. The stored position is
    // updated after the loop, or the difference would be zero.
    for (LayerDesc& layer : _layers)
        layer.container->MoveBy(x - _last_pos.x, y - _last_pos.y);
    _last_pos = { x, y };
    return true;
}

void CConstruction::DoPrecacheResources()
{
    for (const auto& highlight : _highlight_sprites)
        highlight.second->PrecacheResources();
    for (const LayerDesc& layer : _layers)
        layer.container->PrecacheResources();
}
