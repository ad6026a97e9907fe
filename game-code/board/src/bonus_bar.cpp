/*
 * Draws the bonus buttons and turns a press into selecting or dropping a bonus. The scene supplies
 * the centre of each button, and hit testing, drawing and the start point of a selection are all
 * worked out from it. Which bonus is selected is not stored here but read from the field's bonus
 * manager when needed. One index names a button, its picture, its resource and its bonus, so those
 * orders must agree.
 */
#include "velmora/board/bonus_bar.h"

#include "quarn/kernel/mouse.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/gamefield/game_field_scene.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

namespace {

// Higher is fainter: a ready bonus is drawn with 0.0f.
constexpr float k_charging_transparency = 0.75f;

// The bonus chips' pictures stand for the bonuses; the plus and the last chance
// borrow the multi chip's and the star's.
const char* const k_icons[CBonusBar::k_buttons] = { "ball_bonus_hammer", "ball_bonus_bomb",
    "ball_bonus_fireball", "ball_bonus_time", "ball_bonus_lightning", "ball_bonus_superbomb",
    "ball_bonus_mixer", "ball_bonus_star", "ball_multi" };

// Gives null when the cache is missing or lacks the alias, so callers test the sprite before use.
std::shared_ptr<quarn::CSprite> MakeSprite(const char* alias)
{
    if (!quarn::engine::rm::sprite_cache.available() || !quarn::engine::rm::sprite_cache->Has(alias))
        return nullptr;
    return std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias), 0.0f, 0.0f);
}

} // namespace

// The scene is kept by reference and must outlive the bar; the field is shared.
CBonusBar::CBonusBar(std::shared_ptr<CGameField> field, IGameFieldScene& scene, std::int32_t order)
    : AWidget(quarn::keyboard_none, quarn::mouse_input_pointer, quarn::view_open)
    , _field(std::move(field))
    , _scene(scene)
{
    SetOrder(order);
    for (std::uint32_t i = 0; i < k_buttons; ++i) {
        _icons[i] = MakeSprite(k_icons[i]);
        if (_icons[i]) {
            const quarn::core::point2<float> at = _scene.GetBonusIndicatorCenter(i);
            // Icons are placed once, here. The single frame serves whichever button is selected,
            // so it is moved at each draw instead.
            _icons[i]->MoveTo(at.x, at.y);
        }
    }
    _frame = MakeSprite("selection");
}

CBonusBar::~CBonusBar() = default;

std::uint32_t CBonusBar::ButtonAt(float x, float y) const
{
    // Each button is a square around its centre, closed on the left and top and open on the right
    // and bottom, so squares that merely touch never both claim a point.
    for (std::uint32_t i = 0; i < k_buttons; ++i) {
        const quarn::core::point2<float> at = _scene.GetBonusIndicatorCenter(i);
        if (x >= at.x - k_size / 2.0f && x < at.x + k_size / 2.0f && y >= at.y - k_size / 2.0f
            && y < at.y + k_size / 2.0f)
            return i;
    }
    return CBonusManager::k_none;
}

bool CBonusBar::IsReady(std::uint32_t index)
{
    return index < k_buttons && data::user.avail() && data::user->IsResourceAvailable(RT_BONUS_FIRST + index)
        && data::user->IsBonusReady(index);
}

void CBonusBar::Press(std::uint32_t index)
{
    // ButtonAt's miss value arrives here unchecked, so k_none must not be below k_buttons.
    if (index >= k_buttons)
        return;
    const CBonusManager& bonuses = _field->Bonuses();
    // Taken before the drop below, which can change the selection. Pressing the selected button
    // only puts its bonus back; pressing another drops the old one first and then picks the new
    // one if it is ready.
    const bool again = bonuses.GetSelectedIndex() == index;
    if (bonuses.HasSelectedBonus())
        _field->UnSelectBonus(true);
    if (again || !IsReady(index))
        return;
    const quarn::core::point2<float> at = _scene.GetBonusIndicatorCenter(index);
    _field->SelectBonus(index, { at.x - k_size / 2.0f, at.y - k_size / 2.0f });
}

bool CBonusBar::DoContains(float x, float y) const
{
    return ButtonAt(x, y) != CBonusManager::k_none;
}

void CBonusBar::DoPressMainButton()
{
    if (!quarn::kernel::mouse.available())
        return;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    Press(ButtonAt(at.x, at.y));
}

bool CBonusBar::DoUpdate(float dt)
{
    for (const std::shared_ptr<quarn::CSprite>& icon : _icons)
        if (icon)
            icon->Update(dt);
    return true;
}

void CBonusBar::DoRender()
{
    const std::uint32_t selected = _field->Bonuses().GetSelectedIndex();
    for (std::uint32_t i = 0; i < k_buttons; ++i) {
        if (!_icons[i])
            continue;
        // The picture of the selected bonus is beside the finger, so its button shows a frame.
        if (i == selected) {
            if (_frame) {
                const quarn::core::point2<float> at = _scene.GetBonusIndicatorCenter(i);
                _frame->MoveTo(at.x, at.y);
                _frame->Render();
            }
            // Skipped even when there is no frame picture, so the icon is not drawn a second time.
            continue;
        }
        // A bonus still charging shows faintly and cannot be pressed.
        _icons[i]->Transparent(IsReady(i) ? 0.0f : k_charging_transparency);
        _icons[i]->Render();
    }
}
