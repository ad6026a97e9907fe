#pragma once

#include "quarn/xml/xml_node.h"
#include "velmora/board/bonuses/bonus.h"
#include "velmora/model/shape_cell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IBonusDataSource;

namespace quarn {
class AEmitter;
class CSprite;
} // namespace quarn

// What every bonus kind shares: its common settings, the activation rules and the
// finish step. A prototype has no data source and never activates.
class ABonus : public IBonus {
public:
    static constexpr std::uint32_t k_no_cell = 0xFFFFFFFFu;

    ABonus(const quarn::CXmlNode& node, ResourceType type);
    ABonus(const ABonus& prototype, IBonusDataSource* source);
    ~ABonus() override = default;
    ABonus& operator=(const ABonus&) = delete;

    const std::string& GetCursor() const override { return _cursor; }
    quarn::core::vector2f GetChipFlightDestOffset() const override { return _dest_offset; }
    quarn::core::vector2f GetCursorOffset() const override { return _cursor_offset; }
    ResourceType GetResourceType() const override { return _resource_type; }
    bool CanActivate(std::uint32_t cell) const override;
    bool Activate(std::uint32_t cell) override;
    bool IsActive() const override { return _active; }
    void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) override;
    bool IsChipsFallProhibited() override { return false; }
    void InstantFinish() override { Finish(); }
    void Pause() override { }
    void Resume() override { }

    virtual std::shared_ptr<ABonus> New(IBonusDataSource* source) const = 0;

    // A stable chip without ice.
    bool IsRuleA(std::uint32_t cell) const;
    // Rule A, and no bomb chip.
    bool IsRuleB(std::uint32_t cell) const;

protected:
    virtual bool DoCanActivate(std::uint32_t cell) const = 0;
    virtual bool DoActivate(std::uint32_t) { return true; }

    // The cursor back to its default and the bonus no longer active.
    void Finish();
    IBonusDataSource* Source() const { return _source; }
    // The cell at the shape cell's offset from the centre; -1 off the field.
    static std::uint32_t ShapeTarget(std::uint32_t center, const ShapeCell& shape);
    // Hits each cell of the shape around the centre that passes rule A (rule B with
    // rule_b) with its power.
    void HitShape(std::uint32_t center, const std::vector<ShapeCell>& shape, bool rule_b) const;
    // Appends each cell of the shape around the centre that passes rule A.
    void AddShapeTargets(
        std::uint32_t center, const std::vector<ShapeCell>& shape, std::vector<std::uint32_t>& cells) const;
    // The cells of the field, 0 without a level.
    static std::uint32_t CellCount();
    static void AddExplosion(std::uint32_t cell, const std::string& alias);
    static void PlaySample(const std::string& alias);
    static void ResetCursor();
    static std::shared_ptr<quarn::AEmitter> CreateEmitter(
        const std::string& name, const quarn::core::point2<float>& at);
    static quarn::core::point2<float> CellCenter(std::uint32_t cell);
    // A sprite of the alias at the point; null when the alias is unknown.
    static std::shared_ptr<quarn::CSprite> MakeSprite(
        const std::string& alias, const quarn::core::point2<float>& at);

private:
    IBonusDataSource* _source = nullptr;
    std::string _sound;
    std::string _cursor;
    quarn::core::vector2f _dest_offset;
    quarn::core::vector2f _cursor_offset;
    ResourceType _resource_type;
    bool _active = false;
};
