#pragma once

#include "quarn/kernel/texture.h"

// The cross-promotion banner of the main menu: a description and two pictures
// fetched from the maker's service into the save folder's "xpromos/" cache.
// Off unless the shell's settings name the address (the shipped settings do
// not): then nothing is fetched or shown.
namespace CrossPromo {
// Makes the service on the first call, from the settings section "CrossPromoSupport".
void Init();
bool IsDisabled();
bool IsEnabled();
// Starts fetching the description unless a fetch runs; nothing while disabled.
void Refresh();
// Opens the advertised game's page (an https address) in the browser; the
// conversion counts ("CrossPromoComplete") only once a browser took the page,
// at once or at a later Update. A page none took is said on screen.
void Conversion();
// Cached content and no update running; false while disabled.
bool IsReady();
// A fetch runs or its end waits for the next Update; false while disabled.
bool IsBusy();
// Tells the menu to take the new banner (observer event 600).
void NotifyUpdated();
// (Re)make the banner's or ribbon's texture from the cached picture, decoded
// here; a picture of more than 2048x2048 pixels is refused before decoding.
void LoadBannerImage();
void LoadRibbonImage();
// The textures; empty when there is no picture.
quarn::texture_handle GetBannerImage();
quarn::texture_handle GetRibbonImage();
// Once a frame: takes finished fetches, never waiting for one; the pictures of a
// finished update are decoded on a thread of their own, and once they are the
// textures are remade and the menu told.
void Update();
// Frees the textures, cancels the fetches and joins their threads.
void Destroy();
} // namespace CrossPromo
