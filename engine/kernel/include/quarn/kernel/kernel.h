#pragma once

#include "quarn/core/ustring.h"
#include "quarn/kernel/store.h"

#include <functional>
#include <string>

namespace quarn::kernel {

// The kernel part of the engine's start-up record.
struct ini {
    struct types {
        struct wnd_ini {
            int wnd_flags = 0;
            int wnd_mode = 1;
            std::string wnd_name = "Unnamed Game";
            std::string wnd_title = "Unnamed Game Title";
            int wnd_icon = 0;
        };
    };

    std::string title; // crash-box title
    int store_location = store_in_exec; // a StoreFolderLocation
    core::ustring store_exec_folder; // save folder under the executable's folder
    core::ustring store_work_folder; // save folder under the work folder
    bool html_log = true; // HTML log, else a log that writes nothing
    std::string log_file = "log.html";
    // Called with the save folder once the store has it, before the log or
    // anything else is written there. False when another copy of the program has
    // the folder: this copy's log then writes nothing, leaving the other's alone.
    std::function<bool(const char* save_folder)> claim_save_folder;
    bool use_pak = false;
    core::ustring pak_file = "data.pak";
    int folder_mode = 1;
    std::string locale_folder; // empty: "locales/" + the OS locale id + "/"
    int frequency = 44100;
    int sound_volume = 100;
    int music_volume = 100;
    int sample_max_channels = 4;
    bool music_in_memory = false;
    int video_mode = 4;
    bool z_buffer = false;
    bool clipping = false;
    int gamma = 0;
    bool fit_to_screen = true;
    bool use_view_bounds = true;
    types::wnd_ini wnd;
    int mouse_speed = 0;
    int mouse_swap = 0;
};

// Creates the OS services and the kernel services in order, filling their
// registry slots. What a service throws passes through; Destroy then undoes the
// steps that were completed.
void Create(const ini& k);
// Destroys the kernel in reverse; safe after a partial start-up and when nothing
// was created.
void Destroy();

} // namespace quarn::kernel

namespace quarn::kernel_impl {

// 0 before start-up; the number of the last completed kernel step (1..8).
extern int kernel_create_stage;

} // namespace quarn::kernel_impl
