#include "velmora/scenes/common/common_dialogs.h"

void CCommonDialogs::Init(std::uint32_t stage)
{
    _stage = stage;
}

bool CCommonDialogs::ProcessCommonCheats()
{
    return false;
}
