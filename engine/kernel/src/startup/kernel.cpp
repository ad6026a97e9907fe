#include "quarn/kernel/kernel.h"

#include <cstdio>
#include <string>

#include "quarn/core/assert.h"
#include "quarn/core/error_report.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/impl/audio_manager.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/input_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/impl/kernel_assert.h"
#include "quarn/kernel/impl/log_manager.h"
#include "quarn/kernel/impl/store_manager.h"
#include "quarn/os/os.h"
#include "quarn/sys/platform.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_sys.h"

namespace quarn::kernel_impl {

int kernel_create_stage = 0;

core::static_interface<IStoreManager> store_manager;
core::static_interface<ILogManager> log_manager;
core::static_interface<IFileSystemManager> file_system_manager;
core::static_interface<IWindowManager> window_manager;
core::static_interface<IGraphicsManager> graphics_manager;
core::static_interface<IAudioManager> audio_manager;
core::static_interface<IInputManager> input_manager;

namespace {

// A save folder from an older edition of the game is taken over when the
// current one holds no profiles yet.
const char* const k_legacy_work_folder = "Vesk/Velmora2";

void CreateStoreService(IStoreManager::Ini ini)
{
    store_manager = CreateStore(ini);
    const std::string folder = store_manager->GetStore()->GetFolder();
    const std::string work = ini.store_folder_in_work;
    const std::size_t at = work.empty() ? std::string::npos : folder.find(work);
    if (!os::io->ExistFile((folder + "profiles.xml").c_str()) && at != std::string::npos) {
        std::string legacy = folder;
        legacy.replace(at, work.size(), k_legacy_work_folder);
        if (os::io->ExistFile((legacy + "profiles.xml").c_str())) {
            ini.store_folder_in_work = k_legacy_work_folder;
            store_manager->Destroy();
            kernel::store.empty();
            store_manager = CreateStore(ini);
        }
    }
    kernel::store.fill(store_manager->GetStore());
}

// A pak in the user's documents folder wins over the shipped one.
std::string ChoosePakPath(const core::ustring& pak_file)
{
    std::string path = os::ios->GetSharedDocumentsFolder().str();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += pak_file.str();
    std::printf("try to use pak file %s\n", path.c_str());
    if (os::io->ExistFile(path.c_str())) {
        std::printf("pak file %s found\n", path.c_str());
        return path;
    }
    return pak_file.str();
}

void CreateFileSystem(const kernel::ini& k)
{
    const std::string pak_path = ChoosePakPath(k.pak_file);
    IFileSystemManager::Ini ini;
    ini.folder_mode = k.folder_mode;
    ini.locale_folder = k.locale_folder.empty() ? "locales/" + os::sys->GetDefaultLocaleId() + "/" : k.locale_folder;
    file_system_manager = CreatePakFileSystem(kernel::log.handle(), k.use_pak ? pak_path.c_str() : nullptr, ini);
    kernel::fs.fill(file_system_manager->GetFileSystem());
}

void CreateWindow(const kernel::ini& k)
{
    IWindowManager::Ini ini;
    ini.video_mode = k.video_mode;
    ini.windowed = k.wnd.wnd_mode != 0;
    ini.use_view_bounds = k.use_view_bounds;
    ini.flags = k.wnd.wnd_flags;
    ini.name = k.wnd.wnd_name;
    ini.title = k.wnd.wnd_title;
    ini.icon = k.wnd.wnd_icon;
    window_manager = CreateMacWindow(kernel::log.handle(), ini);
    kernel::window.fill(window_manager->GetWindow());
    kernel::window_internal.fill(window_manager->GetWindowInternal());
}

void CreateGraphics(const kernel::ini& k)
{
    IGraphicsManager::Ini ini;
    ini.video_mode = k.video_mode;
    ini.fit_to_screen = k.fit_to_screen;
    ini.z_buffer = k.z_buffer;
    ini.clipping = k.clipping;
    ini.gamma = k.gamma;
    ini.content_scale = iosGetAppScale();
    graphics_manager = CreateOglGraphics(kernel::log.handle(), kernel::fs.handle(), kernel::window.handle(),
                                         kernel::window_internal.handle(), ini);
    kernel::graphics.fill(graphics_manager->GetGraphics());
    kernel::graphics_internal.fill(graphics_manager->GetGraphicsInternal());
}

void CreateAudio(const kernel::ini& k)
{
    IAudioManager::Ini ini;
    ini.enabled = true;
    ini.frequency = k.frequency;
    ini.sound_volume = k.sound_volume;
    ini.music_volume = k.music_volume;
    ini.sample_max_channels = k.sample_max_channels;
    ini.music_in_memory = k.music_in_memory;
    audio_manager = CreateBassAudio24(kernel::log.handle(), kernel::fs.handle(), ini);
    kernel::audio.fill(audio_manager->GetAudio());
}

void CreateInput(const kernel::ini& k)
{
    IInputManager::Ini ini;
    ini.speed = k.mouse_speed;
    ini.swap = k.mouse_swap;
    input_manager = CreateWinInput(kernel::log.handle(), kernel::window.handle(), kernel::window_internal.handle(),
                                   kernel::graphics.handle(), ini);
    kernel::input.fill(input_manager->GetInput());
    kernel::input_internal.fill(input_manager->GetInputInternal());
    kernel::keyboard.fill(input_manager->GetKeyboard());
    kernel::mouse.fill(input_manager->GetMouse());
}

// Destroys a service through its manager, then empties its slots.
template <class Manager, class... Slots>
void DestroyService(core::static_interface<Manager>& manager, const Slots&... slots)
{
    if (manager.get())
        manager->Destroy();
    manager = {};
    (slots.empty(), ...);
}

} // namespace

} // namespace quarn::kernel_impl

namespace quarn::kernel {

using namespace kernel_impl;

void Create(const ini& k)
{
    os::Create();
    set_kernel_crash_box_title(k.title.c_str());
    core::set_user_assert_handler(&_kernel_assert_processing);
    core::set_error_reporter(&_kernel_report_error);
    kernel_create_stage = 1;

    IStoreManager::Ini store_ini;
    store_ini.location = k.store_location;
    store_ini.store_folder_in_exec = k.store_exec_folder.str();
    store_ini.store_folder_in_work = k.store_work_folder.str();
    CreateStoreService(store_ini);
    kernel_create_stage = 2;

    log_manager = k.html_log ? CreateHtmlLog(kernel::store.handle(), k.log_file.c_str()) : CreateEmptyLog();
    kernel::log.fill(log_manager->GetLog());
    kernel::log->InfoBold("Creating engine kernel...");
    kernel::log->Write(4, false, "Save folder: %s", kernel::store->GetFolder());
    kernel_create_stage = 3;

    CreateFileSystem(k);
    kernel_create_stage = 4;
    CreateWindow(k);
    kernel_create_stage = 5;
    CreateGraphics(k);
    kernel_create_stage = 6;
    CreateAudio(k);
    kernel_create_stage = 7;
    CreateInput(k);
    kernel_create_stage = 8;
}

void Destroy()
{
    if (kernel_create_stage > 2) {
        kernel::log->InfoBold("Destroying engine kernel...");
        if (kernel_create_stage > 7)
            DestroyService(input_manager, kernel::mouse, kernel::keyboard, kernel::input_internal, kernel::input);
        if (kernel_create_stage > 6)
            DestroyService(audio_manager, kernel::audio);
        if (kernel_create_stage > 5)
            DestroyService(graphics_manager, kernel::graphics_internal, kernel::graphics);
        if (kernel_create_stage > 4)
            DestroyService(window_manager, kernel::window_internal, kernel::window);
        if (kernel_create_stage > 3)
            DestroyService(file_system_manager, kernel::fs);
        kernel::log->InfoBold("All seems ok. Bye.");
        DestroyService(log_manager, kernel::log);
        core::set_error_reporter(nullptr);
        core::set_user_assert_handler(nullptr);
    }
    if (kernel_create_stage > 1) {
        DestroyService(store_manager, kernel::store);
    }
    if (kernel_create_stage >= 1)
        os::Destroy();
    kernel_create_stage = 0;
}

} // namespace quarn::kernel
