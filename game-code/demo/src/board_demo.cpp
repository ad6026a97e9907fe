/*
 * Runs one level of the game in a scene of its own, with the hosted board drawn over a background.
 * Create initialises the scene, and DoInit asks the host for the level; a refusal is kept as text,
 * since DoInit still returns true, and Create reads it before opening.
 */
#include "velmora/demo/board_demo.h"

#include "quarn/objects/sprite.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "velmora/board/board_host.h"

using namespace quarn;

std::shared_ptr<CBoardDemo> CBoardDemo::Create(std::uint32_t level, std::string& refusal)
{
    auto scene = std::make_shared<CBoardDemo>(level);
    scene->Init();
    if (!scene->_refusal.empty()) {
        refusal = scene->_refusal;
        return nullptr;
    }
    scene->Open();
    return scene;
}

CBoardDemo::CBoardDemo(std::uint32_t level)
    : AScene("board_demo")
    , _level(level)
{
}

CBoardDemo::~CBoardDemo()
{
    // Called here because a virtual call from the base destructor would no longer reach this
    // class's DoDestroy.
    Destroy();
}

const std::shared_ptr<CGameField>& CBoardDemo::GetField() const
{
    return _host->GetField();
}

bool CBoardDemo::DoInit()
{
    _background = std::make_shared<CSprite>(engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);
    _host = std::make_unique<CBoardHost>(*this, true);
    if (!_host->StartLevel(_level))
        _refusal = CBoardHost::NoLevelText(_level);
    return true;
}

void CBoardDemo::DoDestroy()
{
    DetachAllWidgets();
    _host.reset();
    _background.reset();
}

bool CBoardDemo::DoUpdate(float dt)
{
    if (!AScene::DoUpdate(dt))
        return false;
    _host->Update(dt);
    _background->Update(dt);
    return true;
}

void CBoardDemo::DoRender()
{
    _background->Render();
    _host->Render();
}
