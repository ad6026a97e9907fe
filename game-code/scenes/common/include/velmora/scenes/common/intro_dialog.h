#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CIntroTransformEffect;
class CScreenFader;
class CTimeline;
class CTimelineEvent;
namespace quarn {
class CSprite;
}

// The scripted intro: pictures, controls and a fader driven by the intro
// timeline. A click skips to the next skip point: the screen is captured once
// into a render target, the timeline runs ahead in steps of 0.1 s, and the
// captured picture fades over the new state (without a target: no
// transition). It closes itself, with its sounds stopped, when the last event
// is done or on Escape, and reports no code.
class CIntroDialog : public quarn::CGuiDialogEx {
public:
    CIntroDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CIntroDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
    // Draws the children with the transforms lent to them, the captured screen
    // on top while a skip's transition plays.
    void Render() override;

    // Advances the timeline by step and performs what is due; false when a skip
    // point stopped a skip in this call.
    bool DoInternalUpdate(float step, bool fast);

    const CTimeline& GetTimeline() const { return *_timeline; }
    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }
    bool HasTarget() const { return static_cast<bool>(_target); }
    bool IsSkipping() const { return _skipping; }
    bool IsSkipRequested() const { return _skip_requested; }
    const std::shared_ptr<quarn::CSprite>& GetFrozenScreen() const { return _frozen_screen; }
    // The transform lent to the control now; null when none.
    std::shared_ptr<CIntroTransformEffect> GetControlEffect(const std::string& id) const;

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;
    void DoDiscardResources() override;

private:
    using EventPtr = std::shared_ptr<CTimelineEvent>;

    void Finish();
    bool IsTransitionPlaying() const;
    void CaptureScreen();
    void SplitWidgets(const std::vector<std::string>& ids, std::vector<std::string>& pictures,
        std::vector<std::string>& controls, std::vector<std::string>& faders) const;
    void AddEvent(int type, const EventPtr& parent, std::vector<std::string> ids);

    bool ExecuteShowEvent(const EventPtr& event);
    bool ExecuteHideEvent(const EventPtr& event);
    bool ExecuteTransformEvent(const EventPtr& event, int picture_kind, int control_kind);
    bool ExecuteTypeLabelEvent(const EventPtr& event);
    bool ExecutePlayMusicEvent(const EventPtr& event, bool fast);
    bool ExecutePlaySoundEvent(const EventPtr& event, bool fast);
    bool ExecuteSetSkipPointEvent(const EventPtr& event);
    bool ExecuteInternalPictTransformEvent(const EventPtr& event, float dt);
    bool ExecuteInternalCtrlTransformEvent(const EventPtr& event, float dt);
    bool ExecuteInternalPictChangeEvent(const EventPtr& event);
    bool ExecuteInternalCtrlChangeEvent(const EventPtr& event);
    bool ExecuteInternalFaderFadeEvent(const EventPtr& event);
    static void LogStateError();

    std::unique_ptr<CTimeline> _timeline;
    std::map<std::string, std::shared_ptr<CIntroTransformEffect>> _ctrl_effects;
    quarn::target_handle _target;
    std::shared_ptr<quarn::CSprite> _frozen_screen;
    bool _skipping = false;
    bool _skip_requested = false;
    std::shared_ptr<CScreenFader> _fader;
};
