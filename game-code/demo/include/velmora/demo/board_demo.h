#pragma once

#include "quarn/gui/scene.h"

#include <cstdint>
#include <memory>

namespace quarn {
class CSprite;
}
class CBoardHost;
class CGameField;

// The board on its own (velmora --level N): the game's data tables and the
// player are made for it, and the hosted board plays adventure levels from N on.
class CBoardDemo : public quarn::AScene {
public:
    // The scene as the shell runs one, initialised and opened on the level.
    static std::shared_ptr<CBoardDemo> Create(std::uint32_t level);

    explicit CBoardDemo(std::uint32_t level);
    ~CBoardDemo() override;

    const std::shared_ptr<CGameField>& GetField() const;

protected:
    bool DoInit() override;
    void DoDestroy() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::uint32_t _level;
    std::shared_ptr<quarn::CSprite> _background;
    std::unique_ptr<CBoardHost> _host;
};
