#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/widget.h"
#include "velmora/city/firework_desc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AEmitter;
class CXmlNode;
} // namespace quarn

// A salute: rockets rise from below the screen to random points of a
// destination rectangle and burst there. Running, it keeps a volley in the air
// until it is asked to finish; then it closes when the last firework has died.
class CFireworksWidget : public quarn::AWidget {
public:
    // One launched firework; it waits its delay before it flies.
    struct CFirework {
        CFirework(std::shared_ptr<quarn::AEmitter> rocket, std::shared_ptr<quarn::AEmitter> explosion,
            float delay, float forward_time);

        bool HasStarted() const;
        bool IsAlive() const;
        void Update(float dt);
        void Render() const;

        std::shared_ptr<quarn::AEmitter> rocket;
        std::shared_ptr<quarn::AEmitter> explosion;
        quarn::core::elapse_timer<quarn::app_time> timer;
        std::uint32_t delay = 0; // milliseconds
    };

    CFireworksWidget(const quarn::CXmlNode& node, int order, quarn::KeyboardInputType keyboard,
        quarn::MouseInputType mouse, quarn::WidgetViewState view_state);
    // The kinds are used when the element gives none of its own.
    CFireworksWidget(const quarn::CXmlNode& node, const std::vector<FireworkDesc>& kinds, int order,
        quarn::KeyboardInputType keyboard, quarn::MouseInputType mouse, quarn::WidgetViewState view_state);
    ~CFireworksWidget() override;

    void Load(const quarn::CXmlNode& node);
    // Keeps only the kinds named by the "firework" filter.
    void SelectFireworksByAlias();
    void SetDestRect(const quarn::core::rect2<int>& rect) { _dest_rect = rect; }
    // Launches up to n fireworks.
    void AddFireworks(unsigned long n);
    // Opens the widget; with nothing in the air, launches a volley (single) or two.
    void Start(bool single);
    void Restart();
    void InstantFinish();
    // No more launches; the widget closes when the last firework has died.
    void Finish();
    void KillNotStarted();

    const std::vector<FireworkDesc>& GetDescs() const { return _descs; }
    const std::vector<CFirework>& GetFireworks() const { return _fireworks; }
    const quarn::core::rect2<int>& GetDestRect() const { return _dest_rect; }
    bool IsFinishing() const { return _finishing; }
    int GetFireworksCount() const { return _fireworks_count; }

protected:
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::vector<FireworkDesc> _descs;
    std::string _alias;
    quarn::core::rect2<int> _dest_rect;
    float _max_delay = 0.0f;
    float _start_delay = 0.0f;
    int _fireworks_count = 0;
    quarn::core::point2<int> _start_offset;
    std::vector<CFirework> _fireworks;
    bool _finishing = true;
};
