#pragma once

#include "quarn/gui/gui_dialog.h"
#include "quarn/kernel/channel.h"
#include "quarn/kernel/music.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"

#include <memory>
#include <string>

class CScreenFader;

// Shows the splash entries of its script one at a time: each fades in from
// black, stays for its duration (or until a click after its skip threshold),
// fades out and closes, with an optional sound.
class CSplashDialog : public quarn::CGuiDialog {
public:
    // The defaults "duration", "fade_time", "skippable_after_time" and the
    // entries of the "script" file.
    CSplashDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CSplashDialog() override;

    // 0 without a script.
    std::uint32_t GetSplashCount() const;
    // Shows entry index; an entry with nothing to show leaves the dialog closed.
    void Open(std::uint32_t index);

    // A click on a control of the entry (its picture or video) closes it once
    // its skip threshold has passed.
    void OnControlClick(quarn::CGuiControl* control) override;
    void ProcessClick();

    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }
    float GetDuration() const { return _duration; }
    float GetFadeTime() const { return _fade_time; }
    float GetElapsed() const { return _elapsed; }
    const quarn::channel_handle& GetChannel() const { return _channel; }
    // The image control shows the current entry's picture.
    bool IsShowingImage() const;

protected:
    bool DoOpening() override { return true; }
    void DoOpen() override;
    bool DoClosing() override { return true; }
    void DoClose() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    // The entry's picture in "ID_IMAGE", its video in "ID_VIDEO"; false when
    // the control is missing or the file cannot be shown.
    bool ShowImage(const std::string& file);
    bool ShowVideo(const std::string& file);

    float _default_duration;
    float _default_fade_time;
    float _default_skippable_after;
    std::shared_ptr<CScreenFader> _fader;
    // The script stays loaded while its entries are read.
    std::shared_ptr<quarn::CXmlFile> _script;
    quarn::CXmlNodeList _splashes;
    float _duration = 0.0f;
    float _fade_time = 0.0f;
    float _skippable_after = 0.0f;
    float _elapsed = 0.0f;
    std::string _sound_file;
    quarn::music_handle _sound;
    quarn::channel_handle _channel;
};
