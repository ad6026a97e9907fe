#include "write_file.h"

#include "quarn/os/os_io.h"
#include "quarn/registry/os.h"

#include <algorithm>
#include <limits>

namespace quarn::kernel_impl {

namespace {

std::uint32_t ToU32(std::int64_t value)
{
    constexpr std::int64_t k_max = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value <= 0 ? 0 : std::min(value, k_max));
}

} // namespace

CWriteFile::CWriteFile(const char* name, bool append)
    : _file(os::io.available() ? os::io->OpenFile(name, append ? "ab" : "wb") : nullptr)
{
}

CWriteFile::~CWriteFile()
{
    // Without the OS layer the file was closed when the layer went.
    if (HasFile())
        os::io->CloseFile(_file);
}

bool CWriteFile::HasFile() const
{
    return _file && os::io.available();
}

std::uint32_t CWriteFile::GetSize()
{
    if (!HasFile())
        return 0;
    // Measured at the end and then put back, so a size query never makes the
    // next write land over the start of the file.
    const std::int64_t pos = os::io->TellFile(_file);
    os::io->SeekFile(_file, 0, sys::seek_end);
    const std::int64_t end = os::io->TellFile(_file);
    os::io->SeekFile(_file, pos, sys::seek_set);
    return ToU32(end);
}

std::uint32_t CWriteFile::GetPos()
{
    return HasFile() ? ToU32(os::io->TellFile(_file)) : 0;
}

bool CWriteFile::Seek(std::int32_t offset, sys::seek_at origin)
{
    return HasFile() && os::io->SeekFile(_file, offset, origin);
}

std::uint32_t CWriteFile::Write(const void* source, std::uint32_t count)
{
    return HasFile() ? static_cast<std::uint32_t>(os::io->WriteFile(source, 1, count, _file)) : 0;
}

bool CWriteFile::Flush()
{
    return HasFile() && os::io->FlushFile(_file);
}

} // namespace quarn::kernel_impl
