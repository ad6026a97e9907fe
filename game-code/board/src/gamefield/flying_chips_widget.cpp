/*
 * Holds the chips in flight in a widget of their own, placed by the given order. StartFlight adds
 * a chip, each update moves them all and removes those that have arrived, and the query methods
 * tell what is still on its way.
 */
#include "velmora/board/gamefield/flying_chips_widget.h"

#include "velmora/board/gamefield/flying_chip.h"

#include <algorithm>

CFlyingChipsWidget::CFlyingChipsWidget(std::int32_t order)
    : AWidget(quarn::keyboard_none, quarn::mouse_input_none, quarn::view_open)
{
    SetOrder(order);
}

CFlyingChipsWidget::~CFlyingChipsWidget() = default;

void CFlyingChipsWidget::StartFlight(const std::shared_ptr<CFlyingChip>& chip)
{
    if (chip)
        _chips.push_back(chip);
}

// Credits each chip before the list is emptied, since dropping a chip in flight would lose the
// amount it carries.
void CFlyingChipsWidget::InstantFinish()
{
    for (const std::shared_ptr<CFlyingChip>& chip : _chips)
        chip->Credit();
    _chips.clear();
}

int CFlyingChipsWidget::GetFlyingResourceAmount(ResourceType resource) const
{
    int amount = 0;
    for (const std::shared_ptr<CFlyingChip>& chip : _chips) {
        if (chip->GetResource() == resource && !chip->HasArrived())
            amount += chip->GetAmount();
    }
    return amount;
}

bool CFlyingChipsWidget::HasFlyingResource(ResourceType resource) const
{
    return std::any_of(_chips.begin(), _chips.end(), [resource](const std::shared_ptr<CFlyingChip>& chip) {
        return chip->GetResource() == resource && !chip->HasArrived();
    });
}

bool CFlyingChipsWidget::DoUpdate(float dt)
{
    for (const std::shared_ptr<CFlyingChip>& chip : _chips)
        chip->Update(dt);
    // Chips are removed in a second pass, after the update, so the list does not change while it
    // is being walked.
    _chips.erase(std::remove_if(_chips.begin(), _chips.end(),
                     [](const std::shared_ptr<CFlyingChip>& chip) { return chip->HasArrived(); }),
        _chips.end());
    return true;
}

void CFlyingChipsWidget::DoRender()
{
    for (const std::shared_ptr<CFlyingChip>& chip : _chips)
        chip->Render();
}
