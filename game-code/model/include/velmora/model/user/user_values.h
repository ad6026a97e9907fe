#pragma once

namespace quarn {
class CGameValue;
}

// The updaters of the player's named values: each reads the player's current
// mode once per frame and marks the value changed (bit 1) when the number
// differs, and its state changed (bit 4) when the counter's view state differs.
void GvUserLevelUpdater(quarn::CGameValue& value);
void GvUserResourceMoneyUpdater(quarn::CGameValue& value);
void GvUserResourceStuffUpdater(quarn::CGameValue& value);
void GvUserResourceFoodUpdater(quarn::CGameValue& value);
void GvUserScoreUpdater(quarn::CGameValue& value);
void GvUserLifesUpdater(quarn::CGameValue& value);
void GvUserBonusHammerUpdater(quarn::CGameValue& value);
void GvUserBonusBombUpdater(quarn::CGameValue& value);
void GvUserBonusFireBallUpdater(quarn::CGameValue& value);
void GvUserBonusTimeUpdater(quarn::CGameValue& value);
void GvUserBonusLightningUpdater(quarn::CGameValue& value);
void GvUserBonusPlusUpdater(quarn::CGameValue& value);
void GvUserBonusSuperBombUpdater(quarn::CGameValue& value);
void GvUserBonusMixerUpdater(quarn::CGameValue& value);
void GvUserBonusStarUpdater(quarn::CGameValue& value);
