/*
 * Replaces a file's content in one step: the bytes go to a temporary file beside it, are synced,
 * and are renamed over the path, so a save that breaks off midway leaves the earlier file as it
 * was. XML documents are first made into text in memory and then go the same way, as does the copy
 * kept of a damaged file that cannot be hard-linked. The hooks and the write fault are
 * process-wide atomics, set through the Set functions and read while a save runs.
 */
#include "velmora/model/user/save_file.h"

#include "quarn/core/buffer.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room reserved for a saved document's text; it grows past this when needed.
constexpr std::uint32_t k_document_reserve = 256 * 1024;

std::atomic<NoRoomHook> g_no_room_hook { nullptr };
std::atomic<bool> g_no_room_told { false };
std::atomic<int> g_write_fault { 0 };
std::atomic<SaveStepHook> g_step_hook { nullptr };

void Step(const std::string& path, bool placed)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // hook in between.
    if (const SaveStepHook hook = g_step_hook.load())
        hook(path, placed);
}

// The result is false in every case, so a caller can fill in the reason and the number and leave
// in one statement; either pointer may be null.
bool Fail(std::string* reason, const std::string& step, int error, int* number = nullptr)
{
    if (reason)
        *reason = step + ": " + std::strerror(error);
    if (number)
        *number = error;
    return false;
}

// A save that failed; the first for want of room is told.
bool SaveFailed(std::string* reason, int* number, const std::string& step, int error)
{
    const std::string text = step + ": " + std::strerror(error);
    if (IsNoRoomError(error)) {
        const NoRoomHook hook = g_no_room_hook.load();
        // The hook is tested first, so a failure met while none is set does not use up the one
        // telling; the exchange lets a single thread through.
        if (hook && !g_no_room_told.exchange(true))
            hook(text);
    }
    return Fail(reason, step, error, number);
}

bool WriteAll(int file, const char* bytes, std::size_t size)
{
    // A fault that is set fails every write before any byte goes out, until it is set back to 0.
    if (const int fault = g_write_fault.load()) {
        errno = fault;
        return false;
    }
    while (size > 0) {
        const ssize_t written = ::write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of no bytes sets no errno. It is counted as a full disk, so the failure has a
        // number and can reach the no-room hook.
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        // A write may take fewer bytes than asked: when 4096 of 10000 are written, the loop goes
        // on with the other 5904.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a/b" gives "/a" and "/b" gives "/"; a bare "b" gave "." above.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only durable once its folder is on the disk.
bool SyncFolder(const std::string& path)
{
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // A file system that cannot sync a folder answers EINVAL; that counts as done, or every save
    // there would be told as failed.
    const bool ok = ::fsync(folder) == 0 || errno == EINVAL;
    ::close(folder);
    return ok;
}

// True when the file at path holds exactly these bytes.
bool HoldsBytes(const std::string& path, const void* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const auto* expected = static_cast<const unsigned char*>(bytes);
    unsigned char chunk[4096];
    std::size_t at = 0;
    bool same = true;
    // The length is tested before memcmp, so a file longer than size is never compared past the
    // end of the expected bytes; a shorter one leaves at below size.
    for (std::size_t read; same && (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0; at += read)
        same = at + read <= size && std::memcmp(chunk, expected + at, read) == 0;
    std::fclose(file);
    return same && at == size;
}

} // namespace

bool IsNoRoomError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

void SetNoRoomHook(NoRoomHook hook)
{
    g_no_room_hook.store(hook);
    // A newly set hook gets a first telling of its own, even if an earlier hook was already told.
    g_no_room_told.store(false);
}

void SetSaveWriteFault(int error)
{
    g_write_fault.store(error);
}

void SetSaveStepHook(SaveStepHook hook)
{
    g_step_hook.store(hook);
}

void LogSaveFailure(const std::string& text, int error)
{
    if (!quarn::kernel::log.available())
        return;
    if (IsNoRoomError(error))
        quarn::kernel::log->Warning("%s", text.c_str());
    else
        quarn::kernel::log->Error("%s", text.c_str());
}

bool WriteSaveFile(const std::string& path, const void* data, std::size_t size, bool owner_only,
    std::string* reason, int* error_number)
{
    // Null data is allowed with size 0 and makes an empty file.
    if (path.empty() || (!data && size != 0))
        return Fail(reason, "no path", EINVAL, error_number);
    Step(path, false);
    const std::string temporary = path + ".tmp";
    const mode_t mode = owner_only ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (file < 0)
        return SaveFailed(reason, error_number, "cannot create " + temporary, errno);
    // A temporary file left by an earlier run keeps its mode; the owner-only
    // file must not stay readable to others.
    std::string step;
    if (owner_only && ::fchmod(file, mode) != 0)
        step = "cannot restrict " + temporary;
    else if (!WriteAll(file, static_cast<const char*>(data), size))
        step = "cannot write " + temporary;
    else if (::fsync(file) != 0)
        step = "cannot sync " + temporary;
    // Taken before close and remove, which may change errno; it has a meaning only when step is
    // set.
    int error = errno;
    if (::close(file) != 0 && step.empty()) {
        step = "cannot close " + temporary;
        error = errno;
    }
    // Skipped once any step has failed, so an incomplete temporary file never replaces the earlier
    // save.
    if (step.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        step = "cannot replace " + path;
        error = errno;
    }
    if (step.empty()) {
        Step(path, true);
        if (SyncFolder(path))
            return true;
        // The new file is in place; only its durability is in doubt.
        return SaveFailed(reason, error_number, "cannot sync the folder of " + path, errno);
    }
    std::remove(temporary.c_str());
    return SaveFailed(reason, error_number, step, error);
}

// Returns the name the damaged file is kept under, or an empty string on failure. The bytes must
// be the file's content: they are compared with earlier copies and written out when no link can be
// made.
std::string KeepDamagedFile(
    const std::string& path, const void* bytes, std::size_t size, bool move, std::string* reason)
{
    struct stat original { };
    if (::stat(path.c_str(), &original) != 0) {
        Fail(reason, "cannot find " + path, errno);
        return std::string();
    }
    if (!S_ISREG(original.st_mode)) {
        Fail(reason, path + " is no file", EISDIR);
        return std::string();
    }
    std::string name = path + ".damaged";
    bool kept = false;
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, up to a free name or a copy
    // that already matches.
    for (int n = 2;; ++n) {
        struct stat other { };
        if (::lstat(name.c_str(), &other) != 0)
            break;
        // Kept already (the same file, or one with the same bytes): once is enough.
        kept = (other.st_dev == original.st_dev && other.st_ino == original.st_ino)
            || (S_ISREG(other.st_mode) && HoldsBytes(name, bytes, size));
        if (kept)
            break;
        name = path + ".damaged-" + std::to_string(n);
    }
    if (kept) {
        // Unlinked rather than renamed: a rename between two hard links of one file does nothing
        // and would leave path behind.
        if (move && ::unlink(path.c_str()) != 0) {
            Fail(reason, "cannot remove " + path, errno);
            return std::string();
        }
    } else if (move) {
        if (std::rename(path.c_str(), name.c_str()) != 0) {
            Fail(reason, "cannot rename " + path + " to " + name, errno);
            return std::string();
        }
    } else if (::link(path.c_str(), name.c_str()) != 0) {
        // A copy keeps the file's permissions: an owner-only file stays owner-only.
        const bool owner_only = (original.st_mode & (S_IRWXG | S_IRWXO)) == 0;
        return WriteSaveFile(name, bytes, size, owner_only, reason) ? name : std::string();
    }
    SyncFolder(path);
    return name;
}

std::string SaveFolderFile(const char* name)
{
    if (!quarn::kernel::store.available())
        return std::string();
    // Joined as they stand, with no slash added; a null name gives the folder alone.
    return std::string(quarn::kernel::store->GetFolder()) + (name ? name : "");
}

bool WriteSaveXml(quarn::CXmlFile& document, const std::string& path, SaveDataHook encode, bool owner_only,
    std::string* reason, int* error)
{
    if (!quarn::kernel::fs.available())
        return Fail(reason, "no file system", ENODEV, error);
    const quarn::buffer_handle text(new quarn::core::buffer);
    text->reserve(k_document_reserve);
    const quarn::write_data_handle out = quarn::kernel::fs->WriteData(text);
    if (!out || !document.GetData(out))
        return Fail(reason, "cannot make the text of " + path, ENOMEM, error);
    // Runs on the finished text before the write, so the file holds what the hook leaves in the
    // buffer.
    if (encode)
        encode(text->data(), text->size());
    return WriteSaveFile(path, text->data(), text->size(), owner_only, reason, error);
}
