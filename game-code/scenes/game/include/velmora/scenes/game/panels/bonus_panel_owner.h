#pragma once

class CFlyingChipsWidget;
class CGameField;

// What the bonus panel reads of the scene that owns it: the board of the level
// and the chips flying to the panel.
class IBonusPanelOwner {
public:
    // Null while there is no board.
    virtual CGameField* GetGameField() = 0;
    // Null while there are no flights.
    virtual const CFlyingChipsWidget* GetFlyingChips() const = 0;

protected:
    ~IBonusPanelOwner() = default;
};
