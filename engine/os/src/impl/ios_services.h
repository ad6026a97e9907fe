#pragma once

#include "movie_keys.h"
#include "quarn/core/singleton.h"
#include "quarn/core/ustring.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/impl/shell_services.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_keyboard.h"
#include "quarn/os/os_mouse.h"
#include "quarn/os/os_run.h"
#include "quarn/os/os_sys.h"
#include "screen_keyboard.h"
#include "url_openings.h"

#include <set>
#include <string>
#include <unordered_set>

namespace quarn::os_impl {

// The OS services on Linux: files and folders on the C library and POSIX, addresses
// handed to the desktop's opener, the locale from the environment, message boxes on
// standard error, and local stand-ins for the device's online services. Nothing
// here logs: the object exists before the log.
class CIOSServices : public IOsIo,
                     public IOsRun,
                     public IOsSys,
                     public IOsMouse,
                     public IOsKeyboard,
                     public IOsIOS,
                     public IOsServicesProvider,
                     public core::singleton<CIOSServices> {
public:
    static core::static_interface<IOsServicesProvider> Create() { return create<IOsServicesProvider>(); }

    // Enters the content folder.
    CIOSServices();
    // Closes the files still open: a stream that outlives this layer holds a
    // handle that no longer reaches anything. Goes back to the working
    // directory it was made in.
    ~CIOSServices() override;

    // The screen keyboard's field, for the shell's edits.
    CScreenKeyboard& ScreenKeyboard() { return _keyboard; }
    // The installed movie player, else the keeping of keys.
    IMovieService& Movies();
    // The pages handed to the opener (see WatchOpeners).
    CUrlOpenings& UrlOpenings() { return _urls; }
    // The folders handed to the opener, watched as the pages are.
    CUrlOpenings& FolderOpenings() { return _folders; }
    // The mails handed to the desktop, watched as the pages are.
    CUrlOpenings& MailOpenings() { return _mails; }

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IOsIo> GetIo() override { return face<IOsIo>(); }
    core::static_interface<IOsRun> GetRun() override { return face<IOsRun>(); }
    core::static_interface<IOsSys> GetSys() override { return face<IOsSys>(); }
    core::static_interface<IOsMouse> GetMouse() override { return face<IOsMouse>(); }
    core::static_interface<IOsKeyboard> GetKb() override { return face<IOsKeyboard>(); }
    core::static_interface<IOsIOS> GetIOS() override { return face<IOsIOS>(); }

    // IOsIo
    bool ExistFile(const char* path) override;
    sys::file_handle OpenFile(const char* path, const char* mode) override;
    bool CloseFile(sys::file_handle file) override;
    std::size_t ReadFile(void* buffer, std::size_t size, std::size_t count, sys::file_handle file) override;
    std::size_t WriteFile(
        const void* data, std::size_t size, std::size_t count, sys::file_handle file) override;
    bool WriteFile(const char* text, sys::file_handle file) override;
    bool SeekFile(sys::file_handle file, std::int64_t offset, sys::seek_at origin) override;
    std::int64_t TellFile(sys::file_handle file) override;
    bool FlushFile(sys::file_handle file) override;
    bool RemoveFile(const char* path) override;
    bool ExistFolder(const char* path) override;
    bool CreateFolder(const char* base, const char* name, std::vector<char>* out) override;
    bool IsSaveableFolder(const char* path) override;
    const char* GetExecFolder() override;
    const char* GetAppsFolder() override;
    const char* GetWorkFolder() override;
    bool IsRemovableFolder(const char* path) override;
    bool SetCurrentFolder(const char* path) override;
    const char* GetCurrentFolder() override;

    // IOsRun
    bool OpenUrl(const core::ustring& address) override;
    url_state GetUrlState(const core::ustring& address) override;
    bool OpenMail(const core::ustring& address) override;
    bool OpenLocalPage(const core::ustring& address) override;
    bool OpenFolder(const char* path) override;

    // IOsSys
    void GetLocalTime(sys::timestamp& out) override;
    std::string GetDefaultLocaleId() override;
    int PopupMessage(sys::message_type type, const char* text, const char* title) override;
    std::string GetOsVersion() override;

    // IOsMouse
    unsigned GetSpeed() override { return 0; }
    void SetSpeed(unsigned) override { }
    bool IsRighthand() override { return false; }
    core::point2<int> GetClientPos(void* window, bool* inside) override;
    void SetClientPos(void*, const core::point2<int>&) override { }

    // IOsIOS
    core::ustring GetSharedDocumentsFolder() override;

    void PlayVideo(const char* key, const char* file, float x, float y, float width, float height) override;
    bool IsVideoPlaying(const char* key) override;
    void MovieAddSkipButton(const char* key) override;
    void StopVideo(const char* key) override;

    bool IsScreenKeyboardVisible() override { return _keyboard.IsVisible(); }
    void ShowScreenKeyboard(const char* text, unsigned max_length) override
    {
        _keyboard.Show(text, max_length);
    }
    bool HideScreenKeyboard() override { return _keyboard.Hide(); }
    void SetScreenKeyboardText(const char* text) override { _keyboard.SetText(text); }
    bool GetScreenKeyboardText(char* buffer, unsigned size) override
    {
        return _keyboard.GetText(buffer, size);
    }

    // The online services are the shell's (see SetShellServices).
    void OpenRatePage() override { ShellServices().OpenRatePage(); }
    void OpenUpdatePage() override { ShellServices().OpenUpdatePage(); }
    bool IsInternetConnected() override { return ShellServices().IsInternetConnected(); }
    bool ShowNoInternetConnectionAllert() override
    {
        return ShellServices().ShowNoInternetConnectionAllert();
    }

    void StartOtherGamesFunctionality() override { ShellServices().StartOtherGamesFunctionality(); }
    void ShowOtherGames() override { ShellServices().ShowOtherGames(); }
    void FinishOtherGamesFunctionality() override { ShellServices().FinishOtherGamesFunctionality(); }
    bool IsOtherGamesActive() override { return ShellServices().IsOtherGamesActive(); }

    void SendTellAFriendsEmail() override { ShellServices().SendTellAFriendsEmail(); }
    void SendMotivatedEmail() override { ShellServices().SendMotivatedEmail(); }
    bool isSubscriptionEnabled() override { return ShellServices().isSubscriptionEnabled(); }
    bool isSubscriptionEmailSend() override { return ShellServices().isSubscriptionEmailSend(); }
    void setSubscriptionEmailSend(bool sent) override { ShellServices().setSubscriptionEmailSend(sent); }

    void ReportScore(std::uint32_t score, const char* board) override
    {
        ShellServices().ReportScore(score, board);
    }
    void SubmitAchievement(const char* id) override { ShellServices().SubmitAchievement(id); }
    void ShowAchievements() override { ShellServices().ShowAchievements(); }
    void ShowLeaderboard(const char* board) override { ShellServices().ShowLeaderboard(board); }
    bool IsGameCenterAvailable() override { return ShellServices().IsGameCenterAvailable(); }

    bool IsFacebookLoggedIn() override { return ShellServices().IsFacebookLoggedIn(); }
    void FaceboookLogIn() override { ShellServices().FaceboookLogIn(nullptr); }
    void FaceboookLogIn(const std::vector<std::string>* permissions) override
    {
        ShellServices().FaceboookLogIn(permissions);
    }
    void FaceboookLogOut() override { ShellServices().FaceboookLogOut(); }
    void OpenUrlInFBWebView(const char* address, bool) override
    {
        ShellServices().OpenUrlInFBWebView(address);
    }
    void FacebookFeedNewsToWall(const FacebookNewsDesc& news) override
    {
        ShellServices().FacebookFeedNewsToWall(news);
    }
    int GetFacebookState() override { return ShellServices().GetFacebookState(); }

    // Without a frame the web view takes the screen's whole width and height.
    void OpenUrlInWebView(const char* address, bool back_shadow) override
    {
        ShellServices().OpenUrlInWebView(address, 0.0f, 0.0f, 0.0f, 0.0f, back_shadow);
    }
    void OpenUrlInWebView(
        const char* address, float x, float y, float width, float height, bool back_shadow) override
    {
        ShellServices().OpenUrlInWebView(address, x, y, width, height, back_shadow);
    }
    bool IsWebViewOpen() override { return ShellServices().IsWebViewOpen(); }

    int GetOrientation() override { return 2; }
    bool MultiOrientationsEnabled() override { return false; }
    void SetMultiOrientationsEnabled(bool) override { }
    std::string GetGamePostfix() override { return ShellServices().GetGamePostfix(); }

    void AnalyticsLogEvent(const char* name) override { ShellServices().AnalyticsLogEvent(name, {}); }
    void AnalyticsLogEvent(const char* name, const string_map& parameters) override
    {
        ShellServices().AnalyticsLogEvent(name, parameters);
    }
    void AnalyticsLogError(const char* id, const char* message) override
    {
        ShellServices().AnalyticsLogError(id, message);
    }
    void AnalyticsLogTimedEvent(const char* name) override
    {
        ShellServices().AnalyticsLogTimedEvent(name, {});
    }
    void AnalyticsLogTimedEvent(const char* name, const string_map& parameters) override
    {
        ShellServices().AnalyticsLogTimedEvent(name, parameters);
    }
    void AnalyticsEndTimedEvent(const char* name) override { ShellServices().AnalyticsEndTimedEvent(name); }
    void AnalyticsSetUserID(const char* id) override { ShellServices().AnalyticsSetUserID(id); }
    void AnalyticsSetAge(int age) override { ShellServices().AnalyticsSetAge(age); }

    bool IsPreferencesSectionExist(const char* name) override;
    core::dynamic_interface<core::buffer> ReadPreferencesSection(const char* name) override;
    void WritePreferencesSection(const char* name, const void* bytes, std::uint32_t length) override;

    bool IsOsVersionSupported(const char* version) override;
    std::string GetAppVersion() override { return ShellServices().GetAppVersion(); }

private:
    // True for a handle this object opened and has not closed.
    bool IsOpen(sys::file_handle file) const { return file && _files.count(file) != 0; }

    std::unordered_set<sys::file_handle> _files;
    // The working directory before the content folder was entered: relative
    // folders the user names are taken from there.
    std::string _start_folder;
    std::string _exec_folder;
    std::string _work_folder;
    CMovieKeys _movie_keys;
    CUrlOpenings _urls;
    CUrlOpenings _folders;
    CUrlOpenings _mails;
    CScreenKeyboard _keyboard;
};

} // namespace quarn::os_impl
