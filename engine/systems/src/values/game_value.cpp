#include "quarn/systems/game_value.h"

#include "quarn/registry/engine.h"
#include "quarn/systems/loop.h"

namespace quarn {

CGameValue::CGameValue(std::string name, updater update, const core::param& value, const core::param& first,
    const core::param& second)
    : _name(std::move(name))
    , _param1(first)
    , _param2(second)
    , _value(value)
    , _updater(update)
{
}

int CGameValue::Update()
{
    const std::uint32_t frame = engine::loop.available() ? engine::loop->GetFrame() : 0;
    if (frame == _frame)
        return _changed;
    _frame = frame;
    _changed = 0;
    if (_updater)
        _updater(*this);
    return _changed;
}

} // namespace quarn
