#include "quarn/objects/sprite_frame_animation.h"

#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"

#include <new>

namespace quarn {

CSpriteFrameAnimation::CSpriteFrameAnimation(const SpriteDesc& kind)
    : _frames(kind.frames)
    , _frame_count(static_cast<std::uint32_t>(kind.frames.size()))
    , _mode(kind.ani_mode)
    , _loops(kind.loops)
    , _start_frame(kind.start_frame)
{
}

bool CSpriteFrameAnimation::IsPlayable() const
{
    return _frame_count > 0 && ((_mode & ani_loop) != 0 || _loops > 0);
}

void CSpriteFrameAnimation::ApplyToOwner()
{
    if ((_mode & ani_autostart) != 0 && IsPlayable())
        Start();
    else
        ResetToStart();
}

void CSpriteFrameAnimation::ResetToStart()
{
    _loops_done = 0;
    _direction = (_mode & ani_backward) != 0 ? -1 : 1;
    ChooseStartFrame();
    if (_frame_count > 0)
        ShowFrame();
}

void CSpriteFrameAnimation::ChooseStartFrame()
{
    if (_frame_count == 0)
        return;
    std::uint32_t start = 0;
    if ((_mode & ani_random_start) != 0)
        start = static_cast<std::uint32_t>(core::random_int(0, static_cast<int>(_frame_count - 1)));
    else if ((_mode & ani_fixed_start) != 0)
        start = _start_frame % _frame_count;
    else if ((_mode & ani_backward) != 0)
        start = _frame_count - 1;
    _start_frame = start;
    _frame = start;
}

void CSpriteFrameAnimation::ShowFrame()
{
    const SpriteDesc::Frame& frame = _frames[_frame];
    if (_owner)
        _owner->SetTexRect({ frame.left, frame.top, frame.right, frame.bottom });
    _frame_duration = frame.duration;
}

bool CSpriteFrameAnimation::AdvanceFrame()
{
    const std::uint32_t n = _frame_count;
    if (n == 0)
        return false;
    const std::uint32_t f = _frame;
    const bool pingpong = (_mode & ani_pingpong) != 0;
    const bool backward = (_mode & ani_backward) != 0;
    bool advance;
    if (_direction < 1) {
        if (f == 0 && pingpong)
            _direction = 1;
        const std::uint32_t end = HasStart() ? (_start_frame + 1) % n : 0;
        advance = f != end || (pingpong && backward);
    } else {
        if (f == n - 1 && pingpong)
            _direction = -1;
        const std::uint32_t end
            = HasStart() ? static_cast<std::uint32_t>((std::uint64_t(_start_frame) + n - 1) % n) : n - 1;
        advance = f != end || (pingpong && !backward);
    }
    if (!advance) {
        ++_loops_done;
        const bool finite = (_mode & ani_finite_loop) != 0;
        const bool endless = (_mode & ani_loop) != 0;
        if (_finish || (!finite && !endless) || (finite && _loops_done >= _loops))
            return false;
    }
    const std::int64_t next = (std::int64_t(n) + f + _direction) % std::int64_t(n);
    _frame = static_cast<std::uint32_t>(next);
    ShowFrame();
    return true;
}

std::unique_ptr<AAnimation<CSprite>> CSpriteFrameAnimation::Clone() const
{
    try {
        return std::make_unique<CSpriteFrameAnimation>(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CSpriteFrameAnimation::SetMode(int mode)
{
    const int previous = _mode;
    _mode = mode;
    if (!_playing) {
        if ((mode & ani_autostart) != 0)
            Start();
        else
            ResetToStart();
        return;
    }
    if (((previous ^ mode) & ani_backward) != 0)
        _direction = -_direction;
}

void CSpriteFrameAnimation::SetFrame(std::uint32_t frame)
{
    if (_frame_count == 0)
        return;
    _frame = frame % _frame_count;
    ShowFrame();
}

void CSpriteFrameAnimation::SetStartFrame(std::uint32_t frame)
{
    if (_frame_count == 0)
        return;
    _start_frame = frame % _frame_count;
    if (!_playing && HasStart()) {
        _frame = _start_frame;
        ShowFrame();
    }
}

std::uint32_t CSpriteFrameAnimation::GetLoopSize() const
{
    if (_frame_count == 0)
        return 0;
    return (_mode & ani_pingpong) != 0 ? 2 * _frame_count - 2 : _frame_count;
}

float CSpriteFrameAnimation::GetLoopTime() const
{
    if (_frame_count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (const SpriteDesc::Frame& frame : _frames)
        sum += _speed * frame.duration;
    if ((_mode & ani_pingpong) == 0)
        return sum;
    return 2.0f * sum - _speed * _frames.front().duration - _speed * _frames.back().duration;
}

} // namespace quarn
