/*
 * Starts the engine kernel as a fixed list of steps and takes it down in the reverse order. A step
 * after the OS services creates its manager from the caller's kernel::ini, keeps it in a
 * file-level handle and publishes its services through the kernel:: handles. Later steps are given
 * the handles of earlier ones, so k_steps is a dependency order: log before file system, window
 * before graphics, graphics before input. kernel_create_stage carries the progress from Create to
 * Destroy, so that a start which stopped half way can be undone.
 */
#include "quarn/kernel/kernel.h"

#include "quarn/core/assert.h"
#include "quarn/core/error_report.h"
#include "quarn/core/startup_step.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/impl/audio_manager.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/input_manager.h"
#include "quarn/kernel/impl/kernel_assert.h"
#include "quarn/kernel/impl/log_manager.h"
#include "quarn/kernel/impl/store_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_sys.h"
#include "quarn/sys/platform.h"

#include <cstdio>
#include <string>

namespace quarn::kernel_impl {

// How far start-up has come: 0 before the first step, then moved by the step walkers.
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
// The current save folder when the older edition's was taken over instead; the
// log, made after the store, says so.
std::string g_passed_over_folder;

// Makes the store, looks where it landed, and makes it a second time on the older folder if the
// profiles are there. With the work name "A/New" the folder "/home/u/A/New/" gives the candidate
// "/home/u/Vesk/Velmora2/". Taking over means pointing at that folder; no file is copied.
void CreateStoreService(IStoreManager::Ini ini)
{
    g_passed_over_folder.clear();
    store_manager = CreateStore(ini);
    // Asking for the folder also creates it, so the current folder is normally on disk even when
    // the older one is chosen below.
    const std::string folder = store_manager->GetStore()->GetFolder();
    const std::string work = ini.store_folder_in_work;
    // npos covers an empty work name and a folder that does not contain it, such as one beside the
    // executable; there is then nothing to replace and the first store stays.
    const std::size_t at = work.empty() ? std::string::npos : folder.find(work);
    if (!os::io->ExistFile((folder + "profiles.xml").c_str()) && at != std::string::npos) {
        std::string legacy = folder;
        legacy.replace(at, work.size(), k_legacy_work_folder);
        if (os::io->ExistFile((legacy + "profiles.xml").c_str())) {
            g_passed_over_folder = folder;
            ini.store_folder_in_work = k_legacy_work_folder;
            // CStore is a singleton whose settings are fixed at construction, so a changed folder
            // name takes a new instance, and the old one goes first.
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
    // An empty documents folder leaves the bare pak name here, so the test below looks at the same
    // path that the fallback returns. Otherwise "/docs" and "data.pak" give "/docs/data.pak".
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
    // Looked up even when use_pak is off; the result is then not passed on. The string is a local
    // because the file system is given a pointer into it.
    const std::string pak_path = ChoosePakPath(k.pak_file);
    IFileSystemManager::Ini ini;
    ini.folder_mode = k.folder_mode;
    // An empty setting falls back to the system locale: an id of "en" gives "locales/en/". A
    // folder set by the caller is used as it is, with no slash added.
    ini.locale_folder
        = k.locale_folder.empty() ? "locales/" + os::sys->GetDefaultLocaleId() + "/" : k.locale_folder;
    file_system_manager
        = CreatePakFileSystem(kernel::log.handle(), k.use_pak ? pak_path.c_str() : nullptr, ini);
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
    input_manager = CreateWinInput(kernel::log.handle(), kernel::window.handle(),
        kernel::window_internal.handle(), kernel::graphics.handle(), ini);
    kernel::input.fill(input_manager->GetInput());
    kernel::input_internal.fill(input_manager->GetInputInternal());
    kernel::keyboard.fill(input_manager->GetKeyboard());
    kernel::mouse.fill(input_manager->GetMouse());
}

// The OS services, and the crash box and assert handling that need no log.
void CreateOs(const kernel::ini& k)
{
    // First, because the store, pak and locale lookups go through os::io, os::ios and os::sys.
    os::Create();
    set_kernel_crash_box_title(k.title.c_str());
    // Set before the store step, so that an assert in a later step already reaches these handlers;
    // DestroyLog takes them down.
    core::set_user_assert_handler(&_kernel_assert_processing);
    core::set_error_reporter(&_kernel_report_error);
}

void CreateStoreStep(const kernel::ini& k)
{
    IStoreManager::Ini ini;
    ini.location = k.store_location;
    ini.store_folder_in_exec = k.store_exec_folder.str();
    ini.store_folder_in_work = k.store_work_folder.str();
    CreateStoreService(ini);
}

void CreateLog(const kernel::ini& k)
{
    // The callback is optional: without one the folder counts as claimed. It runs before html_log
    // is looked at, so it is called even when no page is wanted; if it answers false, the empty
    // log is used.
    const bool claimed = !k.claim_save_folder || k.claim_save_folder(kernel::store->GetFolder());
    log_manager = k.html_log && claimed ? CreateHtmlLog(kernel::store.handle(), k.log_file.c_str())
                                        : CreateEmptyLog();
    kernel::log.fill(log_manager->GetLog());
    kernel::log->InfoBold("Creating engine kernel...");
    kernel::log->Write(4, false, "Save folder: %s", kernel::store->GetFolder());
    if (!g_passed_over_folder.empty())
        kernel::log->Warning("The save folder of an older edition is used: %s holds no profiles.xml and %s "
                             "holds one.",
            g_passed_over_folder.c_str(), kernel::store->GetFolder());
}

// The log is the last kernel service to go; with it go the handlers that write to it.
void DestroyLog()
{
    // Only a run without errors ends saying all is well.
    const unsigned errors = kernel::log->GetCount(1) + kernel::log->GetCount(2);
    // The counts are read while the log manager still exists. Counts of 2 and 1 are reported as "3
    // logged above".
    if (errors == 0)
        kernel::log->InfoBold("All seems ok. Bye.");
    else
        kernel::log->InfoBold("Ended with errors (%u logged above). Bye.", errors);
    core::destroy_manager(log_manager);
    core::set_error_reporter(nullptr);
    core::set_user_assert_handler(nullptr);
}

using step = core::startup_step<const kernel::ini>;
using core::emptier_of;

// The kernel in start-up order; shut-down walks it backwards.
constexpr step k_steps[] = {
    { "os services", &CreateOs, &os::Destroy },
    { "store", &CreateStoreStep, [] { core::destroy_manager(store_manager); },
        { emptier_of(kernel::store) } },
    { "log", &CreateLog, &DestroyLog, { emptier_of(kernel::log) } },
    { "file system", &CreateFileSystem, [] { core::destroy_manager(file_system_manager); },
        { emptier_of(kernel::fs) } },
    { "window", &CreateWindow, [] { core::destroy_manager(window_manager); },
        { emptier_of(kernel::window), emptier_of(kernel::window_internal) } },
    { "graphics", &CreateGraphics, [] { core::destroy_manager(graphics_manager); },
        { emptier_of(kernel::graphics), emptier_of(kernel::graphics_internal) } },
    { "audio", &CreateAudio, [] { core::destroy_manager(audio_manager); }, { emptier_of(kernel::audio) } },
    { "input", &CreateInput, [] { core::destroy_manager(input_manager); },
        { emptier_of(kernel::input), emptier_of(kernel::input_internal), emptier_of(kernel::keyboard),
            emptier_of(kernel::mouse) } },
};

// From this stage on the log exists.
constexpr int k_log_stage = core::stage_after(k_steps, "log");

} // namespace

} // namespace quarn::kernel_impl

namespace quarn::kernel {

using namespace kernel_impl;

void Create(const ini& k)
{
    core::create_steps(k_steps, k, kernel_create_stage);
}

void Destroy()
{
    // A start that stopped in the store step has no log yet: the stage is then below k_log_stage
    // and kernel::log must not be used.
    if (kernel_create_stage >= k_log_stage)
        kernel::log->InfoBold("Destroying engine kernel...");
    core::destroy_steps(k_steps, kernel_create_stage);
}

} // namespace quarn::kernel
