#pragma once

#include "quarn/gui/gui_dialog.h"
#include "quarn/systems/observer.h"
#include "velmora/widgets/sound_theme.h"

#include <string>

// The extras page: its own music from each opening to its closing, and the
// wallpapers and soundtracks folders opened by the desktop's opener. "ID_BACK"
// reports 1, "ID_DEV_DIARY" 4, "ID_TIPS_AND_TRICKS" 5, "ID_PLAY" 6; the folder
// buttons report nothing.
class CExtrasDialog : public quarn::CGuiDialog, public quarn::AObserver {
public:
    explicit CExtrasDialog(const quarn::CXmlNode& node);
    ~CExtrasDialog() override;

    const CSoundTheme& GetTheme() const { return _theme; }
    const std::string& GetSoundtracksFolder() const { return _soundtracks_folder; }
    const std::string& GetWallpapersFolder() const { return _wallpapers_folder; }

    void OnControlClick(quarn::CGuiControl* control) override;
    // The debug keys have nothing to do here.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    void DoClose() override;

private:
    void OpenFolder(const std::string& folder) const;

    CSoundTheme _theme;
    std::string _soundtracks_folder;
    std::string _wallpapers_folder;
};
