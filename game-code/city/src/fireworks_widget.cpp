/*
 * Keeps a volley of fireworks in the air, each made of a rocket emitter that a CFireworkEffect
 * carries to its target and, if the kind names one, an explosion emitter that takes over there.
 * The constructors read the settings and narrow the list of kinds; Start then fills the sky and
 * DoUpdate advances the fireworks, drops the dead ones and tops up the volley. Finish stops the
 * topping up and lets the last ones play out, while InstantFinish clears them at once. The widget
 * closes itself when no firework is left.
 */
#include "velmora/city/fireworks_widget.h"

#include "quarn/core/frame_due.h"
#include "quarn/core/random.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/city/firework_effect.h"

#include <algorithm>
#include <new>

namespace {

constexpr float k_forward_step = 0.1f;

} // namespace

CFireworksWidget::CFirework::CFirework(std::shared_ptr<quarn::AEmitter> rocket_emitter,
    std::shared_ptr<quarn::AEmitter> explosion_emitter, float delay_seconds, float forward_time)
    : rocket(std::move(rocket_emitter))
    , explosion(std::move(explosion_emitter))
    , delay(static_cast<std::uint32_t>(delay_seconds * 1000.0f))
{
    // The delay counts from construction, in milliseconds: 1.5 seconds become 1500.
    timer.start();
    if (!explosion)
        return;
    // Runs the explosion ahead in whole steps so that it appears already developed. The time is
    // rounded up to a step: 0.25 takes three updates, 0.3 seconds in all.
    while (forward_time > 0.0f) {
        explosion->Update(k_forward_step);
        forward_time -= k_forward_step;
    }
}

bool CFireworksWidget::CFirework::HasStarted() const
{
    return timer.is_running() && timer.time() >= delay;
}

bool CFireworksWidget::CFirework::IsAlive() const
{
    return (rocket && rocket->IsAlive()) || (explosion && explosion->IsAlive());
}

void CFireworksWidget::CFirework::Update(float dt)
{
    if (!HasStarted()) {
        // The sky may stand still until it starts.
        quarn::frame_due::when(timer, delay);
        return;
    }
    // The rocket phase lasts while the rocket still has a playing effect, that is, while it flies.
    // Then the rocket is dropped and the explosion gets its first update in the same frame.
    // Without an explosion the rocket is kept, and its own particles decide when the firework
    // dies.
    if (rocket) {
        rocket->Update(dt);
        if (!explosion || rocket->GetPlayingEffects() > 0)
            return;
        rocket.reset();
    }
    if (explosion)
        explosion->Update(dt);
}

void CFireworksWidget::CFirework::Render() const
{
    if (!HasStarted())
        return;
    if (rocket)
        rocket->Render();
    else if (explosion)
        explosion->Render();
}

CFireworksWidget::CFireworksWidget(const quarn::CXmlNode& node, int order, quarn::KeyboardInputType keyboard,
    quarn::MouseInputType mouse, quarn::WidgetViewState view_state)
    : AWidget(keyboard, mouse, view_state)
{
    Load(node);
    SetOrder(order);
    SelectFireworksByAlias();
}

CFireworksWidget::CFireworksWidget(const quarn::CXmlNode& node, const std::vector<FireworkDesc>& kinds,
    int order, quarn::KeyboardInputType keyboard, quarn::MouseInputType mouse,
    quarn::WidgetViewState view_state)
    : AWidget(keyboard, mouse, view_state)
{
    Load(node);
    SetOrder(order);
    // Kinds listed in the widget's own node take precedence over the shared ones. The alias filter
    // runs after this choice, so it applies to either list.
    if (_descs.empty())
        _descs = kinds;
    SelectFireworksByAlias();
}

CFireworksWidget::~CFireworksWidget() = default;

void CFireworksWidget::Load(const quarn::CXmlNode& node)
{
    _dest_rect = node.GetAttrAsRectLtwhInt("dest_rect", {});
    _start_offset = node.GetAttrAsPointInt("start_offset", { 10, 10 });
    _fireworks_count = node.GetAttrAsInt("fireworks_count", 2);
    _max_delay = node.GetAttrAsFloat("max_delay", 0.0f);
    _start_delay = node.GetAttrAsFloat("start_delay", 0.0f);
    _alias = node.GetAttrAsString("firework", "");
    LoadFireworkDescs(node.SelectNodes("Firework"), _descs);
}

void CFireworksWidget::SelectFireworksByAlias()
{
    if (_alias.empty())
        return;
    // Flying effects point into _descs, so it may be filtered here, before the first launch, but
    // must not change while fireworks are alive.
    _descs.erase(std::remove_if(_descs.begin(), _descs.end(),
                     [this](const FireworkDesc& desc) { return desc.alias != _alias; }),
        _descs.end());
}

// Adds up to n fireworks: one whose rocket or effect can't be made is skipped and not replaced.
void CFireworksWidget::AddFireworks(unsigned long n)
{
    // Without kinds there is nothing to fly (the filter may have left none).
    if (_descs.empty() || !quarn::engine::particles_system.available())
        return;
    const int width = quarn::kernel::graphics.available() ? quarn::kernel::graphics->GetWorldWidth() : 0;
    const int height = quarn::kernel::graphics.available() ? quarn::kernel::graphics->GetWorldHeight() : 0;
    for (unsigned long i = 0; i < n; ++i) {
        const int k = quarn::core::random_int(0, static_cast<int>(_descs.size()) - 1);
        const float delay = quarn::core::random_float(0.0f, _max_delay);
        // The launch point may lie start_offset.x outside either side: with a width of 1024 and an
        // offset of 10, x runs from -10 to 1034.
        const int launch_x = quarn::core::random_int(-_start_offset.x, width + _start_offset.x);
        const int dest_x = quarn::core::random_int(_dest_rect.left, _dest_rect.right);
        const int dest_y = quarn::core::random_int(_dest_rect.top, _dest_rect.bottom);
        const FireworkDesc& desc = _descs[static_cast<std::size_t>(k)];
        if (desc.emitter.empty())
            return;
        const quarn::core::point2<float> destination { static_cast<float>(dest_x),
            static_cast<float>(dest_y) };
        quarn::core::point2<float> launch { static_cast<float>(launch_x),
            static_cast<float>(height + _start_offset.y) };
        // Matches the CFireworkEffect constructor, so the rocket emitter is created where the
        // effect will hold it.
        if (desc.flight_time == 0.0f)
            launch = destination;
        std::shared_ptr<quarn::AEmitter> rocket
            = quarn::engine::particles_system->CreateEmitter(desc.emitter, launch.x, launch.y, true);
        if (!rocket)
            continue;
        std::shared_ptr<quarn::AEmitter> explosion;
        if (!desc.expl_alias.empty())
            explosion = quarn::engine::particles_system->CreateEmitter(
                desc.expl_alias, destination.x, destination.y, true);
        // Without an explosion the effect detaches itself at the end of the flight, since the
        // rocket then stays on in the firework.
        std::shared_ptr<CFireworkEffect> effect(
            new (std::nothrow) CFireworkEffect(desc, launch, destination, desc.expl_alias.empty()));
        if (!effect)
            continue;
        rocket->AttachEffect(effect);
        _fireworks.emplace_back(
            std::move(rocket), std::move(explosion), delay + _start_delay, desc.expl_forward_time);
    }
}

void CFireworksWidget::Start(bool single)
{
    if (GetViewState() != quarn::view_open)
        Open();
    // Fireworks still present, even ones waiting for their delay, make this call add nothing and
    // leave _finishing as it was.
    if (!_fireworks.empty())
        return;
    const unsigned long count = static_cast<unsigned long>(std::max(_fireworks_count, 0));
    // A single start launches one volley, otherwise two: with a count of 2 that is 2 or 4
    // fireworks.
    AddFireworks(single ? count : 2 * count);
    _finishing = false;
}

void CFireworksWidget::Restart()
{
    // The list has to be emptied first, or Start would return without adding anything.
    InstantFinish();
    Start(false);
}

void CFireworksWidget::InstantFinish()
{
    _fireworks.clear();
    _finishing = false;
    Close();
}

void CFireworksWidget::Finish()
{
    if (!_fireworks.empty())
        _finishing = true;
}

void CFireworksWidget::KillNotStarted()
{
    _fireworks.erase(std::remove_if(_fireworks.begin(), _fireworks.end(),
                         [](const CFirework& firework) { return !firework.HasStarted(); }),
        _fireworks.end());
}

bool CFireworksWidget::DoUpdate(float dt)
{
    for (std::size_t i = 0; i < _fireworks.size();) {
        _fireworks[i].Update(dt);
        // The index stays put after an erase, because the next firework has moved into its place.
        if (_fireworks[i].IsAlive())
            ++i;
        else
            _fireworks.erase(_fireworks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::size_t live = _fireworks.size();
    const std::size_t volley = static_cast<std::size_t>(std::max(_fireworks_count, 0));
    // Refills to a full volley once fewer than a third are left: with a count of 9, two left bring
    // 7 more. The division drops the remainder, so counts below 3 give a threshold of 0 and are
    // never refilled. This runs before the empty check, so a refilled widget stays open.
    if (!_finishing && live < volley / 3)
        AddFireworks(volley - live);
    if (_fireworks.empty())
        Close();
    return true;
}

void CFireworksWidget::DoRender()
{
    for (const CFirework& firework : _fireworks)
        firework.Render();
}
