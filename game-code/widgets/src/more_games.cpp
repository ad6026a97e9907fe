#include "velmora/widgets/more_games.h"

namespace MoreGames {

void Init()
{
}

void Refresh()
{
}

bool IsDisabled()
{
    return true;
}

int GetActionStatus()
{
    return 0;
}

} // namespace MoreGames
