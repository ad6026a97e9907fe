#pragma once

#include "quarn/core/param.h"
#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/registry/os.h"

#include <chrono>
#include <string>
#include <vector>

namespace quarn::os_impl {

// Manager of the OS-services object; each getter answers one registry face,
// or {null, no_availability} once the object is gone.
class IOsServicesProvider : public core::ISingleton {
public:
    virtual core::static_interface<IOsIo> GetIo() = 0;
    virtual core::static_interface<IOsRun> GetRun() = 0;
    virtual core::static_interface<IOsSys> GetSys() = 0;
    virtual core::static_interface<IOsMouse> GetMouse() = 0;
    virtual core::static_interface<IOsKeyboard> GetKb() = 0;
    virtual core::static_interface<IOsIOS> GetIOS() = 0;
};

// Creates the one OS-services object (replacing a live one). Its constructor makes
// the content folder the working directory; when that fails the directory stays.
core::static_interface<IOsServicesProvider> CreateIOSServices();

// The manager of the live object; {null, no_availability} before os::Create and
// after os::Destroy.
extern core::static_interface<IOsServicesProvider> os_services_provider;

// Hooks for the desktop shell. They are process-wide, may be set before os::Create,
// and survive the services object.

// Receives every PopupMessage after it went to standard error; must not block.
// Null removes it.
using popup_presenter = void (*)(const char* title, const char* text);
void SetPopupPresenter(popup_presenter presenter);

// Starts a program from its argument vector (program name first) without waiting
// for it; true when it was started. The default hands the vector to a detached
// child process; tests install one that records what would be run.
using program_launcher = bool (*)(const std::vector<std::string>& arguments);
// Installs the launcher (null restores the default) and answers the previous one.
program_launcher SetProgramLauncher(program_launcher launcher);
// Starts the program through the installed launcher; true when it was started.
// An empty vector is false.
bool LaunchProgram(const std::vector<std::string>& arguments);

// Receives the events the OS services raise for the engine's observers (a video
// that stopped: event 11 with its key). The engine installs one while its observers
// exist; without one the events go nowhere. Null removes it.
using event_sink = void (*)(int event, const core::param& first);
void SetEventSink(event_sink sink);

// The system version that GetOsVersion and IsOsVersionSupported see; null goes
// back to the running kernel's release.
void SetOsVersionOverride(const char* version);

// The user's edit of the screen keyboard's field: the field's whole new text (UTF-8).
// Refused (false, nothing changes) when the services are gone, the keyboard is down,
// or the text would be as long as the limit ShowScreenKeyboard set, or longer,
// counted in UTF-16 units.
bool EditScreenKeyboardText(const char* text);
// Whether the screen keyboard is up.
bool IsScreenKeyboardUp();
// Typing on the keyboard: the field's text with the UTF-8 text appended, and with
// its last character removed; refused as an edit is.
bool TypeOnScreenKeyboard(const char* text);
bool EraseOnScreenKeyboard();
// The keyboard's Return: while it is up, broadcasts observer event 10 with 13 and
// answers true.
bool PressScreenKeyboardReturn();
// When set, the field refuses every edit that inserts a character above 127.
void SetScreenKeyboardLatinOnly(bool latin_only);
bool IsScreenKeyboardLatinOnly();
// Told when the keyboard goes up (true) and down (false); the window starts and
// stops its text input so. Null removes it.
using screen_keyboard_listener = void (*)(bool up);
void SetScreenKeyboardListener(screen_keyboard_listener listener);
void NotifyScreenKeyboard(bool up);

// Looks at the pages, folders and mails handed to the desktop: a page or folder
// that no program took is told then. The shell calls it once a frame.
void WatchOpeners();
// How long an opener that still runs may take before its page counts as taken
// (15 s; zero or less restores that); tests shorten it.
void SetOpenerGrace(std::chrono::milliseconds grace);

} // namespace quarn::os_impl
