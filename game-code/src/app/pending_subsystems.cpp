#include "app/pending_subsystems.h"

namespace pending {

void CreateProfilesStore()
{
}

void CreateBonusTable()
{
}

void CreateUserEventRules()
{
}

void ProcessTimePassRules()
{
}

void LoadCurrentProfile()
{
}

void CreateHiscoreTable()
{
}

std::uint32_t GetProfilesCount()
{
    return 0;
}

void SaveCurrentProfile()
{
}

void DestroyUserEventRules()
{
}

void DestroyHiscoreTable()
{
}

void DestroyProfilesStore()
{
}

void DestroyBonusTable()
{
}

} // namespace pending
