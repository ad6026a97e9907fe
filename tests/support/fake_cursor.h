#pragma once

#include "quarn/systems/cursor.h"

namespace quarn::test {

// An ICursor that keeps whether it is the custom one and shows nothing.
class FakeCursor : public ICursor {
public:
    void Set(const std::string&) override { }
    void Set(const CursorDesc&) override { }
    void AssignDefault(const std::string&) override { }
    void AssignDefault(const CursorDesc&) override { }
    void SetDefault() override { }
    void SetDefault(const std::string&) override { }
    void SetDefault(const CursorDesc&) override { }
    void DragObject(const std::shared_ptr<AGfxObject>&, unsigned, const core::vector2f&) override { }
    void UseCustom(bool value) override { custom = value; }
    bool IsCustom() const override { return custom; }
    void Hide() override { }
    void Show() override { }
    bool IsVisible() const override { return true; }
    const CursorDesc& GetDesc() const override { return _desc; }
    const CursorDesc& GetDefaultDesc() const override { return _desc; }
    std::shared_ptr<CSprite> GetSprite() const override { return nullptr; }
    std::shared_ptr<AEmitter> GetEmitter() const override { return nullptr; }
    int GetSystem() const override { return 0; }
    std::shared_ptr<AGfxObject> GetDragObject() const override { return nullptr; }

    bool custom = true;

private:
    CursorDesc _desc;
};

} // namespace quarn::test
