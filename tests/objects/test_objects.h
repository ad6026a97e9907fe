#pragma once

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/effect_target_summator.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/objects/post_effecter.h"

#include <functional>
#include <memory>
#include <vector>

// Small graphics objects and effects for the object tests.
namespace quarn::test {

// A graphics object that counts its hooks.
class CountingObject : public AGfxObject {
public:
    struct Counts {
        int visible = 0, move = 0, offset = 0, transparent = 0, scale = 0, rotate = 0;
        int reset_all = 0, update = 0, update_after = 0, render = 0;
    };

    explicit CountingObject(float x = 0.0f, float y = 0.0f)
        : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, 0.0f, nullptr)
    {
    }

    bool DoIsAnyPlaying() const override { return own_animation; }

    Counts counts;
    bool own_animation = false;
    std::function<void()> on_update; // run inside DoUpdate

protected:
    void DoVisible() override { ++counts.visible; }
    void DoMove() override { ++counts.move; }
    void DoOffset() override { ++counts.offset; }
    void DoTransparent() override { ++counts.transparent; }
    void DoScale() override { ++counts.scale; }
    void DoRotate() override { ++counts.rotate; }
    void DoResetAll() override { ++counts.reset_all; }
    void DoUpdate(float) override
    {
        ++counts.update;
        if (on_update)
            on_update();
    }
    void DoUpdateAfterEffects(float) override { ++counts.update_after; }
    void DoRender() override { ++counts.render; }
    std::shared_ptr<AGfxObject> DoClone() const override { return std::make_shared<CountingObject>(*this); }
};

// An effect with fixed contributions: each channel is written into the base (absolute) or
// added (relative) on every pass whose change mask covers it.
class ScriptedEffect : public AEffect {
public:
    struct Channel {
        int bit; // change_move, change_offset, change_transparency, change_scale, change_rotation,
                 // change_size
        bool absolute;
        float x;
        float y = 0.0f;
    };

    ScriptedEffect() = default;
    explicit ScriptedEffect(std::vector<Channel> channel_list)
        : channels(std::move(channel_list))
    {
    }

    std::shared_ptr<AEffect> Clone() const override { return std::make_shared<ScriptedEffect>(*this); }

    bool IsFinishAsked() const { return _finish; }
    void SetPaused(bool paused) { _paused = paused; }

    std::vector<Channel> channels;
    std::function<void(ScriptedEffect&, EffectTargetSummator&)> on_update; // run after the channels
    int rewinds_to_start = 0, rewinds_to_end = 0, attaches = 0, detaches = 0, target_resets = 0, updates = 0;
    float last_dt = -1.0f;
    int last_mask = -1;

protected:
    void DoAttach() override { ++attaches; }
    void DoDetach() override { ++detaches; }
    void DoResetTarget() override { ++target_resets; }
    void DoRewind(Where where) override { ++(where == where_start ? rewinds_to_start : rewinds_to_end); }
    void DoUpdate(float dt, int change_mask, EffectTargetSummator& sums) override
    {
        ++updates;
        last_dt = dt;
        for (const Channel& c : channels) {
            if ((change_mask & c.bit) != c.bit)
                continue;
            sums.mask |= c.bit;
            switch (c.bit) {
            case change_move:
            case change_offset:
                if (c.absolute) {
                    sums.base_x = c.x;
                    sums.base_y = c.y;
                } else {
                    sums.add_x += c.x;
                    sums.add_y += c.y;
                }
                break;
            case change_transparency:
                if (c.absolute)
                    sums.base_transparency = c.x;
                else
                    sums.add_transparency += c.x;
                break;
            case change_scale:
                if (c.absolute) {
                    sums.base_scale_x = c.x;
                    sums.base_scale_y = c.y;
                } else {
                    sums.add_scale_x += c.x;
                    sums.add_scale_y += c.y;
                }
                break;
            case change_rotation:
                if (c.absolute)
                    sums.base_angle = c.x;
                else
                    sums.add_angle += c.x;
                break;
            case change_size:
                sums.base_width = c.x;
                sums.base_height = c.y;
                break;
            default:
                break;
            }
        }
        if (on_update)
            on_update(*this, sums);
        last_mask = change_mask; // after the callback, which may have detached the effect
    }
};

// A post effecter that keeps every call.
class RecordingPostEffecter : public IPostEffecter {
public:
    struct Call {
        AGfxObject* object;
        EffectTargetSummator sums;
        int mask;
    };
    void OnUpdatePostEffectTarget(
        AGfxObject* object, const EffectTargetSummator& sums, int change_mask) override
    {
        calls.push_back({ object, sums, change_mask });
    }
    std::vector<Call> calls;
};

} // namespace quarn::test
