#pragma once

#include "quarn/systems/impl/cursor_provider.h"

namespace quarn::engine_impl {

// The engine's pointer cursor over the cursor cache's kinds.
class CCursorSystem : public ICursor,
                      public ICursorInternal,
                      public ICursorProvider,
                      public core::singleton<CCursorSystem> {
public:
    static core::static_interface<ICursorProvider> Create(const Ini& ini)
    {
        return create<ICursorProvider>(ini);
    }

    explicit CCursorSystem(const Ini& ini);
    ~CCursorSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<ICursor> GetCursorSystem() override { return face<ICursor>(); }
    core::static_interface<ICursorInternal> GetCursorInternalSystem() override
    {
        return face<ICursorInternal>();
    }

    void Set(const std::string& alias) override;
    void Set(const CursorDesc& desc) override;
    void AssignDefault(const std::string& alias) override;
    void AssignDefault(const CursorDesc& desc) override { _default_desc = desc; }
    void SetDefault() override { Set(CursorDesc(_default_desc)); }
    void SetDefault(const std::string& alias) override;
    void SetDefault(const CursorDesc& desc) override;
    void DragObject(
        const std::shared_ptr<AGfxObject>& object, unsigned flags, const core::vector2f& offset) override;
    void UseCustom(bool custom) override;
    bool IsCustom() const override { return _custom; }
    void Hide() override;
    void Show() override;
    bool IsVisible() const override { return _hide_count >= 0; }
    const CursorDesc& GetDesc() const override { return _desc; }
    const CursorDesc& GetDefaultDesc() const override { return _default_desc; }
    std::shared_ptr<CSprite> GetSprite() const override { return _sprite; }
    std::shared_ptr<AEmitter> GetEmitter() const override { return _emitter; }
    int GetSystem() const override { return _desc.system; }
    std::shared_ptr<AGfxObject> GetDragObject() const override { return _drag; }

    // Follows the pointer; answers true.
    bool Update(float dt) override;
    void ResetSystem() override;
    void Render() override;

private:
    // The window asks for the platform cursor again.
    static bool OnSetCursor();
    // Whether the platform pointer shows, then the platform told.
    void ShowCursorStep();
    // Starts the sprite's animation from its beginning when it can play.
    void StartAnimation();
    bool InClient() const;
    // The engine draws and moves the sprite and emitter.
    bool DrawsOwn() const { return _custom || _desc.system == cursor_system_none; }

    CursorDesc _default_desc;
    CursorDesc _desc;
    bool _custom;
    std::shared_ptr<CSprite> _sprite;
    std::shared_ptr<AEmitter> _emitter;
    std::shared_ptr<AGfxObject> _drag;
    unsigned _drag_flags = 0;
    core::vector2f _drag_offset;
    int _hide_count = 0;
    bool _platform_shown = true;
    core::vector2f _pos;
    float _idle_time = 0.0f;
};

} // namespace quarn::engine_impl
