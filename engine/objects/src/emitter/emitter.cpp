#include "quarn/objects/emitter.h"

namespace quarn {

AEmitter::AEmitter(const std::string& name, float x, float y)
    : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, 0.0f, nullptr)
    , _name(name)
{
}

AEmitter::AEmitter(const char* name, float x, float y)
    : AEmitter(std::string(name ? name : ""), x, y)
{
}

} // namespace quarn
