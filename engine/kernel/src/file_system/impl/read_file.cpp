#include "read_file.h"

#include "quarn/os/os_io.h"
#include "quarn/registry/os.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace quarn::kernel_impl {

CReadFile::CReadFile(const char* name)
    : _file(os::io.available() ? os::io->OpenFile(name, "rb") : nullptr)
{
    if (!_file)
        return;
    os::io->SeekFile(_file, 0, sys::seek_end);
    const std::int64_t end = os::io->TellFile(_file);
    // Offsets are 32-bit; a larger file reads as its first 4 GiB.
    constexpr std::int64_t k_max = std::numeric_limits<std::uint32_t>::max();
    _size = static_cast<std::uint32_t>(end <= 0 ? 0 : std::min(end, k_max));
    os::io->SeekFile(_file, 0, sys::seek_set);
}

CReadFile::~CReadFile()
{
    // Without the OS layer the file was closed when the layer went.
    if (HasFile())
        os::io->CloseFile(_file);
}

bool CReadFile::HasFile() const
{
    return _file && os::io.available();
}

const std::uint8_t* CReadFile::GetData()
{
    return Memorize(true) ? _copy.get() : nullptr;
}

std::uint32_t CReadFile::GetPos()
{
    if (!HasFile())
        return 0;
    constexpr std::int64_t k_max = std::numeric_limits<std::uint32_t>::max();
    const std::int64_t pos = os::io->TellFile(_file);
    return static_cast<std::uint32_t>(pos <= 0 ? 0 : std::min(pos, k_max));
}

bool CReadFile::Memorize(bool keep)
{
    if (!keep) {
        _copy.reset();
        return false;
    }
    if (!_file)
        return false;
    if (_copy)
        return true;
    if (!HasFile())
        return false;
    // new[0] still gives a block, so an empty file memorises too.
    _copy.reset(new (std::nothrow) std::uint8_t[_size]);
    if (!_copy)
        return false;
    const std::int64_t pos = os::io->TellFile(_file);
    os::io->SeekFile(_file, 0, sys::seek_set);
    if (os::io->ReadFile(_copy.get(), 1, _size, _file) != _size)
        _copy.reset();
    os::io->SeekFile(_file, pos, sys::seek_set);
    return _copy != nullptr;
}

bool CReadFile::Seek(std::int32_t offset, sys::seek_at origin)
{
    return HasFile() && os::io->SeekFile(_file, offset, origin);
}

std::uint32_t CReadFile::Read(void* destination, std::uint32_t count)
{
    if (!HasFile())
        return 0;
    if (!_copy)
        return static_cast<std::uint32_t>(os::io->ReadFile(destination, 1, count, _file));
    if (!destination)
        return 0;
    const std::int64_t pos = os::io->TellFile(_file);
    if (pos < 0 || pos >= _size)
        return 0;
    const std::uint32_t delivered = std::min(count, _size - static_cast<std::uint32_t>(pos));
    std::memcpy(destination, _copy.get() + pos, delivered);
    os::io->SeekFile(_file, delivered, sys::seek_cur);
    return delivered;
}

} // namespace quarn::kernel_impl
