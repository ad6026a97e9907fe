#include "ios_services.h"

#include "locale_id.h"
#include "os_version.h"
#include "quarn/core/assert.h"
#include "quarn/core/param.h"
#include "user_folders.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quarn::os_impl {

namespace {

// The observer event that tells a video has stopped; its parameter is the key.
constexpr int k_video_stopped_event = 11;

popup_presenter g_popup_presenter = nullptr;
IShellServices* g_shell_services = nullptr;
event_sink g_event_sink = nullptr;
// The screen keyboard's Return: event 10 with the key code 13.
constexpr int k_screen_keyboard_return_event = 10;
constexpr int k_return_code = 13;
bool g_keyboard_latin_only = false;
screen_keyboard_listener g_keyboard_listener = nullptr;
IMovieService* g_movie_service = nullptr;

FILE* Stream(sys::file_handle file)
{
    return static_cast<FILE*>(file);
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

bool IsFolder(const char* path)
{
    struct stat status { };
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Creates the folder with its parents when nothing is there. Something that is not
// a folder in the way is a failure: the caller could not use the path.
bool MakeFolder(const std::string& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return IsFolder(path.c_str());
}

bool HasScheme(const std::string& address, const char* scheme)
{
    const std::size_t length = std::char_traits<char>::length(scheme);
    if (address.size() <= length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

// An address of one of the schemes, handed to a desktop program as its one
// argument: anything else (a local program, a file, an option) is refused.
bool IsAddressOf(const std::string& address, std::initializer_list<const char*> schemes)
{
    if (address.empty() || address.front() == '-' || address.find('\0') != std::string::npos)
        return false;
    for (const char* scheme : schemes) {
        if (HasScheme(address, scheme))
            return true;
    }
    return false;
}

// How long an opener that still runs may take before its page counts as taken:
// finding that no program takes a page took xdg-open up to 9 s on a busy machine.
constexpr std::chrono::milliseconds k_opener_grace = std::chrono::seconds(15);
std::chrono::milliseconds g_opener_grace = k_opener_grace;

void TellRefusedPage(const std::string& address)
{
    if (!CIOSServices::exists())
        return;
    const std::string text = "No browser could open this page:\n" + address;
    CIOSServices::instance()->PopupMessage(sys::message_info, text.c_str(), "Page not opened");
}

void TellRefusedFolder(const std::string& folder)
{
    if (!CIOSServices::exists())
        return;
    const std::string text = "No program could show this folder:\n" + folder;
    CIOSServices::instance()->PopupMessage(sys::message_info, text.c_str(), "Folder not opened");
}

} // namespace

CIOSServices::CIOSServices()
    : _urls(&TellRefusedPage, g_opener_grace)
    , _folders(&TellRefusedFolder, g_opener_grace)
    // A mail no program takes is told by its sender, who may offer it another way.
    , _mails(nullptr, g_opener_grace)
{
    std::error_code error;
    _start_folder = std::filesystem::current_path(error).string();
    // Content paths (the pak first of all) are relative to the content folder; when
    // it cannot be entered the working directory stays the one the shell started in.
    [[maybe_unused]] const int entered = chdir(GetExecFolder());
}

CIOSServices::~CIOSServices()
{
    for (sys::file_handle file : _files)
        std::fclose(Stream(file));
    // Services made again (a copy that looked for its save folder before it
    // started) take relative folders from the same place.
    if (!_start_folder.empty()) {
        [[maybe_unused]] const int left = chdir(_start_folder.c_str());
    }
}

bool CIOSServices::ExistFile(const char* path)
{
    struct stat status { };
    return !IsEmpty(path) && stat(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

sys::file_handle CIOSServices::OpenFile(const char* path, const char* mode)
{
    if (IsEmpty(path) || IsEmpty(mode))
        return nullptr;
    // 'e' closes the descriptor in programs started from here (the desktop's opener).
    std::string cloexec_mode(mode);
    cloexec_mode.insert(1, 1, 'e');
    FILE* file = std::fopen(path, cloexec_mode.c_str());
    if (!file)
        return nullptr;
    // The C library opens a folder for reading; its size and reads are nonsense.
    struct stat status { };
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    _files.insert(file);
    return file;
}

bool CIOSServices::CloseFile(sys::file_handle file)
{
    if (!file)
        return true;
    if (!IsOpen(file))
        return false;
    _files.erase(file);
    return std::fclose(Stream(file)) == 0;
}

std::size_t CIOSServices::ReadFile(void* buffer, std::size_t size, std::size_t count, sys::file_handle file)
{
    if (!IsOpen(file) || !buffer)
        return 0;
    return std::fread(buffer, size, count, Stream(file));
}

std::size_t CIOSServices::WriteFile(
    const void* data, std::size_t size, std::size_t count, sys::file_handle file)
{
    if (!IsOpen(file) || !data)
        return 0;
    return std::fwrite(data, size, count, Stream(file));
}

bool CIOSServices::WriteFile(const char* text, sys::file_handle file)
{
    // fputs of an empty text succeeds without writing; that counts as nothing written.
    if (!IsOpen(file) || IsEmpty(text))
        return false;
    return std::fputs(text, Stream(file)) != EOF;
}

bool CIOSServices::SeekFile(sys::file_handle file, std::int64_t offset, sys::seek_at origin)
{
    if (!IsOpen(file) || (origin != sys::seek_set && origin != sys::seek_cur && origin != sys::seek_end))
        return false;
    return fseeko(Stream(file), static_cast<off_t>(offset), origin) == 0;
}

std::int64_t CIOSServices::TellFile(sys::file_handle file)
{
    if (!IsOpen(file))
        return 0;
    const off_t position = ftello(Stream(file));
    return position < 0 ? 0 : static_cast<std::int64_t>(position);
}

bool CIOSServices::FlushFile(sys::file_handle file)
{
    return IsOpen(file) && std::fflush(Stream(file)) == 0;
}

bool CIOSServices::RemoveFile(const char* path)
{
    return !IsEmpty(path) && std::remove(path) == 0;
}

bool CIOSServices::ExistFolder(const char* path)
{
    struct stat status { };
    return !IsEmpty(path) && stat(path, &status) == 0;
}

bool CIOSServices::CreateFolder(const char* base, const char* name, std::vector<char>* out)
{
    if (IsEmpty(base) || !IsFolder(base))
        return false;
    std::string path(base);
    if (!IsSeparator(path.back()))
        path.push_back('/');

    for (const char* p = name ? name : ""; *p; ++p) {
        if (IsSeparator(*p)) {
            // A run of separators becomes one; the folder before it exists already.
            if (IsSeparator(path.back()))
                continue;
            path.push_back('/');
        } else {
            path.push_back(*p);
            if (p[1] != '\0')
                continue;
        }
        if (!MakeFolder(path))
            return false;
    }

    if (out) {
        out->assign(path.begin(), path.end());
        out->push_back('\0');
    }
    return true;
}

bool CIOSServices::IsSaveableFolder(const char* path)
{
    return !IsEmpty(path);
}

const char* CIOSServices::GetExecFolder()
{
    if (_exec_folder.empty()) {
        _exec_folder = FindContentFolder();
        if (_exec_folder.empty())
            QUARN_FAIL(core::assert_crash, "CIOSServices::GetExecFolder(): can't get path to program files.");
    }
    return _exec_folder.c_str();
}

const char* CIOSServices::GetAppsFolder()
{
    return "";
}

const char* CIOSServices::GetWorkFolder()
{
    if (_work_folder.empty()) {
        _work_folder = FindWorkFolder(_start_folder);
        if (_work_folder.empty())
            QUARN_FAIL(core::assert_crash,
                "CIOSServices::GetWorkFolder(): can't find the user's data folder "
                "(set QUARN_WORK_DIR, XDG_DATA_HOME or HOME).");
    }
    return _work_folder.c_str();
}

bool CIOSServices::IsRemovableFolder(const char*)
{
    return false;
}

bool CIOSServices::SetCurrentFolder(const char*)
{
    return false;
}

const char* CIOSServices::GetCurrentFolder()
{
    return "";
}

bool CIOSServices::OpenUrl(const core::ustring& address)
{
    if (!IsAddressOf(address.str(), { "http://", "https://" }))
        return false;
    return _urls.Open(address.str());
}

IOsRun::url_state CIOSServices::GetUrlState(const core::ustring& address)
{
    const url_state page = _urls.State(address.str());
    return page != url_none ? page : _mails.State(address.str());
}

bool CIOSServices::OpenMail(const core::ustring& address)
{
    if (IsAddressOf(address.str(), { "mailto:" }))
        return _mails.Open(address.str(), "xdg-email");
    if (IsAddressOf(address.str(), { "file:///" }))
        return _mails.Open(address.str());
    return false;
}

bool CIOSServices::OpenLocalPage(const core::ustring& address)
{
    if (!IsAddressOf(address.str(), { "file:///" }))
        return false;
    return _urls.Open(address.str());
}

bool CIOSServices::OpenFolder(const char* path)
{
    if (IsEmpty(path))
        return false;
    // An absolute path cannot be mistaken for an option of the opener.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(path, error);
    if (error)
        return false;
    // Where no file manager takes it the opener fails later: the player is told then.
    return _folders.Open(folder.string());
}

void CIOSServices::GetLocalTime(sys::timestamp& out)
{
    using clock = std::chrono::system_clock;
    const clock::time_point now = clock::now();
    const std::time_t seconds = clock::to_time_t(now);
    std::tm local {};
    out = sys::timestamp {};
    if (!localtime_r(&seconds, &local))
        return;
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(now - clock::from_time_t(seconds)).count();
    out.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    out.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    out.day_of_week = static_cast<std::uint16_t>(local.tm_wday);
    out.day = static_cast<std::uint16_t>(local.tm_mday);
    out.hour = static_cast<std::uint16_t>(local.tm_hour);
    out.minute = static_cast<std::uint16_t>(local.tm_min);
    out.second = static_cast<std::uint16_t>(local.tm_sec);
    out.milliseconds
        = static_cast<std::uint16_t>(milliseconds >= 0 && milliseconds < 1000 ? milliseconds : 0);
}

std::string CIOSServices::GetDefaultLocaleId()
{
    return LanguageFromEnvironment();
}

int CIOSServices::PopupMessage(sys::message_type, const char* text, const char* title)
{
    const char* shown_title = title ? title : "";
    const char* shown_text = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", shown_title, shown_text);
    if (g_popup_presenter)
        g_popup_presenter(shown_title, shown_text);
    return 0;
}

std::string CIOSServices::GetOsVersion()
{
    return OsVersion();
}

core::point2<int> CIOSServices::GetClientPos(void*, bool* inside)
{
    if (inside)
        *inside = true;
    return core::point2<int>::zero;
}

core::ustring CIOSServices::GetSharedDocumentsFolder()
{
    return {};
}

IMovieService& CIOSServices::Movies()
{
    return g_movie_service ? *g_movie_service : _movie_keys;
}

void CIOSServices::PlayVideo(const char* key, const char* file, float x, float y, float width, float height)
{
    if (key)
        Movies().Play(key, file ? file : "", x, y, width, height);
}

bool CIOSServices::IsVideoPlaying(const char* key)
{
    return key && Movies().IsPlaying(key);
}

void CIOSServices::MovieAddSkipButton(const char* key)
{
    if (key)
        Movies().AddSkipButton(key);
}

void CIOSServices::StopVideo(const char* key)
{
    if (key)
        Movies().Stop(key);
    // Whoever waits for the video hears that it ended, even when none played.
    if (g_event_sink)
        g_event_sink(k_video_stopped_event, core::param(key ? key : ""));
}

bool CIOSServices::IsPreferencesSectionExist(const char* name)
{
    return !IsEmpty(name) && ShellServices().IsPreferencesSectionExist(name);
}

core::dynamic_interface<core::buffer> CIOSServices::ReadPreferencesSection(const char* name)
{
    std::string bytes;
    if (IsEmpty(name) || !ShellServices().ReadPreferencesSection(name, bytes))
        return {};
    core::dynamic_interface<core::buffer> section(new core::buffer);
    if (!bytes.empty())
        std::memcpy(
            section->resize(static_cast<std::uint32_t>(bytes.size()), false), bytes.data(), bytes.size());
    return section;
}

void CIOSServices::WritePreferencesSection(const char* name, const void* bytes, std::uint32_t length)
{
    if (IsEmpty(name) || (!bytes && length != 0))
        return;
    ShellServices().WritePreferencesSection(
        name, length ? std::string(static_cast<const char*>(bytes), length) : std::string());
}

bool CIOSServices::IsOsVersionSupported(const char* version)
{
    return version && CompareVersions(OsVersion().c_str(), version) >= 0;
}

void SetShellServices(IShellServices* services)
{
    g_shell_services = services;
}

bool IShellServices::ReadPreferencesSection(const std::string& name, std::string& bytes)
{
    const auto section = _sections.find(name);
    if (section == _sections.end())
        return false;
    bytes = section->second;
    return true;
}

IShellServices& ShellServices()
{
    static IShellServices without_services;
    return g_shell_services ? *g_shell_services : without_services;
}

void SetPopupPresenter(popup_presenter presenter)
{
    g_popup_presenter = presenter;
}

void SetEventSink(event_sink sink)
{
    g_event_sink = sink;
}

bool EditScreenKeyboardText(const char* text)
{
    return CIOSServices::exists() && CIOSServices::instance()->ScreenKeyboard().Edit(text);
}

bool IsScreenKeyboardUp()
{
    return CIOSServices::exists() && CIOSServices::instance()->ScreenKeyboard().IsVisible();
}

bool TypeOnScreenKeyboard(const char* text)
{
    return CIOSServices::exists() && CIOSServices::instance()->ScreenKeyboard().Type(text);
}

bool EraseOnScreenKeyboard()
{
    return CIOSServices::exists() && CIOSServices::instance()->ScreenKeyboard().Erase();
}

bool PressScreenKeyboardReturn()
{
    if (!IsScreenKeyboardUp())
        return false;
    if (g_event_sink)
        g_event_sink(k_screen_keyboard_return_event, core::param(k_return_code));
    return true;
}

void SetScreenKeyboardLatinOnly(bool latin_only)
{
    g_keyboard_latin_only = latin_only;
}

bool IsScreenKeyboardLatinOnly()
{
    return g_keyboard_latin_only;
}

void SetScreenKeyboardListener(screen_keyboard_listener listener)
{
    g_keyboard_listener = listener;
}

void NotifyScreenKeyboard(bool up)
{
    if (g_keyboard_listener)
        g_keyboard_listener(up);
}

void SetMovieService(IMovieService* service)
{
    g_movie_service = service;
}

void WatchOpeners()
{
    if (CIOSServices::exists()) {
        CIOSServices::instance()->UrlOpenings().Poll();
        CIOSServices::instance()->FolderOpenings().Poll();
        CIOSServices::instance()->MailOpenings().Poll();
    }
}

void SetOpenerGrace(std::chrono::milliseconds grace)
{
    g_opener_grace = grace.count() > 0 ? grace : k_opener_grace;
    if (CIOSServices::exists()) {
        CIOSServices::instance()->UrlOpenings().SetGrace(g_opener_grace);
        CIOSServices::instance()->FolderOpenings().SetGrace(g_opener_grace);
        CIOSServices::instance()->MailOpenings().SetGrace(g_opener_grace);
    }
}

} // namespace quarn::os_impl
