#pragma once

#include "velmora/model/user/crypt_xor.h"

#include <cstddef>
#include <string>

namespace quarn {
class CXmlFile;
}

// Writes a saved file so that a crash or a power cut at any moment leaves either
// the old file or the new one whole: the bytes go to "<path>.tmp" beside it and
// are synced, the temporary file replaces the old one and the folder is synced.
// owner_only makes the file readable and writable by its owner alone. False,
// the old file untouched, when any step fails; reason then names the step and
// the system's reason, and error holds the system's error number. The first
// save of the run that fails for want of room is told to the no-room hook.
bool WriteSaveFile(const std::string& path, const void* data, std::size_t size, bool owner_only = false,
    std::string* reason = nullptr, int* error = nullptr);

// Whether the system's error number says the disk, or the user's quota on it,
// has no room left.
bool IsNoRoomError(int error);

// Told on the saving thread at the first save that fails for want of room, with
// the reason WriteSaveFile gives: a full disk is the player's to mend and is
// said once, not at each file. Later saves that fail so are not told; setting a
// hook (null for none) starts afresh.
using NoRoomHook = void (*)(const std::string& reason);
void SetNoRoomHook(NoRoomHook hook);

// Stands in for a disk that refuses bytes, in tests: while error is not 0 every
// save fails at its write with that error number.
void SetSaveWriteFault(int error);
// In tests: called as each save file's write begins and once the new file is
// in its place (placed), so that a test can stop the run between the two.
using SaveStepHook = void (*)(const std::string& path, bool placed);
void SetSaveStepHook(SaveStepHook hook);

// A save that failed, in the engine's log: a warning where the disk had no room
// (told once already by the hook), else an error.
void LogSaveFailure(const std::string& text, int error);

// Keeps a saved file that could not be read under a second name beside it
// ("<path>.damaged", then "<path>.damaged-2" and so on), once: a file whose
// bytes are kept already is not kept again. With move the file is renamed there
// (the caller has nothing of it worth saving); else it is linked there (copied,
// with its permissions, where links cannot be made) and the caller writes over
// the old name. Either way the kept file keeps the permissions it had. bytes
// are what was read of it. Answers the name it is kept under, or the empty text
// (with reason) when it could not be kept: then nothing may write over it.
std::string KeepDamagedFile(
    const std::string& path, const void* bytes, std::size_t size, bool move, std::string* reason = nullptr);

// The path of a file in the save folder; empty while the store does not exist.
std::string SaveFolderFile(const char* name);

// The document's text, scrambled by encode when given, written as WriteSaveFile
// writes. False (with reason and error) when the text could not be made or the
// file not written.
bool WriteSaveXml(quarn::CXmlFile& document, const std::string& path, SaveDataHook encode, bool owner_only,
    std::string* reason = nullptr, int* error = nullptr);
