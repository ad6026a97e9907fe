#include "audio/impl/bass_audio24.h"

#include "audio/impl/bass_music.h"
#include "audio/impl/bass_sound.h"
#include "audio/impl/bass_stream.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quarn::kernel_impl {

namespace {

constexpr ILog::ColorType k_blue = 4;
// How far ahead music is decoded.
constexpr int k_stream_buffer_ms = 1000;

int ErrorCode(const alayer::Mixer& mixer)
{
    return static_cast<int>(mixer.last_error());
}

// The name as the file system looks for it on the disk: a name starting with '/'
// unchanged, any other lower-cased with '/' separators.
std::string DiskName(const char* file)
{
    std::string name(file);
    if (name.empty() || name[0] == '/')
        return name;
    for (char& c : name)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The kernel's feed as the audio layer's live source.
class CFeedSource final : public alayer::LiveSource {
public:
    explicit CFeedSource(std::shared_ptr<IPcmFeed> feed)
        : _feed(std::move(feed))
    {
    }
    int Read(float* out, int count) override { return _feed->Read(out, count); }
    bool Ended() const override { return _feed->IsEnded(); }

private:
    std::shared_ptr<IPcmFeed> _feed;
};

} // namespace

CBassAudio24::CBassAudio24(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& fs, const IAudioManager::Ini& ini)
    : _log(log)
    , _fs(fs)
    , _no_sound(!ini.enabled)
    , _max_channels(ini.sample_max_channels)
    , _music_in_memory(ini.music_in_memory)
    , _mixer(std::make_shared<alayer::Mixer>(ini.frequency))
{
    if (ILog* l = Log())
        l->Debug("Audio system (BASS %x) creating...", alayer::version);
    if (_no_sound)
        return;

    OpenDevice(ini.frequency);
    if (!_mixer->SetStreamBuffer(k_stream_buffer_ms))
        if (ILog* l = Log())
            l->Error("Fail set buffer size (error code %d), ignore set.", ErrorCode(*_mixer));
    SetGlobalSoundVolume(ini.sound_volume);
    SetGlobalMusicVolume(ini.music_volume);
}

CBassAudio24::~CBassAudio24()
{
    if (ILog* l = Log())
        l->Debug("Audio system (BASS) destroying...");
    if (_device) {
        _device->Stop();
        _device->Close();
    } else {
        _mixer->StopAll();
    }
}

void CBassAudio24::OpenDevice(int frequency)
{
    auto device = std::make_unique<alayer::Device>(*_mixer);
    if (!device->Open()) {
        // The mixer stays without an output: every call still works and plays nothing.
        // A machine without a sound device plays the game all the same: a warning.
        if (ILog* l = Log())
            l->Warning("BASS Init failed, using no sound");
        _no_sound = true;
        return;
    }
    _device = std::move(device);
    ILog* l = Log();
    if (!l)
        return;
    const alayer::DeviceInfo current = _device->Current();
    l->Write(k_blue, true, "Sound Device: Name %s Driver %s", current.name.c_str(), current.driver.c_str());
    l->Write(k_blue, true, "Sample rate: %ld\n", static_cast<long>(frequency));
    l->Write(k_blue, true, "\nAvailable sound devices:");
    alayer::DeviceInfo info;
    for (int i = 0; _device->Describe(i, &info); ++i)
        if (info.enabled)
            l->Write(k_blue, true, "Sound Device %d: Name %s", i, info.name.c_str());
}

sound_handle CBassAudio24::LoadSound(const char* file)
{
    if (_no_sound)
        return sound_handle(new CBassSound(nullptr, alayer::no_handle));
    ILog* l = Log();
    if (!file) {
        if (l)
            l->Error("Fail load sound: empty file name.");
        return sound_handle(new CBassSound(nullptr, alayer::no_handle));
    }
    read_data_handle data = _fs.available() ? _fs->ReadFile(file) : read_data_handle();
    const std::uint8_t* bytes = data ? data->GetData() : nullptr;
    if (!bytes || data->GetSize() == 0) {
        if (l)
            l->Error("Fail load sound %s: io problem.", file);
        return sound_handle(new CBassSound(nullptr, alayer::no_handle));
    }
    const alayer::Handle sample = _mixer->LoadSample(bytes, data->GetSize(), _max_channels, true);
    if (!sample) {
        if (l)
            l->Error("Fail load sound %s: error code %d.", file, ErrorCode(*_mixer));
        return sound_handle(new CBassSound(nullptr, alayer::no_handle));
    }
    return sound_handle(new CBassSound(_mixer, sample));
}

music_handle CBassAudio24::InertMusic() const
{
    return music_handle(new CBassMusic(nullptr, alayer::no_handle));
}

music_handle CBassAudio24::LoadMusic(const char* file)
{
    if (_no_sound)
        return InertMusic();
    if (!file) {
        if (ILog* l = Log())
            l->Error("Fail load music: empty file name.");
        return InertMusic();
    }
    if (!_fs.available())
        return InertMusic();
    if (_fs->IsPackedFile(file) || _music_in_memory)
        return LoadMusicFromMemory(file);
    return LoadMusicFromDisk(file);
}

music_handle CBassAudio24::LoadFeed(std::shared_ptr<IPcmFeed> feed)
{
    if (_no_sound || !_device || !feed)
        return InertMusic();
    const int rate = feed->GetRate();
    const int channels = feed->GetChannels();
    const alayer::Handle handle
        = _mixer->CreateLiveStream(std::make_shared<CFeedSource>(std::move(feed)), rate, channels);
    if (handle)
        return music_handle(new CBassStream(_mixer, handle, read_data_handle()));
    if (ILog* l = Log())
        l->Error(
            "Fail play live sound (%d Hz, %d channels): error code %d.", rate, channels, ErrorCode(*_mixer));
    return InertMusic();
}

music_handle CBassAudio24::LoadMusicFromMemory(const char* file)
{
    read_data_handle data = _fs->ReadFile(file);
    const std::uint8_t* bytes = data ? data->GetData() : nullptr;
    if (!bytes || data->GetSize() == 0) {
        if (ILog* l = Log())
            l->Error("Fail load music %s: io problem.", file);
        return InertMusic();
    }
    alayer::Handle handle = _mixer->LoadModule(bytes, data->GetSize());
    if (handle)
        return music_handle(new CBassMusic(_mixer, handle));
    if (_mixer->last_error() == alayer::Error::not_module) {
        handle = _mixer->CreateStream(bytes, data->GetSize());
        if (handle)
            return music_handle(new CBassStream(_mixer, handle, data));
    }
    if (ILog* l = Log())
        l->Error("Fail load music %s: error code %d.", file, ErrorCode(*_mixer));
    return InertMusic();
}

music_handle CBassAudio24::LoadMusicFromDisk(const char* file)
{
    if (!_fs->IsExistFile(file)) {
        if (ILog* l = Log())
            l->Error("Fail load music %s: file is not exist.", file);
        return InertMusic();
    }
    const std::string path = DiskName(file);
    alayer::Handle handle = _mixer->LoadModuleFile(path.c_str());
    if (handle)
        return music_handle(new CBassMusic(_mixer, handle));
    if (_mixer->last_error() == alayer::Error::not_module) {
        handle = _mixer->CreateStreamFile(path.c_str());
        if (handle)
            return music_handle(new CBassStream(_mixer, handle, read_data_handle()));
    }
    if (ILog* l = Log())
        l->Error("Fail load music %s: error code %d.", file, ErrorCode(*_mixer));
    return InertMusic();
}

void CBassAudio24::SetGlobalMusicVolume(int volume)
{
    const int level = std::clamp(volume, 0, 100) * 100;
    _mixer->SetGlobalVolume(alayer::Kind::module, level);
    _mixer->SetGlobalVolume(alayer::Kind::stream, level);
}

void CBassAudio24::SetGlobalSoundVolume(int volume)
{
    _mixer->SetGlobalVolume(alayer::Kind::sample, std::clamp(volume, 0, 100) * 100);
}

int CBassAudio24::GetGlobalMusicVolume()
{
    return _mixer->GetGlobalVolume(alayer::Kind::module) / 100;
}

int CBassAudio24::GetGlobalSoundVolume()
{
    return _mixer->GetGlobalVolume(alayer::Kind::sample) / 100;
}

void CBassAudio24::Start()
{
    if (_device)
        _device->Start();
}

void CBassAudio24::Pause()
{
    if (_device)
        _device->Pause();
}

void CBassAudio24::Stop()
{
    if (_device) {
        _device->Stop();
        _device->Start();
    } else {
        _mixer->StopAll();
    }
}

core::static_interface<IAudioManager> CreateBassAudio24(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& fs, const IAudioManager::Ini& ini)
{
    return CBassAudio24::Create(log, fs, ini);
}

} // namespace quarn::kernel_impl
