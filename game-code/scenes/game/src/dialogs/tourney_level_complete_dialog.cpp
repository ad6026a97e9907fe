/*
 * Shows the result of a tourney level: the run's time and place, the player's best entry, the
 * level's record and the medal. DoOpen works all of it out from the statistics and the level's
 * chart, and hides the medal's image. DoUpdate then plays the medal's appearance once the dialog
 * is fully open: emitter and sound first, the image after a delay. The two share _medal_started
 * and _medal_timer.
 */
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/label.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr ButtonCode k_tourney_level_complete_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_REPLAY", 5 },
};

// Medal values double as page numbers of "ID_MEDAL", so this one also selects the page shown when
// no medal is won.
constexpr int k_no_medal = 3;
constexpr unsigned long k_page_other_record = 0;
constexpr unsigned long k_page_new_record = 1;

// A label absent from the layout is skipped, so layouts may leave out any of these values.
void ShowTime(const quarn::AWidgetContainer& in, const char* id, float seconds)
{
    if (const auto label = FindAs<quarn::CGuiLabel>(in, id))
        ShowMinutesAndSeconds(*label, seconds);
}

template <class T> void ShowParam(const quarn::AWidgetContainer& in, const char* id, const T& value)
{
    if (const auto label = FindAs<quarn::CGuiLabel>(in, id))
        label->GetLabel().SetParam(value);
}

// The medal's page, when the layout has the page control.
std::shared_ptr<quarn::CGuiDialog> MedalPage(const quarn::AWidgetContainer& in)
{
    const auto medals = FindAs<quarn::CGuiPageControl>(in, "ID_MEDAL");
    return medals ? medals->GetCurrentPage() : nullptr;
}

} // namespace

CTourneyLevelCompleteDialog::CTourneyLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
{
    // A layout without these attributes gets no delay and no sound.
    const quarn::CXmlNode appear = node.SelectFirstNode("Settings").SelectFirstNode("MedalAppear");
    _medal_delay = appear.GetAttrAsFloat("delay", 0.0f);
    _medal_sound = appear.GetAttrAsString("sound", "");
}

CTourneyLevelCompleteDialog::~CTourneyLevelCompleteDialog() = default;

void CTourneyLevelCompleteDialog::DoOpen()
{
    CLevelResultDialog::DoOpen();
    // A timer still running from an earlier opening would otherwise reveal the new medal too soon.
    _medal_timer.stop();
    const LevelPlayStatistics* statistics = GetStatistics();
    // Fractions are dropped once, here, so the shown time, the place and the medal all rest on the
    // same whole seconds: 83.9 counts as 83.
    const float t = statistics ? std::floor(statistics->time) : 0.0f;
    const std::uint32_t level = data::user.avail() ? data::user->GetLevel(0, 0) : 0;
    // Bound by reference, so the chart is not copied; without hiscores it is the shared empty
    // vector.
    const std::vector<UserTime>& chart
        = data::hiscores.avail() ? data::hiscores->GetTourneyRecords(level) : CHiscores::EmptyUserTimeVector;
    const std::uint32_t mine = data::hiscores.avail() ? data::hiscores->GetCurUserPos(chart) : k_none;

    UserTime run;
    run.time = t;
    // The run's place is the position of the first entry not less than it, which needs a chart
    // sorted by IsTimeLess. With times 60, 75 and 90, a run of 80 gives k = 2 and is shown as
    // place 3. Past the last entry, k equals the chart's size.
    const auto k = static_cast<std::uint32_t>(
        std::lower_bound(chart.begin(), chart.end(), run, CHiscores::IsTimeLess) - chart.begin());
    ShowTime(*this, "ID_YOUR_TIME", t);
    ShowParam(*this, "ID_YOUR_PLACE", static_cast<int>(k) + 1);
    // Without an entry of the player's own (a level the charts do not keep), this run is the best.
    const bool has_entry = mine < chart.size();
    ShowTime(*this, "ID_YOUR_BEST_TIME", has_entry ? chart[mine].time : t);
    ShowParam(*this, "ID_YOUR_BEST_PLACE", static_cast<int>(has_entry ? mine : k) + 1);

    if (const auto record = FindAs<quarn::CGuiPageControl>(*this, "ID_RECORD")) {
        // An empty chart also gives k = 0 and so counts as a new record. A nonzero k proves that
        // the chart has an entry, which is what makes chart.front() valid below.
        record->SelectPage(k == 0 ? k_page_new_record : k_page_other_record);
        if (k != 0 && record->GetCurrentPage()) {
            ShowTime(*record->GetCurrentPage(), "ID_BEST_TIME", chart.front().time);
            ShowParam(*record->GetCurrentPage(), "ID_BEST_PLAYER", chart.front().user_id.name);
        }
    }

    _medal_started = false;
    const auto medals = FindAs<quarn::CGuiPageControl>(*this, "ID_MEDAL");
    if (!medals)
        return;
    const int medal = data::game::tourney.avail() ? data::game::tourney->GetMedal(static_cast<int>(level), t)
                                                  : k_no_medal;
    medals->SelectPage(static_cast<unsigned long>(medal));
    // Marking the appearance as already started keeps DoUpdate from playing the emitter and the
    // sound when there is no medal; the timer stays stopped as well.
    if (medal == k_no_medal) {
        _medal_started = true;
        return;
    }
    // The dialog can be opened again, so the page's image and emitter are reset before the new
    // appearance.
    if (const auto page = medals->GetCurrentPage()) {
        if (const auto image = FindAs<quarn::CGuiImage>(*page, "ID_MEDAL"))
            image->InstantClose();
        if (const auto appearing = FindAs<quarn::CGuiEmitter>(*page, "ID_MEDAL_APPEARING"))
            appearing->Kill();
    }
}

bool CTourneyLevelCompleteDialog::DoUpdate(float dt)
{
    // The base is updated on every frame, even while the dialog opens or closes, and its result is
    // returned unchanged.
    const bool result = CLevelResultDialog::DoUpdate(dt);
    if (!IsOpen())
        return result;
    const auto page = MedalPage(*this);
    // The first frame with the dialog fully open starts the effects and the delay.
    if (!_medal_started) {
        if (page) {
            if (const auto appearing = FindAs<quarn::CGuiEmitter>(*page, "ID_MEDAL_APPEARING"))
                appearing->Revive(false);
        }
        if (!_medal_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_medal_sound);
        _medal_timer.restart_seconds(_medal_delay);
        _medal_started = true;
    }
    if (_medal_timer.elapsed()) {
        if (page) {
            if (const auto image = FindAs<quarn::CGuiImage>(*page, "ID_MEDAL"))
                image->InstantOpen();
        }
        // Stopped so that the image is opened once per appearance.
        _medal_timer.stop();
    }
    return result;
}

void CTourneyLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_tourney_level_complete_buttons);
}
