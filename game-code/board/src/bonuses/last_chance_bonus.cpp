/*
 * Plays a splash emitter first and then lets the strikes inherited from AStrikeBonus run, each
 * blast covering a configured shape. Activation creates the splash and starts the base strikes.
 * Update and Render both treat a non-null _splash as the sign that the strikes are still held
 * back.
 */
#include "velmora/board/bonuses/last_chance_bonus.h"

#include "quarn/objects/emitter.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>

CLastChanceBonus::CLastChanceBonus(const quarn::CXmlNode& node, ResourceType type)
    : AStrikeBonus(node, type)
    , _splash_name(node.SelectFirstNode("Splash").GetAttrAsString("emitter", ""))
{
    const quarn::core::vector2f offset = node.SelectFirstNode("Splash").GetAttrAsVectorFloat("offset", {});
    _splash_position = { offset.x, offset.y };
    ParseShapeCellVector(node.SelectFirstNode("Shape"), _shape);
}

CLastChanceBonus::CLastChanceBonus(const CLastChanceBonus& prototype, IBonusDataSource* source)
    : AStrikeBonus(prototype, source)
    , _splash_name(prototype._splash_name)
    , _splash_position(prototype._splash_position)
    , _shape(prototype._shape)
{
}

std::shared_ptr<ABonus> CLastChanceBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CLastChanceBonus>(*this, source);
}

bool CLastChanceBonus::DoActivate(std::uint32_t cell)
{
    // Without a splash nothing would ever release the strikes, so they run at once.
    _splash = CreateEmitter(_splash_name, _splash_position);
    return AStrikeBonus::DoActivate(cell);
}

void CLastChanceBonus::Update(float dt)
{
    if (!IsActive())
        return;
    if (_splash) {
        if (_splash->IsAlive()) {
            _splash->Update(dt);
            return;
        }
        // Dropping the splash before the release makes this a one-time step: later updates go
        // straight to RunStrikes, which also gets its first turn in this same update.
        _splash.reset();
        ReleaseStrikes();
    }
    if (RunStrikes(dt))
        Finish();
}

void CLastChanceBonus::Render()
{
    if (_splash) {
        if (_splash->IsAlive())
            _splash->Render();
        return;
    }
    RenderStrikes();
}

void CLastChanceBonus::Blast(std::uint32_t cell)
{
    HitShape(cell, _shape, true);
}
