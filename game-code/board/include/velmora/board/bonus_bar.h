#pragma once

#include "quarn/gui/widget.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quarn {
class CSprite;
}
class CGameField;
class IGameFieldScene;

// A stand-in bonus panel for the hosted board: a button for each of the
// nine bonuses at its indicator; a click on a bonus the player has charged
// selects it (a bonus that needs no cell is used at once), a click on the
// selected bonus's button cancels it. Using a bonus spends its charge.
class CBonusBar : public quarn::AWidget {
public:
    static constexpr std::uint32_t k_buttons = 9;
    static constexpr float k_size = 56.0f;

    CBonusBar(std::shared_ptr<CGameField> field, IGameFieldScene& scene, std::int32_t order);
    ~CBonusBar() override;

    // The button under the point; -1 for none.
    std::uint32_t ButtonAt(float x, float y) const;
    // What a click on the button does.
    void Press(std::uint32_t index);
    // The player has the bonus available and its charge full.
    static bool IsReady(std::uint32_t index);

protected:
    bool DoContains(float x, float y) const override;
    void DoPressMainButton() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::shared_ptr<CGameField> _field;
    IGameFieldScene& _scene;
    std::array<std::shared_ptr<quarn::CSprite>, k_buttons> _icons;
    std::shared_ptr<quarn::CSprite> _frame;
};
