/*
 * Shows the result of an extras level beside the best time of the matching adventure level. On
 * opening, the base's DoOpen runs first, then the record and the statistics handed to Open fill
 * the labels and winders. These widgets are searched for in _box, which is either a page of the
 * layout or the dialog itself.
 */
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/objects/label.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

#include <cmath>

namespace {

constexpr ButtonCode k_extras_level_complete_buttons[] = {
    { "ID_OK", 2 },
};

// The best time of the adventure level matching the current extras level; the empty record without one.
const UserTime& MatchingAdventureRecord()
{
    // The result is a reference, so the fallback has to be an object that outlives this call.
    if (!data::user.avail() || !data::game::common.avail() || !data::hiscores.avail())
        return CHiscores::EmptyUserTime;
    // Records are kept by adventure level, so the extras index is converted before the lookup.
    const std::uint32_t level
        = data::game::common->ConverLevelIndex(data::user->GetLevel(0, 0), GM_EXTRAS, GM_ADVENTURE);
    return data::hiscores->GetAdventureRecord(level);
}

} // namespace

CExtrasLevelCompleteDialog::CExtrasLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
    , _box(this)
{
    // _box starts as the dialog itself and is replaced only when a current page exists, so it is
    // never null. The page is taken once, here; a page selected later would not be followed.
    if (const auto box = FindAs<quarn::CGuiPageControl>(*this, "ID_BOX")) {
        if (box->GetCurrentPage())
            _box = box->GetCurrentPage().get();
    }
}

CExtrasLevelCompleteDialog::~CExtrasLevelCompleteDialog() = default;

void CExtrasLevelCompleteDialog::DoOpen()
{
    CLevelResultDialog::DoOpen();
    const UserTime& record = MatchingAdventureRecord();
    if (const auto best = _box->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_S")) {
        int minutes = 0;
        int seconds = 0;
        // An empty holder name marks a missing record: the time then stays 0:00 and the name below
        // reads "None".
        if (!record.user_id.name.empty()) {
            // The nearest whole second, rounded before the split so that 59.7 s shows
            // 1:00 rather than 0:60.
            const MinutesAndSeconds split = SplitMinutes(std::floor(record.time + 0.5f));
            minutes = split.minutes;
            seconds = split.seconds;
        }
        best->GetLabel().SetParamRef(quarn::core::param(minutes), quarn::core::param(seconds));
    }
    if (const auto holder = _box->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_NAME_S"))
        holder->GetLabel().SetParam(record.user_id.name.empty() ? std::string("None") : record.user_id.name);
    const LevelPlayStatistics* statistics = GetStatistics();
    // Without statistics both times show as zero.
    const float played = statistics ? statistics->time : 0.0f;
    const float left = statistics ? statistics->time_left : 0.0f;
    // Rounded as the best time is, so that a run that set the record shows the same time twice.
    if (const auto yours = _box->GetWidget<quarn::CGuiWinder>("ID_YOUR_TIME"))
        yours->SetValue(quarn::core::param(std::floor(played + 0.5f)), false, true);
    // The remaining time is passed on as it is, without that rounding.
    if (const auto remains = _box->GetWidget<quarn::CGuiWinder>("ID_REMAINS_TIME"))
        remains->SetValue(quarn::core::param(left), false, true);
}

void CExtrasLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_extras_level_complete_buttons);
}
