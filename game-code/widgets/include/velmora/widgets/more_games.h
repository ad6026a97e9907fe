#pragma once

// The tablet shell's other-games page. The desktop has none: the stand-ins do
// nothing and report the service disabled.
namespace MoreGames {
void Init();
void Refresh();
// True when the service is missing or not enabled; always on the desktop.
bool IsDisabled();
// The ribbon of the other-games button: 0 none, 1 new, 2 update, 3 sale; 0 while disabled.
int GetActionStatus();
} // namespace MoreGames
