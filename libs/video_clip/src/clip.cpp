#include "vclip/clip.h"

#include "demuxer.h"
#include "picture_queue.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace vclip {

namespace {

// Pictures decoded ahead of the one shown.
constexpr int k_slots = 6;
// Sound decoded ahead; the pictures' slots keep the decoder far closer than this.
constexpr double k_sound_seconds = 2.0;

} // namespace

struct Clip::Impl {
    const std::uint8_t* data;
    std::size_t size;
    std::atomic<bool> stop { false };
    std::atomic<State> state { State::opening };
    PictureQueue pictures;
    // Set by the thread before `state` leaves opening; read only after.
    std::string error;
    // Set by the thread before `state` becomes ended; read only after.
    std::string damage;
    std::shared_ptr<Sound> sound;
    std::thread thread;

    void Run();
    void Fail(std::string why)
    {
        error = std::move(why);
        state.store(State::failed, std::memory_order_release);
    }
};

void Clip::Impl::Run()
{
    Demuxer demuxer(stop);
    std::string why;
    if (!demuxer.Open(data, size, &why)) {
        Fail(stop.load() ? "stopped" : why);
        return;
    }
    pictures.Allocate(demuxer.width(), demuxer.height(), k_slots);
    if (demuxer.sound_rate() > 0)
        sound = std::make_shared<Sound>(demuxer.sound_rate(), demuxer.sound_channels(), k_sound_seconds);
    state.store(State::playing, std::memory_order_release);

    while (demuxer.Step(pictures, sound.get())) { }
    if (!stop.load())
        demuxer.Flush(pictures, sound.get());
    if (sound)
        sound->End();
    if (pictures.Published() == 0 && !stop.load()) {
        const std::string damage_seen = demuxer.Damage();
        Fail(
            "no picture in it could be decoded" + (damage_seen.empty() ? std::string() : ": " + damage_seen));
        return;
    }
    if (!stop.load())
        damage = demuxer.Damage();
    state.store(State::ended, std::memory_order_release);
}

Clip::Clip(const void* data, std::size_t size)
    : _impl(std::make_unique<Impl>())
{
    _impl->data = static_cast<const std::uint8_t*>(data);
    _impl->size = data ? size : 0;
    _impl->thread = std::thread([impl = _impl.get()] { impl->Run(); });
}

Clip::~Clip()
{
    _impl->stop.store(true);
    _impl->pictures.Stop();
    _impl->thread.join();
}

State Clip::state() const
{
    return _impl->state.load(std::memory_order_acquire);
}

std::string Clip::error() const
{
    return state() == State::failed ? _impl->error : std::string();
}

std::string Clip::damage() const
{
    return state() == State::ended ? _impl->damage : std::string();
}

int Clip::width() const
{
    const State now = state();
    return now == State::playing || now == State::ended ? _impl->pictures.width() : 0;
}

int Clip::height() const
{
    const State now = state();
    return now == State::playing || now == State::ended ? _impl->pictures.height() : 0;
}

std::shared_ptr<Sound> Clip::sound() const
{
    const State now = state();
    return now == State::playing || now == State::ended ? _impl->sound : nullptr;
}

bool Clip::PictureDue(double seconds) const
{
    const State now = state();
    return (now == State::playing || now == State::ended) && _impl->pictures.Due(seconds);
}

bool Clip::TakePicture(double seconds, std::uint32_t* out, int stride)
{
    const State now = state();
    if ((now != State::playing && now != State::ended) || !out || stride < _impl->pictures.width())
        return false;
    return _impl->pictures.Take(seconds, out, stride);
}

bool Clip::Finished(double seconds) const
{
    return state() == State::ended && _impl->pictures.Empty() && seconds >= _impl->pictures.End();
}

} // namespace vclip
