#pragma once

#include "velmora/model/user/crypt_xor.h"

#include <cstddef>
#include <string>

namespace quarn {
class CXmlFile;
}

// Writes a saved file so that a crash at any moment leaves either the old file
// or the new one whole: the bytes go to "<path>.tmp" beside it, are flushed to
// the disk, and the temporary file then replaces the old one. owner_only makes
// the file readable and writable by its owner alone. False, the old file
// untouched, when any step fails.
bool WriteSaveFile(const std::string& path, const void* data, std::size_t size, bool owner_only = false);

// Keeps the bytes of a saved file that could not be read under a new name beside
// it ("<path>.damaged", then "<path>.damaged-2" and so on), so that the next save
// never destroys them. Answers the name used, or the empty text when nothing
// could be written.
std::string KeepDamagedCopy(const std::string& path, const void* data, std::size_t size);

// The path of a file in the save folder; empty while the store does not exist.
std::string SaveFolderFile(const char* name);

// The document's text, scrambled by encode when given, written as WriteSaveFile
// writes. False when the text could not be made or the file not written.
bool WriteSaveXml(quarn::CXmlFile& document, const std::string& path, SaveDataHook encode, bool owner_only);
