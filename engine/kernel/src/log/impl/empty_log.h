#pragma once

#include "quarn/kernel/impl/log_manager.h"

namespace quarn::kernel_impl {

// Keeps the level and drops every entry; counts are always 0.
class CEmptyLog final : public ILog, public ILogManager, public core::singleton<CEmptyLog> {
public:
    static core::static_interface<ILogManager> Create() { return create<ILogManager>(); }

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<ILog> GetLog() override { return face<ILog>(); }

    void SetLevel(int level) override { _level = level; }
    int GetLevel() override { return _level; }
    unsigned GetCount(int) override { return 0; }

    void Critical(const char*, ...) override { }
    void Critical(int, const char*, const char*, ...) override { }
    void Error(const char*, ...) override { }
    void Error(int, const char*, const char*, ...) override { }
    void Warning(const char*, ...) override { }
    void Warning(int, const char*, const char*, ...) override { }
    void Info(const char*, ...) override { }
    void InfoBold(const char*, ...) override { }
    void Write(ColorType, bool, const char*, ...) override { }
    void Line() override { }
    void Debug(const char*, ...) override { }
    const char* GetWriteFailure() override { return nullptr; }

private:
    int _level = 5;
};

} // namespace quarn::kernel_impl
