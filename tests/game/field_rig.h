#pragma once

#include "board_rig.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/gamefield/game_field_scene.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

// The scene around a field in tests: its flying chips, and the level clock it keeps.
class FakeFieldScene final : public IGameFieldScene {
public:
    virtual ~FakeFieldScene() = default;
    core::point2<float> GetResourceIndicatorPos(ResourceType) override { return { 900.0f, 40.0f }; }
    core::point2<float> GetTimeIndicatorPos() override { return { 500.0f, 20.0f }; }
    void StartTimeWaterFall() override { }
    void StopTimeWaterFall() override { }
    bool IsTimeWaterFallAlive() override { return false; }
    void AddLevelTime(float seconds) override { added_time += seconds; }
    core::point2<float> GetBonusIndicatorCenter(std::uint32_t index) override
    {
        return { 40.0f, 100.0f + 60.0f * static_cast<float>(index) };
    }
    void ResetBonus(std::uint32_t index) override { reset_bonuses.push_back(index); }
    void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) override { flights->StartFlight(chip); }
    int GetFlyingResourceAmount(ResourceType type) override { return flights->GetFlyingResourceAmount(type); }
    bool HasFlyingChips() override { return !flights->IsEmpty(); }

    std::shared_ptr<CFlyingChipsWidget> flights = std::make_shared<CFlyingChipsWidget>(20);
    float added_time = 0.0f;
    std::vector<std::uint32_t> reset_bonuses;
};

// A game field on pictures of boards, open and playing, run frame by frame on
// the test's clocks.
class FieldRig : public BoardRig {
public:
    static constexpr float k_frame = 0.02f;

    // Pictures play as drawn: the start does not recolour chips to make moves.
    FieldRig()
    {
        CGameField::_s_min_moves_at_start = 0;
        field->Statistics().time_left = 1000.0f;
    }
    ~FieldRig() { CGameField::_s_min_moves_at_start = shipped_min_moves_at_start; }
    FieldRig(const FieldRig&) = delete;
    FieldRig& operator=(const FieldRig&) = delete;

    // Loads the picture as a fresh level (the file's chip kinds stay in play) and opens the field.
    bool Load(const std::vector<std::string>& rows, const std::string& settings = "allow_ball_types=\"7\"")
    {
        document = std::make_unique<CXmlFile>(BoardPicture(rows, settings).text.c_str(), CXmlFile::xml_text);
        return LoadDocument();
    }
    // Loads the document as a board restored with the statistics.
    bool LoadDocument(const LevelPlayStatistics* saved = nullptr)
    {
        const bool loaded = field->LoadLevel(document->SelectFirstNode("Level"), saved, 1001);
        field->InstantOpen();
        field->Statistics().time_left = 1000.0f;
        return loaded;
    }

    // One frame: the clocks, the flights and the field.
    void Frame(float dt = k_frame)
    {
        Advance(static_cast<std::uint32_t>(dt * 1000.0f + 0.5f));
        scene.flights->Update(dt);
        field->Update(dt);
    }
    // Frames until the board is stable (the frame that published a result included); false after max.
    bool RunUntilStable(int max_frames = 2000)
    {
        for (int i = 0; i < max_frames; ++i) {
            Frame();
            if (field->IsFieldStable() || field->IsFinished())
                return true;
        }
        return false;
    }
    // A swap by the touch: press on one cell, press on its neighbour.
    void Swap(std::uint32_t a, std::uint32_t b)
    {
        field->PressMainButton(Center(a));
        field->ReleaseMainButton(Center(a));
        field->PressMainButton(Center(b));
        field->ReleaseMainButton(Center(b));
    }
    core::point2<float> Center(std::uint32_t cell) const { return data::game::level->CellToScrCenter(cell); }
    std::vector<std::string> Picture() const { return BoardRig::Picture(field->Chips()); }

    FakeFieldScene scene;
    std::shared_ptr<CGameField> field = std::make_shared<CGameField>(&scene);
    std::unique_ptr<CXmlFile> document;

    // The shipped settings' number of moves a fresh level starts with at least.
    const std::uint32_t shipped_min_moves_at_start = CGameField::_s_min_moves_at_start;
};

} // namespace quarn::test
