#pragma once

#include "quarn/core/geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AEffect;
class CXmlNode;
} // namespace quarn

class CIntroTransformEffect;
class CSoundEffect;

// 0 to 10 are written in the intro's XML; 11 to 19 are made by the intro
// dialog while it performs the written ones.
enum TimelineEventType : int {
    tet_none = 0,
    tet_show = 1,
    tet_hide = 2,
    tet_transform = 3,
    tet_move = 4,
    tet_scale = 5,
    tet_fade = 6,
    tet_type_label = 7,
    tet_play_music = 8,
    tet_play_sound = 9,
    tet_set_skip_point = 10,
    tet_pict_transform = 11,
    tet_pict_move = 12,
    tet_pict_scale = 13,
    tet_pict_fade = 14,
    tet_ctrl_transform = 15,
    tet_ctrl_move = 16,
    tet_ctrl_scale = 17,
    tet_ctrl_fade = 18,
    tet_fader_fade = 19,
};

// The end values of a move, scale or fade, and whether they were written.
struct TimelineEventValues {
    quarn::core::point2<float> position { 0.0f, 0.0f };
    quarn::core::size2<float> scale { 0.0f, 0.0f };
    float transparency = 0.0f;
    bool set = false;
};

// One timed event of the intro. States: 0 waiting, 1 due, 2 running (the
// continuing kinds 8, 9, 11, 15 and 19 only), 3 finishing, 4 done.
class CTimelineEvent {
public:
    // A written event; the timeline passes true.
    CTimelineEvent(const quarn::CXmlNode& node, bool from_script);
    // An event the dialog makes at its parent's time: the parent's duration and
    // values, a clone of each of its effects, no sound.
    CTimelineEvent(TimelineEventType type, float time, std::vector<std::string> ids,
        const std::shared_ptr<CTimelineEvent>& parent, bool from_script);
    ~CTimelineEvent();

    // Any text not among the written kinds is tet_none.
    static TimelineEventType ConvertToType(const std::string& text);
    // The picture of the frozen screen fades out over half a second.
    static std::shared_ptr<CIntroTransformEffect> CreateDefaultEffectForSkipPoint();

    // Whether a running event still runs after a frame of dt seconds: sounds
    // until their play time (or while they sound, without one), the internal
    // transforms until their effect's end; every other kind stops at once. A
    // sound whose channel is silent is over.
    bool WillBeContinued(float dt) const;
    // A playing sample is muted during a skip and given its volume back after.
    void SkipOn();
    void SkipOff();
    // A playing sample is moved on with the skipped time.
    void FastAdvance(float dt);

    bool IsContinuing() const;

    TimelineEventType _type = tet_none;
    int _state = 0;
    bool _from_script = false;
    float _time = 0.0f;
    float _duration = -1.0f;
    std::vector<std::string> _ids;
    TimelineEventValues _to;
    TimelineEventValues _from;
    std::shared_ptr<CIntroTransformEffect> _pict_effect;
    std::shared_ptr<CIntroTransformEffect> _ctrl_effect;
    std::shared_ptr<quarn::AEffect> _effect;
    std::shared_ptr<CSoundEffect> _sound;

private:
    void ReadValues(const quarn::CXmlNode& node);
};
