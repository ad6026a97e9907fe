#include "velmora/model/user/save_file.h"

#include "quarn/core/buffer.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/store.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int k_max_damaged_copies = 1000;
// Room reserved for a saved document's text; it grows past this when needed.
constexpr std::uint32_t k_document_reserve = 256 * 1024;

bool WriteAll(int file, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

bool WriteSaveFile(const std::string& path, const void* data, std::size_t size, bool owner_only)
{
    if (path.empty() || (!data && size != 0))
        return false;
    const std::string temporary = path + ".tmp";
    const mode_t mode = owner_only ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (file < 0)
        return false;
    // A temporary file left by an earlier run keeps its mode; the owner-only
    // file must not stay readable to others.
    bool ok = !owner_only || ::fchmod(file, mode) == 0;
    ok = ok && WriteAll(file, static_cast<const char*>(data), size);
    ok = ok && ::fsync(file) == 0;
    ok = ::close(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

std::string KeepDamagedCopy(const std::string& path, const void* data, std::size_t size)
{
    std::string name = path + ".damaged";
    for (int n = 2; Exists(name); ++n) {
        if (n > k_max_damaged_copies)
            return std::string();
        name = path + ".damaged-" + std::to_string(n);
    }
    return WriteSaveFile(name, data, size) ? name : std::string();
}

std::string SaveFolderFile(const char* name)
{
    if (!quarn::kernel::store.available())
        return std::string();
    return std::string(quarn::kernel::store->GetFolder()) + (name ? name : "");
}

bool WriteSaveXml(quarn::CXmlFile& document, const std::string& path, SaveDataHook encode, bool owner_only)
{
    if (!quarn::kernel::fs.available())
        return false;
    const quarn::buffer_handle text(new quarn::core::buffer);
    text->reserve(k_document_reserve);
    const quarn::write_data_handle out = quarn::kernel::fs->WriteData(text);
    if (!out || !document.GetData(out))
        return false;
    if (encode)
        encode(text->data(), text->size());
    return WriteSaveFile(path, text->data(), text->size(), owner_only);
}
