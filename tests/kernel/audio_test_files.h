#pragma once

// Shared by the audio system's test suites: files served from memory, and a
// fixture that creates the audio system on SDL's dummy output.

#include "memory_read_data.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/impl/audio_manager.h"
#include "recording_log.h"
#include "scoped_env.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace quarn::test {

// Files for the audio system: `packed` ones as if in the pak, `disk` ones as
// names that exist outside it (read from the real disk when asked for whole).
class AudioTestFiles final : public IFileSystem {
public:
    std::map<std::string, std::string> packed;
    std::map<std::string, std::string> disk; // name -> real path
    int reads = 0;

    bool IsExistFile(const char* name) override { return packed.count(name) || disk.count(name); }
    bool IsPackedFile(const char* name) override { return packed.count(name) != 0; }
    bool ResetFile(const char*) override { return false; }
    read_data_handle ReadFile(const char* name) override
    {
        ++reads;
        if (auto it = packed.find(name); it != packed.end())
            return read_data_handle(new MemoryReadData(it->second));
        if (auto it = disk.find(name); it != disk.end())
            return read_data_handle(new MemoryReadData(ReadDiskFile(it->second)));
        return {};
    }
    read_data_handle ReadData(const void*, std::uint32_t, void (*)(const void*)) override { return {}; }
    read_data_handle ReadData(const buffer_handle&) override { return {}; }
    write_data_handle WriteFile(const char*, bool) override { return {}; }
    write_data_handle WriteData(void*, std::uint32_t, std::uint32_t) override { return {}; }
    write_data_handle WriteData(const buffer_handle&) override { return {}; }
};

// Creates the audio system on SDL's dummy output, with the log and files of the
// fixture in their slots.
class AudioFixture : public ::testing::Test {
protected:
    void TearDown() override { Close(); }

    IAudio& Open(const kernel_impl::IAudioManager::Ini& ini = {})
    {
        Close();
        _manager = kernel_impl::CreateBassAudio24(kernel::log.handle(), kernel::fs.handle(), ini);
        return *_manager->GetAudio().get();
    }
    void Close()
    {
        if (_manager.available())
            _manager->Destroy();
    }

    ScopedEnv _driver { "SDL_AUDIODRIVER", "dummy" };
    RecordingLog _log;
    AudioTestFiles _files;
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &_log };
    ScopedSlot<kernel::layer, IFileSystem> _fs_slot { kernel::fs, &_files };
    core::static_interface<kernel_impl::IAudioManager> _manager;
};

} // namespace quarn::test
