#include "alayer/device.h"

#include <SDL.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace alayer {

namespace {

// Output frames per callback: about 23 ms at 44.1 kHz.
constexpr Uint16 callback_frames = 1024;

} // namespace

struct Device::Worker {
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    bool feed = false; // the mixer asked for a feed before the planned one
    std::thread thread;
};

Device::Device(Mixer& mixer)
    : _mixer(mixer)
{
}

Device::~Device()
{
    Close();
}

bool Device::Open()
{
    if (_device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = _mixer.frequency();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = callback_frames;
    want.callback = &Device::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to the device, so the mixer always makes
    // stereo floats at its own rate.
    SDL_AudioSpec have;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _device = id;

    _worker = std::make_unique<Worker>();
    _mixer.SetFeedWake([worker = _worker.get()] {
        {
            std::lock_guard<std::mutex> guard(worker->lock);
            worker->feed = true;
        }
        worker->wake.notify_all();
    });
    _worker->thread = std::thread([this] { Decode(); });
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void Device::Close()
{
    if (!_device)
        return;
    SDL_CloseAudioDevice(_device); // waits for a running callback
    _device = 0;
    {
        std::lock_guard<std::mutex> guard(_worker->lock);
        _worker->quit = true;
    }
    _worker->wake.notify_all();
    _worker->thread.join();
    _mixer.SetFeedWake(nullptr);
    _worker.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

DeviceInfo Device::Current() const
{
    DeviceInfo info;
    if (!_device)
        return info;
    char* name = nullptr;
    SDL_AudioSpec device_format;
    if (SDL_GetDefaultAudioInfo(&name, &device_format, 0) == 0 && name) {
        info.name = name;
        SDL_free(name);
    } else {
        info.name = "default";
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    info.driver = driver ? driver : "";
    info.enabled = true;
    return info;
}

bool Device::Describe(int index, DeviceInfo* info) const
{
    if (!_device || index < 0 || index >= SDL_GetNumAudioDevices(0))
        return false;
    const char* name = SDL_GetAudioDeviceName(index, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    info->name = name ? name : "";
    info->driver = driver ? driver : "";
    info->enabled = name != nullptr;
    return true;
}

void Device::Start()
{
    if (_device)
        SDL_PauseAudioDevice(_device, 0);
}

void Device::Pause()
{
    if (_device)
        SDL_PauseAudioDevice(_device, 1);
}

void Device::Stop()
{
    _mixer.StopAll();
    Pause();
}

void Device::Callback(void* self, unsigned char* stream, int length)
{
    auto* me = static_cast<Device*>(self);
    me->_mixer.Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

void Device::Decode()
{
    // Named so that per-thread measures tell decoding from the rest.
    pthread_setname_np(pthread_self(), "audio-decode");
    std::unique_lock<std::mutex> guard(_worker->lock);
    while (!_worker->quit) {
        _worker->feed = false;
        guard.unlock();
        const std::chrono::milliseconds wait(_mixer.Feed());
        guard.lock();
        // Sleeps until the streams need decoding, or until the mixer says a need arose.
        _worker->wake.wait_for(guard, wait, [this] { return _worker->quit || _worker->feed; });
    }
}

} // namespace alayer
