#include "scenes/game/bonuses/bonus_manager.h"

bool CBonusManager::SelectBonus(std::uint32_t, const quarn::core::point2<float>&)
{
    return false;
}

bool CBonusManager::ActivateBonus(std::uint32_t)
{
    return false;
}

bool CBonusManager::UnSelectBonus(bool)
{
    _selected_index = 0xFFFFFFFFu;
    return true;
}

void CBonusManager::InstantUnselectBonus()
{
    _selected_index = 0xFFFFFFFFu;
}

bool CBonusManager::CanActivateBonus(std::uint32_t) const
{
    return false;
}

void CBonusManager::PredictHittedCellsForSelectedBonus(std::uint32_t, std::vector<std::uint32_t>&) const
{
}

void CBonusManager::Update(float)
{
}

void CBonusManager::Render()
{
}
