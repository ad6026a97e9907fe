#pragma once

#include "quarn/objects/effect.h"
#include "quarn/xml/xml_node.h"

#include <cstdint>
#include <memory>

// The squash and hop of a chip that has landed: it flattens, springs up while
// it rounds out again, and drops back, then detaches itself. Rows above the
// base row start one row delay later each.
class CBounceEffect : public quarn::AEffect {
public:
    struct Desc {
        float time = 0.5f; // seconds up, and again down
        float row_delay = 0.1f;
        float height = 10.0f; // pixels
        float flattening_time = 1.5f;
        float flattening_scale = -0.8f; // scale value at the flattest
    };

    static Desc _s_desc;

    // From the node's BounceEffect child; each default is the current value.
    static void LoadSettings(const quarn::CXmlNode& node);

    CBounceEffect(std::uint32_t cell, int base_row);

    std::shared_ptr<quarn::AEffect> Clone() const override;
    // The whole bounce, start delay included.
    float GetLength() const;

protected:
    void DoAttach() override;
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    explicit CBounceEffect(float start_delay);

    float _elapsed = 0.0f;
    float _start_delay = 0.0f;
};
