#include "user/hiscores.h"

void CHiscores::SetAdventureRecord(std::uint32_t, float)
{
}

void CHiscores::AddTourneyRecord(std::uint32_t, float)
{
}

void CHiscores::AddBlitzRecord(int, std::uint32_t, int)
{
}
