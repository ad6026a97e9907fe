#pragma once

#include "quarn/gui/gui_event_receiver.h"
#include "quarn/gui/scene.h"

#include <memory>

namespace quarn {
class CGuiDialog;
class CSprite;
} // namespace quarn
class CAddUserDialog;
class CAdventureRestartDialog;
class CBlitzContinueDialog;
class CBlitzDialog;
class CBlitzHelpDialog;
class CBlitzStartDialog;
class CBottomMenuPanel;
class CDeleteUserDialog;
class CDownloadNextGameDialog;
class CExitDialog;
class CExtrasDialog;
class CExtrasPagesDialog;
class CExtrasPlayDeniedDialog;
class COptionsDialog;
class CSocialPanel;
class CTopMenuPanel;
class CTourneyDialog;
class CTourneyStartLevelDialog;
class CUserExistsDialog;
class CUserSelectDialog;

// The menu's dialogs hosted on their own until the menu scene stands (velmora
// --menu-dialogs): the top and bottom panels lead to the players, the options,
// the extras page, the blitz and tourney menus with their questions and the
// adventure questions, a column of buttons
// plays the modes' unlock, the trophy button's flight and the exit question,
// and each dialog's code does here what the menu will do with it.
// Players are added, chosen and deleted in memory only: the profiles file on
// disk is read, never written.
class CMenuDialogsDemo : public quarn::AScene, public quarn::IGuiEventReceiver {
public:
    // The scene as the shell runs one: initialised and opened.
    static std::shared_ptr<CMenuDialogsDemo> Create();

    CMenuDialogsDemo();
    ~CMenuDialogsDemo() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    bool DoInit() override;
    void DoDestroy() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRender() override;

private:
    template <class T> std::shared_ptr<T> Build(const quarn::CXmlNode& node);
    void OpenPlayers();
    void ChoosePlayer();
    void AddPlayer(CAddUserDialog& dialog);
    void ShowCurrentPlayer();
    void TakePlayerCodes();
    void TakeOtherCodes();
    void TakeModeCodes();

    std::shared_ptr<quarn::CSprite> _background;
    std::shared_ptr<quarn::CGuiDialog> _launcher;
    std::shared_ptr<CTopMenuPanel> _top;
    std::shared_ptr<CBottomMenuPanel> _bottom;
    std::shared_ptr<CSocialPanel> _social;
    std::shared_ptr<CUserSelectDialog> _select;
    std::shared_ptr<CAddUserDialog> _add;
    std::shared_ptr<CAddUserDialog> _new;
    std::shared_ptr<CUserExistsDialog> _exists;
    std::shared_ptr<CDeleteUserDialog> _delete;
    std::shared_ptr<COptionsDialog> _options;
    std::shared_ptr<CExitDialog> _exit;
    std::shared_ptr<CAdventureRestartDialog> _restart_fail;
    std::shared_ptr<CAdventureRestartDialog> _restart_complete;
    std::shared_ptr<CDownloadNextGameDialog> _download;
    std::shared_ptr<CBlitzDialog> _blitz;
    std::shared_ptr<CTourneyDialog> _tourney;
    std::shared_ptr<CTourneyStartLevelDialog> _tourney_start;
    std::shared_ptr<CBlitzHelpDialog> _blitz_help;
    std::shared_ptr<CBlitzContinueDialog> _blitz_continue;
    std::shared_ptr<CBlitzStartDialog> _blitz_start;
    std::shared_ptr<CExtrasDialog> _extras;
    std::shared_ptr<CExtrasPagesDialog> _tips;
    std::shared_ptr<CExtrasPagesDialog> _diary;
    std::shared_ptr<CExtrasPlayDeniedDialog> _denied;
};
