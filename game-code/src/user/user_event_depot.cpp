#include "user/user_event_depot.h"

void CUserEventDepot::ProcessGainResource(ResourceType, int)
{
}

void CUserEventDepot::ProcessFinishLevel(const LevelPlayStatistics&)
{
}

void CUserEventDepot::MakeMove(const GameMoveStatistics&)
{
}

void CUserEventDepot::ProcessFieldStable(const LevelPlayStatistics&)
{
}

void CUserEventDepot::ShowMoveHint()
{
}

void CUserEventDepot::ProcessBuiltConstruction(const std::string&)
{
}

void CUserEventDepot::ProcessUpgradeConstruction(const std::string&, std::uint32_t)
{
}

void CUserEventDepot::ResetGameMode(int)
{
}

void CUserEventDepot::CreateShapshot(int, std::vector<UserEventStateData>& out) const
{
    out.clear();
}

void CUserEventDepot::ApplyShapshot(const std::vector<UserEventStateData>&)
{
}

void CUserEventDepot::AppendGameCenterTrophies(const std::string&, std::vector<std::string>&) const
{
}
