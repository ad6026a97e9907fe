#pragma once

// The more-games page: a description fetched from the maker's service tells
// the badge of the menu's more-games button, and the store page opens in the
// desktop's browser. Off unless the shell's settings name its addresses (the
// shipped settings do not): then every answer is disabled, false or 0.
namespace MoreGames {
// Makes the service on the first call, from the settings section
// "MoreGamesSupport" and the save folder's "more-games/" cache.
void Init();
// Starts fetching the description unless a fetch runs.
void Refresh();
// True when the service is missing or not enabled.
bool IsDisabled();
// The ribbon of the more-games button: 0 none, 1 new, 2 update, 3 sale; 0 while disabled.
int GetActionStatus();
// Opens the store page in the browser; answers whether the page is now shown
// over the game, never on the desktop, whose browser shows it. Its revision
// counts as seen, and the visit is rewarded, only once a browser took the page
// (at once, or at a later Update); a page none took is said on screen and
// counts for nothing.
bool Show();
bool IsVisible();
// Tells the menu the description changed (observer event 602).
void NotifyUpdated();
// Once a frame: takes a finished fetch and what became of the store page,
// never waiting for either.
void Update();
// Cancels the fetch and joins its thread; the next Init makes the service anew.
void Destroy();
} // namespace MoreGames
