/*
 * Holds one scripted intro event and answers whether it still needs time. The type read from the
 * node decides which other fields get filled: from/to numbers, a pair of transform effects, a
 * single effect or a sound. A second constructor derives an event from a parent and gives it
 * clones of the parent's effects. WillBeContinued then reads the progress of those effects or of
 * the sound, while SkipOn, SkipOff and FastAdvance act on play_sound events and ignore other
 * types.
 */
#include "velmora/scenes/common/timeline_event.h"

#include "quarn/core/frame_due.h"
#include "quarn/objects/label_typing_effect.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/common/intro_transform_effect.h"
#include "velmora/scenes/common/sound_effect.h"
#include "velmora/widgets/param_range.h"

#include <algorithm>
#include <cstdlib>

namespace {

// ConvertToType indexes this table by enumerator value up to tet_set_skip_point, so a type added
// inside that range needs its name at the same position here.
const char* const k_type_names[] = { "None", "show", "hide", "transform", "move", "scale", "fade",
    "type_label", "play_music", "play_sound", "set_skip_point" };

// Up to two numbers of a "from" or "to" text; missing ones stay 0.
unsigned ReadNumbers(const std::string& text, float (&out)[2])
{
    out[0] = out[1] = 0.0f;
    const std::vector<std::string> items = ParamRange::SplitItems(text);
    unsigned count = 0;
    for (const std::string& item : items) {
        // Stops before a third item would be written past the end of out.
        if (count == 2)
            break;
        // Text that is not a number reads as 0 and still counts as an item.
        out[count++] = std::strtof(item.c_str(), nullptr);
    }
    return count;
}

void ReadValue(TimelineEventType type, const std::string& text, TimelineEventValues& values)
{
    // An empty text leaves set false and zeros in the field, so an absent bound can be told from
    // an explicit 0.
    values.set = !text.empty();
    float numbers[2];
    const unsigned count = ReadNumbers(text, numbers);
    switch (type) {
    case tet_move:
        values.position = { numbers[0], numbers[1] };
        break;
    // A lone 1.5 gives { 1.5, 1.5 }; with no number at all count is 0 and both axes become 0.
    case tet_scale:
        // One number scales both axes.
        values.scale = { numbers[0], count == 1 ? numbers[0] : numbers[1] };
        break;
    case tet_fade:
        values.transparency = numbers[0];
        break;
    default:
        break;
    }
}

} // namespace

// A missing duration is kept as -1, distinct from an explicit 0.
CTimelineEvent::CTimelineEvent(const quarn::CXmlNode& node, bool from_script)
    : _type(ConvertToType(node.GetAttrAsString("type", "None")))
    , _from_script(from_script)
    , _time(node.GetAttrAsFloat("time", 0.0f))
    , _duration(node.GetAttrAsFloat("duration", -1.0f))
{
    quarn::parsers::tokenize(_ids, node.GetAttrAsString("ids", ""), " ");
    // Ids from a script end up sorted whatever order they were written in; the other constructor
    // stores its list as given.
    std::sort(_ids.begin(), _ids.end());
    ReadValues(node);
    switch (_type) {
    case tet_transform: {
        const quarn::CXmlNode transformation = node.SelectFirstNode("Transformation");
        // Two effects are built from the same node so that each has its own elapsed time:
        // WillBeContinued reads one for tet_pict_transform and the other for tet_ctrl_transform.
        _pict_effect = std::make_shared<CIntroTransformEffect>(transformation);
        _ctrl_effect = std::make_shared<CIntroTransformEffect>(transformation);
        break;
    }
    case tet_type_label: {
        const quarn::CXmlNode typing = node.SelectFirstNode("Typing");
        _effect = std::make_shared<quarn::CLabelTypingEffect>(
            typing.GetAttrAsFloat("duration", 0.0f), typing.GetAttrAsBool("smooth", false), true);
        break;
    }
    case tet_play_music:
        _sound = std::make_shared<CSoundEffect>(node.SelectFirstNode("Music"));
        break;
    case tet_play_sound:
        _sound = std::make_shared<CSoundEffect>(node.SelectFirstNode("Sample"));
        break;
    case tet_set_skip_point: {
        const quarn::CXmlNode transformation = node.SelectFirstNode("Transformation");
        if (transformation.IsValid())
            _effect = std::make_shared<quarn::CTransformEffect>(transformation);
        else
            _effect = CreateDefaultEffectForSkipPoint();
        break;
    }
    default:
        break;
    }
}

// Without a parent the event gets just the values passed in. The parent's _sound is not taken
// over.
CTimelineEvent::CTimelineEvent(TimelineEventType type, float time, std::vector<std::string> ids,
    const std::shared_ptr<CTimelineEvent>& parent, bool from_script)
    : _type(type)
    , _from_script(from_script)
    , _time(time)
    , _ids(std::move(ids))
{
    if (!parent)
        return;
    _duration = parent->_duration;
    _to = parent->_to;
    _from = parent->_from;
    // Effects are cloned rather than shared, so advancing this event does not move the parent's
    // effect.
    if (parent->_pict_effect)
        _pict_effect = std::static_pointer_cast<CIntroTransformEffect>(parent->_pict_effect->Clone());
    if (parent->_ctrl_effect)
        _ctrl_effect = std::static_pointer_cast<CIntroTransformEffect>(parent->_ctrl_effect->Clone());
    if (parent->_effect)
        _effect = parent->_effect->Clone();
}

CTimelineEvent::~CTimelineEvent() = default;

// The match is exact and case-sensitive; unknown text becomes tet_none, for which the constructor
// builds no effect or sound.
TimelineEventType CTimelineEvent::ConvertToType(const std::string& text)
{
    for (int type = tet_none; type <= tet_set_skip_point; ++type) {
        if (text == k_type_names[type])
            return static_cast<TimelineEventType>(type);
    }
    return tet_none;
}

std::shared_ptr<CIntroTransformEffect> CTimelineEvent::CreateDefaultEffectForSkipPoint()
{
    auto effect = std::make_shared<CIntroTransformEffect>();
    effect->SetDuration(0.5f);
    effect->SetTransparency(quarn::effect_change_absolute, { 0.0f, 1.0f }, { 0.0f, 1.0f }, true);
    return effect;
}

// Tells whether the event would still be running after another dt seconds.
bool CTimelineEvent::WillBeContinued(float dt) const
{
    switch (_type) {
    case tet_play_music:
    case tet_play_sound: {
        if (!_sound)
            return false;
        // A silent channel never moves on: waiting for it would hold the intro
        // for ever (a sound skipped over is never started).
        if (!_sound->IsActive())
            return false;
        // Without a play_time range there is no limit to check, and the sound lasts as long as its
        // channel is active.
        if (!_sound->_desc.play_time.HasRanges())
            return true;
        // The factor turns milliseconds into the seconds of the channel time. With _play_time 3000
        // and the channel at 2.5, left is 0.5: a dt of 0.1 continues, a dt of 0.5 ends the event.
        const float limit = static_cast<float>(_sound->_record._play_time) * 0.001f;
        const float left = limit - _sound->_record._channel->GetTime();
        if (!(left > dt))
            return false;
        // The check above makes this argument positive: it is the part of the limit that remains
        // after the step, 0.4 in the example.
        quarn::frame_due::within_seconds(left - dt);
        return true;
    }
    case tet_pict_transform:
        // The comparison is strict, so an effect that would end exactly on this step no longer
        // continues.
        return _pict_effect && _pict_effect->GetElapsed() + dt < _pict_effect->GetDuration();
    case tet_ctrl_transform:
        return _ctrl_effect && _ctrl_effect->GetElapsed() + dt < _ctrl_effect->GetDuration();
    default:
        return false;
    }
}

// Music is left as it is during a skip; SkipOff has to follow to lift the muffling from a sound.
void CTimelineEvent::SkipOn()
{
    if (_type == tet_play_sound && _sound)
        _sound->Muffle(true);
}

void CTimelineEvent::SkipOff()
{
    if (_type == tet_play_sound && _sound)
        _sound->Muffle(false);
}

void CTimelineEvent::FastAdvance(float dt)
{
    if (_type == tet_play_sound && _sound)
        _sound->FastAdvance(dt);
}

// Judges by type alone, without the look at actual progress that WillBeContinued takes.
bool CTimelineEvent::IsContinuing() const
{
    return _type == tet_play_music || _type == tet_play_sound || _type == tet_pict_transform
        || _type == tet_ctrl_transform || _type == tet_fader_fade;
}

// Relies on _type being set already; for types other than these three, _from and _to are left
// untouched.
void CTimelineEvent::ReadValues(const quarn::CXmlNode& node)
{
    if (_type != tet_move && _type != tet_scale && _type != tet_fade)
        return;
    ReadValue(_type, node.GetAttrAsString("from", ""), _from);
    ReadValue(_type, node.GetAttrAsString("to", ""), _to);
}
