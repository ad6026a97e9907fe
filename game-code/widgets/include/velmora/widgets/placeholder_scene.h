#pragma once

#include "quarn/gui/gui_event_receiver.h"
#include "quarn/gui/scene.h"
#include "velmora/widgets/sound_theme.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CGuiDialog;
class CLabel;
class CSprite;
} // namespace quarn

// A scene that stands in for one not built yet: its background, its name and a
// dialog of buttons (panels under touch areas) from the element named after the
// scene in "settings/scenes/placeholders.xml". A button ends the scene's run
// with the result its "result" attribute gives, which the game's switch table
// turns into the next scene. Its sound theme plays while it runs.
class CPlaceholderScene : public quarn::AScene, public quarn::IGuiEventReceiver {
public:
    explicit CPlaceholderScene(const std::string& name);
    ~CPlaceholderScene() override;

    // The result of the button with that id; -1 when there is none.
    std::int32_t GetButtonResult(const std::string& id) const;
    // As a press and release of the button.
    void PressButton(const std::string& id);

    void OnControlUp(quarn::CGuiControl* control) override;
    const CSoundTheme& GetSoundTheme() const { return _sound_theme; }
    // The scene's title, or null when it has none.
    const quarn::CLabel* GetTitle() const { return _title.get(); }

protected:
    // A button with a result was pressed; the run ends after this returns.
    virtual void DoButtonPressed(const std::string&) { }

    bool DoInit() override;
    void DoDestroy() override;
    void DoPreRun() override;
    void DoPostRun() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRender() override;
    void DoRenderAfterWidgets() override;

private:
    std::shared_ptr<quarn::CSprite> _background;
    std::shared_ptr<quarn::CLabel> _title;
    std::shared_ptr<quarn::CGuiDialog> _dialog;
    std::vector<std::shared_ptr<quarn::CLabel>> _captions;
    std::map<std::string, std::int32_t> _results;
    CSoundTheme _sound_theme;
};
