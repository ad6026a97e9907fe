#pragma once

// The panels' engine with the city's particle script loaded: the emitters of
// the buildings, their glow and the fireworks.
#include "panel_engine.h"
#include "quarn/core/random.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/particles.h"

namespace quarn::test {

class CityEngine : public PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        engine::particles::magic->UseScript("settings/particles_city.xml");
        core::random_seed(12345);
    }

    // Moves the application clock on and updates the widget by the same time.
    template <class Widget> void Step(Widget& widget, std::uint32_t ms)
    {
        _now += ms;
        app_time::set(_now);
        widget.Update(static_cast<float>(ms) / 1000.0f);
    }

    std::uint32_t _now = 0;
};

} // namespace quarn::test
