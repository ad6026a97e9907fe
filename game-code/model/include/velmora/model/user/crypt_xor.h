#pragma once

#include <cstddef>

// A save-data scramble hook: transforms the bytes in place.
using SaveDataHook = void (*)(unsigned char* data, std::size_t size);

// The save-data scrambler: any length, in place, and its own inverse, so one
// routine serves as both hooks. It keeps the saved files from casual reading
// and editing; it is no protection against anyone who has the program.
void CryptXor(unsigned char* data, std::size_t size);

// The hooks a saved file may be written and read with. Only one of the two
// would write what cannot be read back (or read what was never scrambled), so
// that pair is refused: an error naming the owner is logged and both answer
// null. Answers whether the pair was accepted.
bool AcceptSaveDataHooks(const char* owner, SaveDataHook& encode, SaveDataHook& decode);
