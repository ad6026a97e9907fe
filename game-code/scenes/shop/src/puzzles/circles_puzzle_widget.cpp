/*
 * Runs a puzzle of rings around one centre, solved when each ring stands at angle 0. DoInit gives
 * the loose rings a random start angle and must run before the other hooks. A press or an
 * auto-solve calls Item::Rotate, which stores the target angle at once while an effect turns the
 * sprite towards it. DoUpdate therefore needs both a zero angle and no attached effect before it
 * locks the rings and starts the finish.
 */
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"

#include "quarn/core/random.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/shop/puzzles/rotate_effect.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels this transparent let a press through to the ring beneath.
constexpr std::uint32_t k_hit_threshold = 3;

} // namespace

void CCirclesPuzzleWidget::Item::Render()
{
    sprite->Render();
}

void CCirclesPuzzleWidget::Item::Rotate(float delta, float time)
{
    // A turn in progress is never interrupted; the new request is dropped.
    if (sprite->GetAttachedEffects() != 0)
        return;
    // The effect gets the unwrapped target so that the ring keeps its direction: from 345 by 15 it
    // runs to 360, and only the stored angle becomes 0. One wrap is enough as long as delta stays
    // within a full turn.
    sprite->AttachEffect(std::make_shared<CRotateEffect>(time, angle, angle + delta, true, true));
    angle += delta;
    if (angle >= 360.0f)
        angle -= 360.0f;
    else if (angle < 0.0f)
        angle += 360.0f;
}

CCirclesPuzzleWidget::CCirclesPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : APuzzleWidget(node, listener)
{
    // Time for one step of min_angle; DoAutoSolve scales it for longer turns.
    _rotate_time = node.GetAttrAsFloat("rotate_time", 0.3f);
    DesignModeInit(&node);
}

CCirclesPuzzleWidget::~CCirclesPuzzleWidget() = default;

std::string CCirclesPuzzleWidget::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "circles puzzle";
}

void CCirclesPuzzleWidget::DoInit(const PuzzleDesc& desc)
{
    // Needed only for its size, which must be set before the centre is worked out.
    std::shared_ptr<quarn::CSprite> solved = MakeSprite(desc.solved_sprite, 0.0f, 0.0f);
    SetSize(solved->GetBaseWidth(), solved->GetBaseHeight());
    const float centre_x = GetLeft() + GetWidth() / 2.0f;
    const float centre_y = GetTop() + GetHeight() / 2.0f;
    // The epochs data refuses steps that leave no start angle; this keeps a
    // hand-made description from drawing out of range.
    const int steps = std::max(1, static_cast<int>(360.0f / desc.min_angle - 1.0f));

    _items.clear();
    _items.resize(desc.circles_items.size());
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        item.sprite = MakeSprite(desc.circles_items[i].sprite, 0.0f, 0.0f);
        item.sprite->SetHotSpot({ item.sprite->GetBaseWidth() / 2.0f, item.sprite->GetBaseHeight() / 2.0f });
        item.sprite->MoveTo(centre_x, centre_y);
        const int k = quarn::core::random_int(1, steps);
        if (desc.circles_items[i].fixed) {
            item.angle = 0.0f;
            item.locked = true;
        } else {
            item.angle = static_cast<float>(k) * desc.min_angle;
            item.locked = false;
        }
        item.sprite->Rotate(item.angle);
    }
}

bool CCirclesPuzzleWidget::DoIsMoving() const
{
    return std::any_of(_items.begin(), _items.end(),
        [](const Item& item) { return item.sprite->GetAttachedEffects() != 0; });
}

// Fixed rings are locked from the start, so the rest become locked only when DoUpdate finds them
// all at 0.
bool CCirclesPuzzleWidget::IsPuzzleSolved() const
{
    return std::all_of(_items.begin(), _items.end(),
        [](const Item& item) { return item.locked && item.sprite->GetAttachedEffects() == 0; });
}

bool CCirclesPuzzleWidget::DoUpdate(float dt)
{
    std::size_t resting = 0;
    for (Item& item : _items) {
        item.sprite->Update(dt);
        if (item.sprite->GetAttachedEffects() == 0 && item.angle == 0.0f)
            ++resting;
    }
    const State state = GetState();
    if (state == STATE_FINISHED)
        return true;
    if (state != STATE_SOLVED && state != STATE_FINISHING && resting == _items.size()) {
        for (Item& item : _items)
            item.locked = true;
        MarkPuzzleSolved();
    }
    // The state is read again because MarkPuzzleSolved may have just changed it. The finish then
    // starts in the same update, without a second solved report.
    if (GetState() != STATE_FINISHING && GetState() != STATE_FINISHED && IsPuzzleSolved())
        StartPuzzleFinish();
    return true;
}

void CCirclesPuzzleWidget::DoPressMainButton()
{
    if (!quarn::kernel::mouse.available())
        return;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    // Goes from last to first because later rings are drawn on top. The topmost ring hit takes the
    // press even if it is locked or turning, so nothing beneath it moves.
    for (std::size_t i = _items.size(); i-- > 0;) {
        Item& item = _items[i];
        if (!item.sprite->Contains(at.x, at.y, k_hit_threshold))
            continue;
        if (item.locked || item.sprite->GetAttachedEffects() != 0)
            return;
        const float step = Desc().min_angle;
        // Even rings step down and odd rings step up; DoAutoSolve keeps the same directions.
        item.Rotate(i % 2 == 0 ? -step : step, _rotate_time);
        PlayItemSelectSound();
        return;
    }
}

// All rings share one time and stop together, with the longest way turned at the speed of a normal
// press. With steps of 45 at 0.3 and rings 0 and 1 both at 90, the ways are 90 and 270, so the
// time is 0.3 * 6 = 1.8. An odd ring already at 0 makes a full turn. The base class calls this
// only when nothing is moving, so Rotate drops none of the turns.
void CCirclesPuzzleWidget::DoAutoSolve()
{
    float longest = 0.0f;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const float angle = _items[i].angle;
        longest = std::max(longest, i % 2 == 0 ? angle : 360.0f - angle);
    }
    const float time = _rotate_time * longest / Desc().min_angle;
    for (std::size_t i = _items.size(); i-- > 0;) {
        Item& item = _items[i];
        item.Rotate(i % 2 == 0 ? -item.angle : 360.0f - item.angle, time);
    }
    PlayItemSelectSound();
}

void CCirclesPuzzleWidget::DoRender()
{
    for (Item& item : _items)
        item.Render();
    if (SolvedPicture())
        SolvedPicture()->Render();
}
