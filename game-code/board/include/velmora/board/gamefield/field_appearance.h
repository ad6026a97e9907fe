#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/field_appear_desc.h"
#include "velmora/board/gamefield/tile_field_object.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CGameField;
namespace quarn {
class AEmitter;
class CSprite;
} // namespace quarn

// How the game field appears and disappears: its tiles and chips grow in (or
// shrink away) row by row, then a start-of-level emitter plays over the open
// field; and the chips fading out and back in on the scene's request.
class CFieldAppearance {
public:
    // AP_START_EMITTER: the field is open and the start-of-level emitter plays on it.
    enum Phase : int { AP_NONE = 0, AP_SPRITES = 2, AP_START_EMITTER = 3 };
    // The longest the start-of-level emitter may play before it is dropped.
    static constexpr float k_max_start_emitter_seconds = 10.0f;

    static FieldAppearDesc _s_field_appear_desc;
    static FieldAppearDesc _s_field_disappear_desc;
    // The five tiles of the frame that appears around a field: left, left-top,
    // top, right-top, right.
    static CTileFieldObject _s_appear_borders[5];

    explicit CFieldAppearance(CGameField& field);
    ~CFieldAppearance();
    CFieldAppearance(const CFieldAppearance&) = delete;
    CFieldAppearance& operator=(const CFieldAppearance&) = delete;

    static void LoadSettings(const quarn::CXmlNode& node);

    // Every tile and chip sprite gets its delayed grow (or shrink) by its row.
    void StartSimpleAppearAnimation(const FieldAppearDesc& desc, bool appearing);
    // Runs the phases; true while the field opens or closes.
    bool UpdateAppearing(float dt);
    // Draws the phase; false when the field is not appearing or disappearing.
    bool RenderAppearing();
    // The start-of-level emitter over the open field, until it has played.
    void UpdateStartEmitter(float dt);
    void RenderStartEmitter();
    // The level file's offset of the start-of-level emitter, plus the settings' own.
    void SetStartEmitterOffset(const quarn::core::vector2f& file_offset);
    // The emitter that plays when a fresh level's field has grown in.
    void CreateStartEmitter();
    void DropStartEmitter();
    const quarn::core::vector2f& GetStartEmitterOffset() const { return _start_emitter_offset; }

    void HideChips();
    void ShowChips();
    // The field's update stops here while the chips hide or show.
    bool UpdateChipsHiding();
    bool IsHidingInProgress() const { return _hiding_in_progress; }
    // Hidden, or hiding or showing after a hide.
    bool AreChipsHidden() const { return _hiding; }
    // The alpha the chips are drawn with while they hide or show.
    float GetHidingAlpha() const;

    // The rows of the first and last tiles with a look; 0 and 0 for none.
    void GetBoundingRows(int& first, int& last) const;
    // Each row's first and last column from the first row to the last (the
    // first column above the last for a row with none), and the smallest first
    // and largest last: the outer rows span their tiles with a look, the rows
    // between their active places and one column more on either side.
    using ColumnRange = std::pair<int, int>;
    void GetBoundingColumns(int first, int last, std::vector<ColumnRange>& rows, int& left, int& right) const;
    quarn::core::rect2<float> DesignModeGetRect() const;
    Phase GetPhase() const { return _phase; }
    std::size_t GetAnimatedSpriteCount() const { return _animated_sprites.size(); }

private:
    void FinishOpening();

    CGameField& _field;
    std::vector<std::shared_ptr<quarn::CSprite>> _animated_sprites;
    std::shared_ptr<quarn::AEmitter> _start_emitter;
    quarn::core::vector2f _start_emitter_offset;
    float _start_emitter_age = 0.0f;
    bool _hiding_in_progress = false;
    float _hiding_rate = 0.0f; // 1 / the duration in ms
    bool _hiding = false;
    quarn::core::delay_timer<quarn::app_time> _hiding_stopwatch;
    Phase _phase = AP_NONE;
};
