#pragma once

#include "quarn/kernel/read_data.h"

#include <memory>

namespace quarn::kernel_impl {

// A read stream over a disk file, open for the stream's life. Its size is measured
// at open. Memorize keeps one copy of the whole file, from which reads are then served.
class CReadFile : public IReadData, public core::referrable {
public:
    explicit CReadFile(const char* name);
    ~CReadFile() override;

    bool IsAvailable() const { return _file != nullptr; }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::uint8_t* GetData() override;
    std::uint32_t GetSize() override { return _size; }
    std::uint32_t GetPos() override;
    bool Memorize(bool keep) override;
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;

private:
    // The file is open and the OS layer that opened it still exists.
    bool HasFile() const;

    sys::file_handle _file = nullptr;
    std::uint32_t _size = 0;
    std::unique_ptr<std::uint8_t[]> _copy;
};

} // namespace quarn::kernel_impl
