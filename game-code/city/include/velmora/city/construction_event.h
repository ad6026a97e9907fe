#pragma once

class CConstruction;

// What a construction reports to the city view that holds it.
class IConstructionEvent {
public:
    virtual void OnPressMainButton(CConstruction* construction) = 0;
    virtual void OnReleaseMainButton(CConstruction* construction) = 0;
    // Pressed outside its build show, or a deferred press fell due.
    virtual void OnShowHint(CConstruction* construction) = 0;
    virtual void OnHideHint(CConstruction* construction) = 0;

protected:
    ~IConstructionEvent() = default;
};
