#pragma once

#include "address_listener.h"
#include "app_lifecycle.h"
#include "memory_warnings.h"
#include "message_boxes.h"
#include "quarn/engine/engine.h"
#include "quarn/systems/runnable.h"
#include "save_folder_lock.h"
#include "sdl_cursor.h"
#include "shell_services.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGame;

namespace quarn::desktop {

// What the shell was asked to do on its command line.
struct Options {
    // Run without a window of the desktop (SDL's offscreen driver): frames are
    // drawn for real, then a screenshot is written instead of showing them.
    bool headless = false;
    // Frames to run before stopping; 0 runs until the window closes.
    std::uint32_t frames = 0;
    // Where the last frame is written as PNG (a relative path given is taken
    // from the working directory at start); empty writes none.
    std::string screenshot;
    // Lets the debug key (F12) switch design mode on and off; without it design
    // mode cannot be reached.
    bool design_mode = false;
    // Headless: each frame lasts at least this many milliseconds, so a run of
    // frames covers a known stretch of game time; 0 runs them as fast as it can.
    std::uint32_t frame_ms = 0;
    // Plays this level (any mode's, by its number) on the board's stand-in host
    // instead of the game.
    bool play_level = false;
    std::uint32_t level = 0;
    // Shows the engine's demonstration scene instead of the game.
    bool engine_demo = false;
    bool menu_dialogs = false;
    bool shop_dialogs = false;
    // --help: the usage went to standard output and nothing runs.
    bool help = false;
    // The address the game was opened with ("velmora:..."); empty for none.
    std::string address;
    // The rasteriser's thread count the program chose or kept (not an option):
    // the log says it once at start; empty says nothing.
    std::string renderer_threads;
    // How the display check's open passed when tried again (not an option): the
    // log says it once at start; empty when the first try passed.
    std::string display_retried;
};

// Reads the command line (the options are listed in the usage line) and one
// address of the game (the desktop's entry passes the address a link opened).
// Without a display the shell is headless, stops after 180 frames and writes
// "screenshot.png" into the save folder unless told otherwise. False, with a
// message naming the argument on standard error, for an unknown argument, a
// missing value, a count or level that is not a whole number in range, or a
// second address or one that is not the game's; in a window a refused address
// is also said in a message box. --help prints the usage on standard output.
bool ParseOptions(int argc, char** argv, Options& options);

// Without --headless: whether the display can be opened for a window; false,
// with a message naming the display and why on standard error, when it cannot
// (tried again for about a second first, as a display may drop an open and take
// the next; an open that passed so is told in display_retried). The window is
// then opened with the driver found here, never with one that shows nothing.
// Headless is always true.
bool OpenDisplay(Options& options);

// The desktop stand-in for the tablet's application shell: starts the engine
// through the game's start-up entry, creates the game and drives the frame loop
// from a frame timer of about 16 ms. It follows the window's life: losing the
// focus saves, a minimised window stops the frames and gives its textures and
// unused samples back, a window uncovered while the frames are stopped shows its
// last picture again, and closing the window saves and ends the run. The
// address the game was opened with goes to the window's application callbacks
// after start-up; a second copy on the same save folder hands its address to
// this one (and ends) or, without one, is refused. Memory pressure raises the
// memory warning.
class CDesktopApp : private CAppLifecycle::IHost {
public:
    explicit CDesktopApp(const Options& options);
    ~CDesktopApp();
    CDesktopApp(const CDesktopApp&) = delete;
    CDesktopApp& operator=(const CDesktopApp&) = delete;

    // Runs until the runnable ends the run, the window closes or the frame count
    // is reached, one frame per tick of the frame timer; answers the process exit code.
    int Run();
    // One frame, at once: false, running none, once the run has ended (the
    // runnable ended it, the window closed or the frame count was reached).
    bool RunFrame();
    // Ends the run: the loop's last call, the screenshot and the log's place;
    // answers the process exit code.
    int Finish();

    // Whether the frame timer runs: false before the first activation and while
    // the application has resigned.
    bool IsRunningFrames() const { return _lifecycle.IsTimerStarted(); }
    // The game the frames run; null once the shell has let it go.
    const CGame* GetGame() const { return _game.get(); }

    // The player's score to the leaderboard, the profile and the options, as the
    // tablet saved when sent away.
    static void SaveAll();
    // The window's life since the last frame, as SDL told it (fed by an event
    // watch while the kernel pumps events); a fixed queue, so no frame allocates.
    static void QueueAppEvent(const SDL_Event& event);

private:
    // Tells what the save folder's lock, taken during start-up, found. False when
    // another copy has the folder (the run is refused); a folder where nothing
    // can be saved is told to the player, as is, once, a save that later finds
    // no room on the disk.
    bool TakeSaveFolder();
    // The runnable ended the run: saved once, then no more frames.
    void EndedByTheGame();
    // Takes the addresses of later copies, and the one this copy was opened with.
    void ListenForAddresses(const std::string& folder);
    // The addresses that came since the last frame, to the window's application
    // callbacks; the window comes to the front.
    void DeliverAddresses();
    // With design mode allowed, the debug key switches it.
    void ProcessDebugKeys();
    // What the window did since the last frame.
    void ProcessLifecycle();
    // The runnable the frames run: a demonstration or the game.
    IRunnable* Runnable();

    // CAppLifecycle::IHost
    void Activate(bool active) override;
    // The pointer has no touch table to clear: SDL reports its release itself.
    void ClearTouches() override { }
    void RunOneFrame() override;
    void Save() override { SaveAll(); }
    void PurgeCaches() override;
    // With the settings' "MemoryCleanupMB" section, the memory report, twice.
    void MemoryCleanup(const char* key) override;
    void Destroy() override { _ended = true; }

    Options _options;
    // In a window, the engine's message boxes (a broken pak, a crash at start-up)
    // are shown, not only written to standard error.
    std::unique_ptr<CMessageBoxes> _message_boxes;
    // Made before the engine, whose cursor asks it for SDL's pointer.
    CSdlCursor _cursor;
    engine::ini _ini;
    int _init_result = 0;
    std::unique_ptr<CSaveFolderLock> _save_lock;
    // Another copy of the program has the save folder: this one runs nothing.
    bool _folder_busy = false;
    // Nothing can be saved in the save folder: the run plays, and ends with an error.
    bool _unsaved = false;
    // That copy took this one's address: the run ends well.
    bool _handed_over = false;
    std::string _handover_error;
    // Where the addresses of later copies arrive, while this copy holds the folder.
    std::unique_ptr<CAddressListener> _addresses;
    // Addresses to hand to the game at the next frame.
    std::vector<std::string> _pending_addresses;
    std::unique_ptr<CMemoryWarnings> _memory;
    // The online services behind the OS services, while the engine is up.
    std::unique_ptr<CShellServices> _services;
    std::unique_ptr<CGame> _game;
    // A demonstration run instead of the game, when the options ask for one.
    std::shared_ptr<IRunnable> _demo;
    std::uint32_t _frames = 0;
    CAppLifecycle _lifecycle { *this };
    // The loop's answer to the last frame; 0 while the run goes on.
    int _state = 0;
    bool _ended = false;
    // The command line asked for a level there is none of: nothing runs.
    bool _refused = false;
};

} // namespace quarn::desktop
