/*
 * Runs the playing board inside a placeholder scene. DoPreRun attaches the common dialogs, makes
 * the board if needed and starts the current level; DoUpdate and DoRender then pass each frame to
 * the base first and the board second. Without a board the scene still works as a plain
 * placeholder.
 */
#include "velmora/scenes/game/game_placeholder_scene.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "velmora/board/board_host.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/pause_dialog.h"

CGamePlaceholderScene* CGamePlaceholderScene::Create(const std::shared_ptr<CCommonDialogs>& dialogs)
{
    return new CGamePlaceholderScene(dialogs);
}

CGamePlaceholderScene::CGamePlaceholderScene(const std::shared_ptr<CCommonDialogs>& dialogs)
    : CPlaceholderScene("Game")
    , _common_dialogs(dialogs)
{
}

// Destroy has to be called from this destructor, because a virtual call made in the base's
// destructor would no longer reach this class's DoDestroy.
CGamePlaceholderScene::~CGamePlaceholderScene()
{
    // The base's destruction detaches the board's widgets before the board goes.
    Destroy();
}

void CGamePlaceholderScene::DoDestroy()
{
    CPlaceholderScene::DoDestroy();
    _board.reset();
}

void CGamePlaceholderScene::DoPreRun()
{
    CPlaceholderScene::DoPreRun();
    if (_common_dialogs) {
        _common_dialogs->AttachToScene(this);
        if (_common_dialogs->_pause_dialog && data::user.avail())
            _common_dialogs->_pause_dialog->TuneFor(static_cast<GameMode>(data::user->GetGameMode()));
    }
    // The board is made when the player first comes to play, after the start-up's
    // data stages; without the data the buttons still lead on.
    if (!_board && data::user.avail() && data::game::common.avail())
        _board = std::make_unique<CBoardHost>(*this, false);
    else if (!_board && quarn::kernel::log.available())
        quarn::kernel::log->Error("Error: the game scene has no game data; no board is shown.");
    // The board is kept from one run to the next, but the level is started on every run.
    if (_board)
        _board->StartCurrentLevel();
}

bool CGamePlaceholderScene::DoUpdate(float dt)
{
    // When the base's update returns false, the board is not updated in that frame.
    if (!CPlaceholderScene::DoUpdate(dt))
        return false;
    if (_board)
        _board->Update(dt);
    return true;
}

void CGamePlaceholderScene::DoRender()
{
    CPlaceholderScene::DoRender();
    // Rendered after the base, so the board is drawn over it.
    if (_board)
        _board->Render();
}
