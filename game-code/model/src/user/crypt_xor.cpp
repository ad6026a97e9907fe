#include "velmora/model/user/crypt_xor.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"

#include <cstdint>

void CryptXor(unsigned char* data, std::size_t size)
{
    if (!data)
        return;
    // A key stream that depends only on the position (xorshift32 from a fixed
    // seed), so the same call undoes itself.
    std::uint32_t state = 0x9E3779B9u;
    for (std::size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] ^= static_cast<unsigned char>(state >> 24);
    }
}

bool AcceptSaveDataHooks(const char* owner, SaveDataHook& encode, SaveDataHook& decode)
{
    if ((encode == nullptr) == (decode == nullptr))
        return true;
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("%s: only one of the save-data scramble hooks is set (%s); the saved data "
                                  "is written and read unscrambled",
            owner ? owner : "", encode ? "encode without decode" : "decode without encode");
    encode = nullptr;
    decode = nullptr;
    return false;
}
