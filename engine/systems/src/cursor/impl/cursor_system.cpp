#include "cursor/impl/cursor_system.h"

#include "quarn/kernel/input.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"
#include "quarn/objects/animation.h"
#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/sys/platform.h"
#include "quarn/systems/particles.h"

namespace quarn::engine_impl {

namespace {

constexpr int k_animate_modes = cursor_sprite_animate | cursor_sprite_animate_idle;

// The kind the cursor falls back to: the platform arrow alone.
const CursorDesc k_base_default {};

} // namespace

core::static_interface<ICursorProvider> CreateCursorSystem(const ICursorProvider::Ini& ini)
{
    return CCursorSystem::Create(ini);
}

CCursorSystem::CCursorSystem(const Ini& ini)
    : _custom(ini.custom)
{
    if (kernel::log.available())
        kernel::log->Debug("Cursor system creating...");
    if (kernel::window_internal.available())
        kernel::window_internal->SetCallback(wnd_callback_cursor, &OnSetCursor);
    if (kernel::input_internal.available())
        kernel::input_internal->Update();
    _platform_shown = true;
    SetDefault(ini.default_cursor);
}

CCursorSystem::~CCursorSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Cursor system destroying...");
    if (kernel::window_internal.available())
        kernel::window_internal->OffCallback(wnd_callback_cursor, &OnSetCursor);
}

bool CCursorSystem::OnSetCursor()
{
    if (CCursorSystem* cursor = instance())
        cursor->ResetSystem();
    return false;
}

bool CCursorSystem::InClient() const
{
    return kernel::mouse.available() && kernel::mouse->InClient();
}

void CCursorSystem::Set(const std::string& alias)
{
    // A copy: the cache's description may go while the cursor is being set.
    Set(engine::rm::cursor_cache.available() ? CursorDesc(engine::rm::cursor_cache->Get(alias.c_str()))
                                             : CursorDesc());
}

void CCursorSystem::AssignDefault(const std::string& alias)
{
    AssignDefault(
        engine::rm::cursor_cache.available() ? engine::rm::cursor_cache->Get(alias.c_str()) : k_base_default);
}

void CCursorSystem::SetDefault(const std::string& alias)
{
    AssignDefault(alias);
    SetDefault();
}

void CCursorSystem::SetDefault(const CursorDesc& desc)
{
    AssignDefault(desc);
    SetDefault();
}

void CCursorSystem::StartAnimation()
{
    if (!_sprite)
        return;
    if (AAnimation<CSprite>* animation = _sprite->GetAnimation())
        animation->Start();
}

void CCursorSystem::Set(const CursorDesc& desc)
{
    _desc = desc;
    _sprite.reset();
    if (!_desc.sprite.empty()) {
        ISpriteCache* sprites
            = engine::rm::sprite_cache.available() ? engine::rm::sprite_cache.get() : nullptr;
        if (sprites && sprites->Has(_desc.sprite)) {
            _sprite = std::make_shared<CSprite>(sprites->Get(_desc.sprite.c_str()), 0.0f, 0.0f);
            if (_desc.sprite_size.width != 0.0f || _desc.sprite_size.height != 0.0f)
                _sprite->Resize(_desc.sprite_size.width, _desc.sprite_size.height);
        } else if (kernel::log.available()) {
            kernel::log->Warning("Cursor: no sprite kind %s", _desc.sprite.c_str());
        }
    }
    if (_sprite) {
        _sprite->Move(_pos.x, _pos.y);
        if (_desc.sprite_mode & k_animate_modes)
            StartAnimation();
    }
    _emitter.reset();
    if (!_desc.emitter.empty() && engine::particles_system.available()) {
        _emitter = engine::particles_system->CreateEmitter(_desc.emitter, 0.0f, 0.0f, true);
        if (_emitter)
            _emitter->Offset(_pos.x + _desc.emitter_offset.x, _pos.y + _desc.emitter_offset.y);
    }
    if (_sprite || _emitter || _desc.system != cursor_system_none) {
        ResetSystem();
        return;
    }
    if (kernel::log.available())
        kernel::log->Error("Cursor set failed: no cursor data in desc, base default cursor is used instead.");
    Set(k_base_default);
}

void CCursorSystem::DragObject(
    const std::shared_ptr<AGfxObject>& object, unsigned flags, const core::vector2f& offset)
{
    _drag = object;
    _drag_flags = flags;
    _drag_offset = offset;
    if (_drag)
        _drag->Move(_pos.x + offset.x, _pos.y + offset.y);
}

void CCursorSystem::UseCustom(bool custom)
{
    if (custom == _custom)
        return;
    _custom = custom;
    if (custom && (_desc.sprite_mode & k_animate_modes))
        StartAnimation();
    ResetSystem();
}

void CCursorSystem::Hide()
{
    --_hide_count;
    ShowCursorStep();
}

void CCursorSystem::Show()
{
    ++_hide_count;
    ShowCursorStep();
}

void CCursorSystem::ResetSystem()
{
    if (_custom && (_sprite || _emitter) && InClient()) {
        SetCursor(0);
        return;
    }
    switch (_desc.system) {
    case cursor_system_none:
        SetCursor(0);
        break;
    case cursor_system_arrow:
    case cursor_system_help:
    case cursor_system_ibeam:
    case cursor_system_wait:
    case cursor_system_hand:
        SetCursor(LoadCursor(nullptr, static_cast<std::uintptr_t>(_desc.system)));
        break;
    case cursor_system_cross:
        // The shape numbers stop at 5; the cross asks for the help shape's number.
        SetCursor(LoadCursor(nullptr, cursor_system_help));
        break;
    default:
        break;
    }
}

void CCursorSystem::ShowCursorStep()
{
    const bool in_client = InClient();
    bool shown = true;
    if (_hide_count < 0 || (_drag && (_drag_flags & cursor_drag_hide_cursor)))
        shown = !in_client;
    if (shown != _platform_shown) {
        _platform_shown = shown;
        ShowCursor(shown);
    }
    // With nothing of its own to draw the engine leaves the platform pointer up.
    ShowCursor(!(in_client && _custom && (_sprite || _emitter)));
}

bool CCursorSystem::Update(float dt)
{
    if (kernel::mouse.available()) {
        const core::point2<float> at = kernel::mouse->GetPos();
        const core::vector2f previous = _pos;
        _pos = { at.x, at.y };
        const bool moved = (_desc.sprite_mode & cursor_sprite_animate_idle) != 0
            && (previous.x != _pos.x || previous.y != _pos.y);
        if (DrawsOwn() && _sprite) {
            _sprite->Move(_pos.x, _pos.y);
            AAnimation<CSprite>* animation = _sprite->GetAnimation();
            if (animation && animation->IsPlaying() && !animation->IsPaused()) {
                if (moved) {
                    animation->Stop();
                    animation->ResetToStart();
                    _idle_time = 0.0f;
                }
            } else if (!moved) {
                _idle_time += dt;
                if (_idle_time >= _desc.ani_pause) {
                    _idle_time = 0.0f;
                    StartAnimation();
                }
            }
            _sprite->Update(dt);
        }
    }
    if (DrawsOwn() && _emitter) {
        const float x = _pos.x + _desc.emitter_offset.x;
        const float y = _pos.y + _desc.emitter_offset.y;
        if (_desc.emitter_mode & cursor_emitter_move_as_whole)
            _emitter->Offset(x, y);
        else
            _emitter->Move(x, y);
        _emitter->Update(dt);
    }
    if (_drag) {
        _drag->Move(_pos.x + _drag_offset.x, _pos.y + _drag_offset.y);
        _drag->Update(dt);
    }
    ShowCursorStep();
    return true;
}

void CCursorSystem::Render()
{
    if (_hide_count < 0 || !InClient())
        return;
    const std::shared_ptr<AGfxObject> drag = _drag;
    if (drag && !(_drag_flags & cursor_drag_above))
        drag->Render();
    if (DrawsOwn() && !(drag && (_drag_flags & cursor_drag_hide_cursor))) {
        const bool on_top = (_desc.emitter_mode & cursor_emitter_on_top) != 0;
        if (_emitter && !on_top)
            _emitter->Render();
        if (_sprite)
            _sprite->Render();
        if (_emitter && on_top)
            _emitter->Render();
    }
    if (drag && (_drag_flags & cursor_drag_above))
        drag->Render();
}

} // namespace quarn::engine_impl
