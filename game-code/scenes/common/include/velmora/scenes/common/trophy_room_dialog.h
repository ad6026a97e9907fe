#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/systems/observer.h"
#include "trophy_net/trophy_sender.h"
#include "velmora/scenes/common/trophies_submit_dialog.h"
#include "velmora/scenes/common/trophy_send_log.h"

#include <boost/serialization/version.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGuiBeam;
class CInfoDialog;
class CScreenFader;
namespace quarn {
class CGuiDialogEx;
class CGuiImage;
class CGuiLabel;
class CXmlNode;
} // namespace quarn

// The room of the trophies won: each trophy acquired lights the next beam, all
// of them the sun; a status picture follows the epoch reached. Trophies won
// since the last visit are revealed when it opens. With "send_trophies" on, the
// list can be sent to the trophy service under an account ("Settings" of the
// file give the service, the pages and the glare). "ID_BACK" reports 1.
class CTrophyRoomDialog : public quarn::CGuiDialog, public quarn::AObserver {
public:
    // An empty room, for a profile's image without the common dialogs.
    CTrophyRoomDialog();
    CTrophyRoomDialog(const quarn::CXmlNode& node, const quarn::CXmlNode& dialogs);
    // Cancels a sending at once.
    ~CTrophyRoomDialog() override;

    // Redraws the room from the saved state without animation.
    void ResetTrophies();
    // "ID_VIEW_PROFILE" is live when the player keeps a login.
    void UpdateViewProfileButton();
    // The profile page of the typed login (from_dialog) or of the kept one.
    void OpenUserProfile(bool from_dialog);
    // The login as the profile address carries it: letters, digits and "-._~"
    // kept, a space as "+", any other byte as "%" and two lower-case hex digits.
    static std::string EncodeLogin(const std::string& login);

    // A trophy under the pointer, or held, shows its name and how it is won.
    void OnControlMouseEnter(quarn::CGuiControl* control) override;
    void OnControlMouseHold(quarn::CGuiControl* control) override;
    void OnControlMouseLeave(quarn::CGuiControl* control) override;
    void OnControlClick(quarn::CGuiControl* control) override;
    // 103: an adventure was started or restarted.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

    // Reading keeps the room's own trophies (an id the room lacks is dropped,
    // one the image lacks is not shown yet) and ends with ResetTrophies.
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    const std::shared_ptr<CScreenFader>& GetOpeningFader() const { return _opening_fader; }
    const std::shared_ptr<CScreenFader>& GetDimmingFader() const { return _dimming_fader; }
    const std::shared_ptr<CInfoDialog>& GetHintDialog() const { return _hint_dialog; }
    const std::shared_ptr<CTrophiesSubmitDialog>& GetSubmitDialog() const { return _submit_dialog; }
    const std::shared_ptr<CTrophiesSubmitDialog>& GetSubmitDialog(bool remembered) const
    {
        return remembered ? _submit_remembered : _submit_new;
    }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetSuccessDialog() const { return _success_dialog; }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetErrorDialog() const { return _error_dialog; }
    const std::vector<std::shared_ptr<CGuiBeam>>& GetAppearingBeams() const { return _appearing_beams; }
    int GetAcquiredCount() const { return _acquired_count; }
    int GetTrophyCount() const { return _trophy_count; }
    std::uint32_t GetGlarePeriod() const { return _glare_period; }
    bool IsGlareTimerRunning() const { return _glare_timer.is_running(); }
    net::TrophySender& GetSender() { return _sender; }

    std::map<std::string, bool> _trophies_state;
    std::uint32_t _status = 0;
    std::vector<std::string> _sent_logins;
    bool _glare_submit_button = false;

protected:
    bool DoOpening() override;
    bool DoClosing() override;
    void DoLoseLock() override;
    bool DoUpdate(float dt) override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    void ReadSettings(const quarn::CXmlNode& dialogs);
    bool IsSendOn() const;
    std::shared_ptr<quarn::CGuiDialog> ButtonsPage() const;
    void ReviveGlare();
    void RevealNewTrophies();
    void ChangeStatus(std::uint32_t epoch);
    void FinishClosingEffects();
    void OpenSubmitDialog();
    void TakeSendResult();
    void SendTrophies();
    void UpdateExchangeDialogs();

    std::string _status_change_sound;
    std::string _trophy_acquire_sound;
    std::shared_ptr<CScreenFader> _opening_fader;
    std::shared_ptr<CScreenFader> _dimming_fader;
    std::shared_ptr<CInfoDialog> _hint_dialog;
    std::shared_ptr<CTrophiesSubmitDialog> _submit_remembered;
    std::shared_ptr<CTrophiesSubmitDialog> _submit_new;
    std::shared_ptr<CTrophiesSubmitDialog> _submit_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _success_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _error_dialog;
    std::vector<std::shared_ptr<CGuiBeam>> _appearing_beams;
    std::shared_ptr<quarn::CGuiImage> _fading_status_image;
    std::shared_ptr<quarn::CGuiLabel> _fading_status_label;
    std::string _open_sound;
    TrophyErrorTexts _error_texts;
    bool _remember_default = true;
    int _login_limit = 4;
    std::string _page_url;
    std::string _host;
    std::string _uri;
    std::string _profile_url;
    std::uint32_t _glare_period = 0;
    quarn::core::elapse_timer<quarn::app_time> _glare_timer;
    std::uint32_t _cur_glare_period = 0;
    int _trophy_count = 0;
    int _acquired_count = 0;
    // The room's own trophies in file order; a loaded table keeps only these.
    std::vector<std::string> _trophy_ids;
    // Outlives the sender, whose worker writes to it.
    CTrophySendLog _send_log;
    // Declared last: destroyed first, so its worker never outlives the room.
    net::TrophySender _sender;
};

BOOST_CLASS_VERSION(CTrophyRoomDialog, 101)
