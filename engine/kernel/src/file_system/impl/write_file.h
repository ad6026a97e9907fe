#pragma once

#include "quarn/kernel/write_data.h"

namespace quarn::kernel_impl {

// A write stream over a disk file, appended to or truncated at open.
class CWriteFile : public IWriteData, public core::referrable {
public:
    CWriteFile(const char* name, bool append);
    ~CWriteFile() override;

    bool IsAvailable() const { return _file != nullptr; }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    // The file's length; the write position is left where it was.
    std::uint32_t GetSize() override;
    std::uint32_t GetPos() override;
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Write(const void* source, std::uint32_t count) override;
    bool Flush() override;

private:
    // The file is open and the OS layer that opened it still exists.
    bool HasFile() const;

    sys::file_handle _file = nullptr;
};

} // namespace quarn::kernel_impl
