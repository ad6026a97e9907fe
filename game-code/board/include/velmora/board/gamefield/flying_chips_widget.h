#pragma once

#include "quarn/gui/widget.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFlyingChip;

// The chips in flight from the board to their counters, above the scene's other
// widgets. Each is credited when it arrives and dropped in the same update.
class CFlyingChipsWidget : public quarn::AWidget {
public:
    // No keyboard or mouse, open at once, at the z-order.
    explicit CFlyingChipsWidget(std::int32_t order);
    ~CFlyingChipsWidget() override;

    // Takes a started flight.
    void StartFlight(const std::shared_ptr<CFlyingChip>& chip);
    // Credits every flight at once and drops them all.
    void InstantFinish();
    // What the flights still carry to the resource.
    int GetFlyingResourceAmount(ResourceType resource) const;
    bool HasFlyingResource(ResourceType resource) const;
    bool IsEmpty() const { return _chips.empty(); }

protected:
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::vector<std::shared_ptr<CFlyingChip>> _chips;
};
