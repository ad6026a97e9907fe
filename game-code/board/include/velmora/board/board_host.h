#pragma once

#include "velmora/board/gamefield/game_field_scene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class AScene;
class CLabel;
} // namespace quarn
class CBonusBar;
class CFlyingChipsWidget;
class CGameField;

// The board as the board demonstration hosts it (the game plays in its game
// scene): a level in a game field played with the mouse, the bonus bar on the left, the flying chips,
// and the level, score, time and goal above the board. A won level moves on to the
// next of its mode (after the last, the mode's first again); a lost one is played
// again. The level clock runs while the board is open and nothing else plays:
// no bonus at work, no finish pending. The host makes and drops the game data
// itself when asked to (the board demonstration, whose player has every bonus
// charged at each level's start), or uses the data the game's start-up made.
class CBoardHost : public IGameFieldScene {
public:
    // Attaches the field, the bar and the flights to the scene, which must detach
    // its widgets before the host goes.
    CBoardHost(quarn::AScene& scene, bool owns_game_data);
    virtual ~CBoardHost();
    CBoardHost(const CBoardHost&) = delete;
    CBoardHost& operator=(const CBoardHost&) = delete;

    // Loads and opens a level by its number, in the mode whose range holds it (an
    // adventure level becomes the player's adventure level). A number outside every
    // mode's range is refused with a logged error: false.
    bool StartLevel(std::uint32_t level);
    // The mode whose levels include the number; GM_NONE for none.
    static int ModeOfLevel(std::uint32_t level);
    // Why a number no mode includes cannot be played, with the levels there are.
    static std::string NoLevelText(std::uint32_t level);
    // Opens the player's adventure level when no level is on the board.
    void StartCurrentLevel();
    void Update(float dt);
    // The texts above the board.
    void Render();

    const std::shared_ptr<CGameField>& GetField() const { return _field; }
    CBonusBar& GetBonusBar() const { return *_bonus_bar; }
    std::uint32_t GetLevel() const { return _level; }
    bool HasLevel() const { return _level != 0; }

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

private:
    bool IsClockRunning() const;
    void ChargeEveryBonus() const;
    static void ShowText(quarn::CLabel& label, std::string& shown, const std::string& text);

    bool _owns_game_data;
    std::uint32_t _level = 0; // 0 before the first level
    int _mode = 0;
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
