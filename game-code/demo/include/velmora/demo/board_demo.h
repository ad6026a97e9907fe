#pragma once

#include "quarn/gui/scene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CSprite;
}
class CBoardHost;
class CGameField;

// The board on its own (velmora --level N): the game's data tables and the
// player are made for it, and the hosted board plays level N in the mode its
// number belongs to, and the mode's next levels after it.
class CBoardDemo : public quarn::AScene {
public:
    // The scene as the shell runs one, initialised and opened on the level; none,
    // with the reason, for a number no mode's levels include.
    static std::shared_ptr<CBoardDemo> Create(std::uint32_t level, std::string& refusal);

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
    std::string _refusal;
    std::shared_ptr<quarn::CSprite> _background;
    std::unique_ptr<CBoardHost> _host;
};
