#pragma once

#include "quarn/gui/gui_dialog.h"
#include "quarn/kernel/channel.h"

#include <cstdint>
#include <memory>
#include <string>

class CScreenFader;
class IGameInit;
namespace quarn {
class CGuiProgressBar;
}

// The loading dialog: fades in, runs the game's start-up stages one per frame
// while its progress follows them, then fades out. A looping sound may play
// while it shows.
class CInitDialog : public quarn::CGuiDialog {
public:
    // "sound" and "fade_time" (default 0.1 s) of the node.
    CInitDialog(const quarn::CXmlNode& node, IGameInit* stages, quarn::IGuiEventReceiver* receiver);
    ~CInitDialog() override;

    // The last stage run, -1 from each opening on.
    int GetStage() const { return _stage; }
    const std::shared_ptr<CScreenFader>& GetFader() const { return _fader; }
    const quarn::channel_handle& GetChannel() const { return _channel; }
    // The "ID_PROGRESS" bar; null without one.
    const std::shared_ptr<quarn::CGuiProgressBar>& GetProgress() const { return _progress; }
    // Gives the "ID_BACKGROUND" picture's texture storage back at once. For the
    // end of loading: the picture covers the screen, and held until the next
    // scene's first frame ends it would add its size to that frame's peak.
    void GiveBackBackground();

protected:
    bool DoOpening() override { return true; }
    void DoOpen() override;
    bool DoClosing() override { return true; }
    void DoClose() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    // Where the stage just run shows; nothing without a progress bar.
    void ShowProgress(int stage);

    std::shared_ptr<CScreenFader> _fader;
    std::string _sound_file;
    float _fade_time;
    quarn::channel_handle _channel;
    IGameInit* _game_init;
    int _stage = -1;
    std::shared_ptr<quarn::CGuiProgressBar> _progress;
};
