#include "quarn/systems/design_mode.h"

namespace quarn {

namespace {

bool g_enabled = false;
IDesignModeProvider* g_provider = nullptr;

} // namespace

void DesignModeEnable(bool enable)
{
    g_enabled = enable;
}

bool DesignModeIsEnabled()
{
    return g_enabled;
}

void DesignModeSetProvider(IDesignModeProvider* provider)
{
    g_provider = provider;
}

IDesignModeProvider* DesignModeGetProvider()
{
    return g_provider;
}

} // namespace quarn
