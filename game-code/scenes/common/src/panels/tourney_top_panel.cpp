/*
 * Shows a tourney level's elapsed time, the medal that time would earn, the rival time to beat and
 * the place in the chart. DoUpdate reads the level time from the shared values, cuts it to whole
 * seconds and derives the rest from that one number and the level's records. A medal differing
 * from the stored one triggers a sound and an effect. The rival is either the best entry or the
 * user's next better one, with the matching label opened.
 */
#include "velmora/scenes/common/panels/tourney_top_panel.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/objects/label.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

#include <cmath>
#include <vector>

namespace {

// Read every frame; made once.
const std::string k_level_time_value = "GV_LEVEL_TIME";
constexpr int k_no_medal = 3;

float LevelTime()
{
    return quarn::engine::values.available() ? quarn::engine::values->FindVal<float>(k_level_time_value, 0.0f)
                                             : 0.0f;
}

std::uint32_t CurrentLevel()
{
    return data::user.avail() ? data::user->GetLevel(0, 0) : 0;
}

int MedalFor(float seconds)
{
    if (!data::game::tourney.avail())
        return k_no_medal;
    return data::game::tourney->GetMedal(static_cast<int>(CurrentLevel()), seconds);
}

// Returns a reference, so the fallback has to be a vector that outlives the call, not a local one.
const std::vector<UserTime>& Chart()
{
    if (!data::hiscores.avail())
        return CHiscores::EmptyUserTimeVector;
    return data::hiscores->GetTourneyRecords(CurrentLevel());
}

void OpenAtOnce(const std::shared_ptr<quarn::CGuiLabel>& label, bool open)
{
    if (!label)
        return;
    if (open)
        label->InstantOpen();
    else
        label->InstantClose();
}

} // namespace

CTourneyTopPanel::CTourneyTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : AGameTopPanel(node, receiver)
    , _medal_change_sound(node.SelectFirstNode("Settings").GetAttrAsString("medal_change_sound", ""))
    , _time(FindAs<quarn::CGuiLabel>(*this, "ID_TIME"))
    , _rival_time(FindAs<quarn::CGuiLabel>(*this, "ID_RIVAL_TIME"))
    , _champion(FindAs<quarn::CGuiLabel>(*this, "ID_CHAMPION"))
    , _your_best(FindAs<quarn::CGuiLabel>(*this, "ID_YOUR_BEST"))
    , _place(FindAs<quarn::CGuiLabel>(*this, "ID_PLACE"))
    , _cup_changing(FindAs<quarn::CGuiEmitter>(*this, "ID_CUP_CHANGING"))
{
    for (const auto& label : { _time, _rival_time }) {
        if (label)
            ShowMinutesAndSeconds(*label, 0.0f);
    }
    if (_place)
        _place->GetLabel().SetParam(1);
    if (_cup_changing)
        _cup_changing->Kill();
}

CTourneyTopPanel::~CTourneyTopPanel() = default;

void CTourneyTopPanel::DoOpen()
{
    AGameTopPanel::DoOpen();
    // Stores the starting medal without sound or effect, which gives DoUpdate something to compare
    // with.
    _medal = MedalFor(LevelTime());
}

bool CTourneyTopPanel::DoUpdate(float dt)
{
    const bool result = AGameTopPanel::DoUpdate(dt);
    // The medal, the clock and the chart comparisons share this whole second: 61.9 counts as 61.
    const float t = std::floor(LevelTime());

    const int medal = MedalFor(t);
    if (medal != _medal) {
        _medal = medal;
        if (!_medal_change_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_medal_change_sound);
        if (_cup_changing)
            _cup_changing->Revive(false);
    }
    if (_time)
        ShowMinutesAndSeconds(*_time, t);

    const std::vector<UserTime>& chart = Chart();
    if (chart.empty()) {
        OpenAtOnce(_champion, false);
        OpenAtOnce(_your_best, false);
        OpenAtOnce(_rival_time, false);
    } else {
        // A chart with entries came from data::hiscores, which is why it is used here with no
        // further test. The size check below keeps chart[mine] in range when the user is not
        // listed.
        const std::uint32_t mine = data::hiscores->GetCurUserPos(chart);
        // Ahead of the best, at the top or not in the chart: the best is the rival.
        const bool chase_best = t < chart.front().time || mine == 0 || mine >= chart.size();
        OpenAtOnce(_champion, chase_best);
        OpenAtOnce(_your_best, !chase_best);
        if (_rival_time) {
            // With times 50, 70 and 90 and the user at index 1, a time of 40 shows the rival time
            // 50 under the champion label. From 50 on it shows the user's own 70.
            ShowMinutesAndSeconds(*_rival_time, chase_best ? chart.front().time : chart[mine].time);
            _rival_time->InstantOpen();
        }
    }

    if (_place) {
        // Counts the strictly faster entries and stops at the first that is not, which needs the
        // chart in ascending order. For 50, 70 and 90 a time of 70 gives place 2: a tie takes the
        // better place. An empty chart gives place 1.
        int ahead = 0;
        for (const UserTime& entry : chart) {
            if (!(entry.time < t))
                break;
            ++ahead;
        }
        _place->GetLabel().SetParam(ahead + 1);
    }
    return result;
}
