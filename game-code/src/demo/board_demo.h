#pragma once

#include "quarn/gui/scene.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "scenes/game/gamefield/game_field_scene.h"

#include <cstdint>
#include <memory>
#include <string>

class CBonusBar;
class CFlyingChipsWidget;
class CGameField;

// A stand-in host for the board until the game scene takes it over: the game's
// data tables and the player are made, an adventure level is loaded into a game
// field played with the mouse, and the next level follows once one is won (or
// the same one again once it is lost). The score and the puzzle layers left
// are shown above the board, and a bar on the left offers every bonus.
class CBoardDemo : public quarn::AScene, public IGameFieldScene {
public:
    // The scene as the shell runs one, initialised and opened on the level.
    static std::shared_ptr<CBoardDemo> Create(std::uint32_t level);

    explicit CBoardDemo(std::uint32_t level);
    ~CBoardDemo() override;

    const std::shared_ptr<CGameField>& GetField() const { return _field; }

    // IGameFieldScene.
    quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) override;
    quarn::core::point2<float> GetTimeIndicatorPos() override;
    void StartTimeWaterFall() override { }
    void StopTimeWaterFall() override { }
    bool IsTimeWaterFallAlive() override { return false; }
    void AddLevelTime(float seconds) override;
    quarn::core::point2<float> GetBonusIndicatorCenter(std::uint32_t index) override;
    void ResetBonus(std::uint32_t) override { }
    void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) override;
    int GetFlyingResourceAmount(ResourceType type) override;
    bool HasFlyingChips() override;

protected:
    bool DoInit() override;
    void DoDestroy() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    void LoadLevel(std::uint32_t level);
    static void ShowText(quarn::CLabel& label, std::string& shown, const std::string& text);

    std::uint32_t _level;
    std::shared_ptr<quarn::CSprite> _background;
    std::shared_ptr<quarn::CLabel> _score;
    std::shared_ptr<quarn::CLabel> _goal;
    std::string _score_text;
    std::string _goal_text;
    std::shared_ptr<CGameField> _field;
    std::shared_ptr<CFlyingChipsWidget> _flights;
    std::shared_ptr<CBonusBar> _bonus_bar;
    std::uint32_t _particle_files = 0;
    std::uint32_t _particle_files_loaded = 0;
    float _result_wait = 0.0f;
};
