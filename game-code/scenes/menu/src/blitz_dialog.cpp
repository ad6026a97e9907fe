/*
 * Shows the records, cups and start buttons of three difficulties, with the user's unfinished game
 * ranked among the stored results. Opening rebuilds everything through ResetResults, where
 * ResetChart fills one difficulty's page and collects its labels. DoUpdate then runs the change to
 * a newly earned cup, the column fade and the highlight pulse. Levels and scores take turns in
 * view, faded by UpdateColumns over the two label lists. A better cup of the current difficulty is
 * only noted by ResetChart and is shown once the dialog has fully opened.
 */
#include "velmora/scenes/menu/blitz_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/core/strings.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/media.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/menu/click_codes.h"
#include "velmora/scenes/menu/menu_times.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int k_cup_key = 62;
constexpr std::uint32_t k_min_digits = 1;
// 10^9 still fits a score's 32 bits, and three suffixes cover every score.
constexpr std::uint32_t k_max_digits = 9;

// The play codes must stay consecutive from 4: OnControlClick subtracts 3 from them to index
// k_difficulty_names, so 5 gives "medium".
const ClickCode k_blitz_codes[]
    = { { "ID_BACK", 1 }, { "ID_PLAY_LOW", 4 }, { "ID_PLAY_MEDIUM", 5 }, { "ID_PLAY_HIGH", 6 } };

// By difficulty 1..3; entry 0 is never used.
const char* const k_play_labels[] = { "", "ID_PLAY_LOW_LBL", "ID_PLAY_MEDIUM_LBL", "ID_PLAY_HIGH_LBL" };
const char* const k_continue_labels[]
    = { "", "ID_CONTINUE_LOW_LBL", "ID_CONTINUE_MEDIUM_LBL", "ID_CONTINUE_HIGH_LBL" };
const char* const k_highlight_ids[] = { "", "ID_HIGHLIGHT_LOW", "ID_HIGHLIGHT_MEDIUM", "ID_HIGHLIGHT_HIGH" };
const char* const k_cup_emitters[]
    = { "", "ID_CUP_UPGRADING_EASY", "ID_CUP_UPGRADING_NORMAL", "ID_CUP_UPGRADING_HARD" };
const char* const k_record_table_ids[] = { "", "ID_RECORDS_EASY", "ID_RECORDS_NORMAL", "ID_RECORDS_HARD" };
const char* const k_cup_table_ids[] = { "", "ID_CUPS_EASY", "ID_CUPS_NORMAL", "ID_CUPS_HARD" };
const char* const k_difficulty_names[] = { "", "low", "medium", "high" };

bool IsDifficulty(int difficulty)
{
    return difficulty >= BD_EASY && difficulty <= BD_HARD;
}

// Without a user this gives BD_NONE, which fails IsDifficulty; UpdateButtons relies on that check
// before it uses data::user.
int CurrentDifficulty()
{
    return data::user.avail() ? data::user->_blz_difficulty : BD_NONE;
}

std::string LocaleText(const std::string& alias)
{
    if (alias.empty() || !quarn::engine::rm::locale_cache.available())
        return {};
    return quarn::engine::rm::locale_cache->GetString(alias).str();
}

// The row's widget id: the prefix and the row in two digits at least.
std::string RowId(const char* prefix, int row)
{
    return prefix + std::string(row < 10 ? "0" : "") + std::to_string(row);
}

std::uint32_t ShadeAlpha(const quarn::CGuiLabel& label)
{
    // The top byte of the colour is its alpha: 0x80000000 gives 128. It is stored beside the label
    // as the full strength that SetLabelsAlpha scales.
    return label.GetLabel().GetStyle().shadow_color >> 24;
}

void SelectCupPage(quarn::CGuiPageControl& cups, const std::string& cup)
{
    const unsigned long page = cups.GetPageIndex(cup.empty() ? std::string("NONE") : cup);
    if (page != quarn::CGuiPageControl::no_page)
        cups.SelectPage(page);
}

std::shared_ptr<quarn::CGuiPageControl> FindPageControl(const quarn::CGuiDialog& dialog, const char* id)
{
    return std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget(id));
}

} // namespace

CBlitzDialog::CBlitzDialog(const quarn::CXmlNode& node)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , AObserver(k_debug_key_event)
{
    _sound_theme.Load(node.SelectFirstNode("SoundTheme"));
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    const quarn::CXmlNode cup = settings.SelectFirstNode("CupAppear");
    if (cup.IsValid()) {
        _cup_delay = SecondsToMilliseconds(cup.GetAttrAsFloat("delay", 0.0f));
        _cup_sound = cup.GetAttrAsString("sound", "");
    }
    const quarn::CXmlNode abbr = settings.SelectFirstNode("ScoreAbbr");
    if (abbr.IsValid()) {
        // The order matters: GetScoreValueAbbreviation takes entry k - 1 after k divisions by
        // 1000, so kilo must come first.
        _score_abbreviations[0] = LocaleText(abbr.GetAttrAsString("kilo", ""));
        _score_abbreviations[1] = LocaleText(abbr.GetAttrAsString("mega", ""));
        _score_abbreviations[2] = LocaleText(abbr.GetAttrAsString("giga", ""));
        _decimal_point = LocaleText(abbr.GetAttrAsString("decimal_point", ""));
        const int digits = abbr.GetAttrAsInt("n_digits", 3);
        const int clamped = std::clamp(digits, int(k_min_digits), int(k_max_digits));
        if (clamped != digits && quarn::kernel::log.available())
            quarn::kernel::log->Error("Blitz menu: n_digits %d is out of 1..9; %d is used.", digits, clamped);
        _n_digits = static_cast<std::uint32_t>(clamped);
    }
    const quarn::CXmlNode appear = settings.SelectFirstNode("ScoreAppear");
    if (appear.IsValid()) {
        _column_period = SecondsToMilliseconds(appear.GetAttrAsFloat("period", 10.0f));
        _column_fade_time = SecondsToMilliseconds(appear.GetAttrAsFloat("appear_time", 1.0f));
    }
}

CBlitzDialog::~CBlitzDialog() = default;

void CBlitzDialog::DoOpen()
{
    // Cleared before ResetResults, which may set the flag again for this opening; a timer left
    // from the last one would still turn the cup page.
    _cup_pending = false;
    _cup_timer.stop();
    ResetResults(BD_NONE);
    for (int d = BD_EASY; d <= BD_HARD; ++d)
        if (const auto emitter = GetWidget<quarn::CGuiEmitter>(k_cup_emitters[d]))
            emitter->Kill();
    UpdateButtons();
    _highlight_pulser.Start(0, 255, 3.0f);
    _sound_theme.Restart();
}

void CBlitzDialog::DoClose()
{
    _sound_theme.Stop();
    // The fade may stop at any point, so the labels are put back to full strength before the next
    // opening rebuilds the lists.
    SetLabelsAlpha(_score_labels, 255);
    SetLabelsAlpha(_level_labels, 255);
}

void CBlitzDialog::UpdateButtons()
{
    const bool user = data::user.avail();
    for (int d = BD_EASY; d <= BD_HARD; ++d) {
        const bool playing = user && data::user->HasPlayingLevel(GM_BLITZ, d);
        if (const auto play = GetWidget(k_play_labels[d]))
            play->InstantView(!playing);
        if (const auto go_on = GetWidget(k_continue_labels[d]))
            go_on->InstantView(playing);
        if (const auto highlight = GetWidget(k_highlight_ids[d]))
            highlight->InstantClose();
    }
    _highlight.reset();
    const int current = CurrentDifficulty();
    if (!IsDifficulty(current))
        return;
    _highlight = GetWidget<quarn::CGuiImage>(k_highlight_ids[current]);
    if (_highlight)
        _highlight->InstantView(data::user->HasPlayingLevel(GM_BLITZ, current));
}

void CBlitzDialog::ResetResults(int difficulty)
{
    if (difficulty == BD_NONE) {
        _score_labels.clear();
        _level_labels.clear();
        _column_phase = 0;
        _column_timer.restart();
        // The first hold after a reset is longer by one fade.
        _column_deadline = _column_period + _column_fade_time;
        for (int d = BD_EASY; d <= BD_HARD; ++d)
            ResetChart(d);
        // This follows the charts because only now do the lists hold the new labels. Levels in
        // full view and scores hidden match phase 0.
        SetLabelsAlpha(_level_labels, 255);
        SetLabelsAlpha(_score_labels, 0);
        return;
    }
    if (IsDifficulty(difficulty))
        ResetChart(difficulty);
}

// Works on a copy of the stored records: puts the user's unfinished game into it, fills the page's
// rows and then derives the cup from the user's place. Without a page, the hiscores or a user it
// leaves everything as it was, cups included.
void CBlitzDialog::ResetChart(int difficulty)
{
    const auto records = FindPageControl(*this, k_record_table_ids[difficulty]);
    const std::shared_ptr<quarn::CGuiDialog> page = records ? records->GetCurrentPage() : nullptr;
    if (!page || !data::hiscores.avail() || !data::user.avail())
        return;
    CUser& user = *data::user;
    std::vector<UserBlitzResult> chart = data::hiscores->GetBlitzRecords(difficulty);
    std::stable_sort(chart.begin(), chart.end(), CHiscores::IsBlitzResultMore);
    std::uint32_t own = k_none;
    if (user.HasPlayingLevel(GM_BLITZ, difficulty)) {
        // The level being played is not won yet, so level 5 counts as 4 wins. The test for 0 keeps
        // the unsigned subtraction from wrapping to 4294967295.
        const std::uint32_t level = user.GetLevel(GM_BLITZ, difficulty);
        own = data::hiscores->InsertBlitzRecord(
            chart, level > 0 ? level - 1 : 0, user.GetScore(GM_BLITZ, difficulty));
    }

    if (const auto score = page->GetWidget<quarn::CGuiLabel>("ID_SCORE"))
        _score_labels.emplace_back(score, ShadeAlpha(*score));
    if (const auto levels = page->GetWidget<quarn::CGuiLabel>("ID_LEVEL"))
        _level_labels.emplace_back(levels, ShadeAlpha(*levels));
    // Rows are found by id, from "ID_NAME_00" through "ID_NAME_09" to "ID_NAME_10" and on, until a
    // name label is missing. The numbers must therefore have no gap; the other labels of a row may
    // be absent.
    for (int row = 0;; ++row) {
        const auto name
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget(RowId("ID_NAME_", row)));
        if (!name)
            break;
        const auto levels
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget(RowId("ID_LEVELS_", row)));
        const auto score
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget(RowId("ID_SCORE_", row)));
        const auto suffix
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget(RowId("ID_SCORE_ABBR_", row)));
        if (static_cast<std::size_t>(row) < chart.size()) {
            const UserBlitzResult& entry = chart[static_cast<std::size_t>(row)];
            name->Open();
            name->GetLabel().SetParamRef(quarn::core::param(entry.user_id.name));
            if (levels) {
                levels->Open();
                levels->GetLabel().SetParamRef(quarn::core::param(static_cast<int>(entry.n_wins)));
                _level_labels.emplace_back(levels, ShadeAlpha(*levels));
            }
            if (score) {
                score->Open();
                score->GetLabel().SetParamRef(quarn::core::param(ConvertScoreToString(entry.score)));
                _score_labels.emplace_back(score, ShadeAlpha(*score));
            }
            if (suffix) {
                suffix->Open();
                suffix->GetLabel().SetParamRef(quarn::core::param(GetScoreValueAbbreviation(entry.score)));
                _score_labels.emplace_back(suffix, ShadeAlpha(*suffix));
            }
        } else {
            for (const auto& label : { name, levels, score, suffix })
                if (label)
                    label->Close();
        }
        // The mark belongs to the row of the unfinished game; without one, own stays k_none and no
        // row is marked.
        if (const auto mark = page->FindWidget(RowId("ID_CUR_USER_IMAGE_", row)))
            mark->View(static_cast<std::uint32_t>(row) == own);
    }

    const auto cups = FindPageControl(*this, k_cup_table_ids[difficulty]);
    if (!cups || !data::game::blitz.avail())
        return;
    const CGameBlitzDepot& depot = *data::game::blitz;
    const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
    const std::uint32_t wins = pos == k_none ? 0 : chart[pos].n_wins;
    const std::string cup = depot.GetCupId(wins);
    const std::uint32_t order = depot.GetCupOrder(cup);
    const std::string shown = user.GetBlitzShownCupId(difficulty);
    const std::uint32_t shown_order = depot.GetCupOrder(shown);
    const bool current = difficulty == user._blz_difficulty;
    // A higher order than that of the shown cup is a promotion, which for the current difficulty
    // waits for DoUpdate and its effect. A different cup of the same or a lower order is saved at
    // once, without the effect.
    if (shown_order < order) {
        // Another difficulty keeps its old cup until it is played.
        if (current) {
            _new_cup_id = cup;
            _cup_pending = true;
        }
    } else if (cup != shown) {
        user.SetBlitzShownCupId(cup, difficulty);
    }
    // For the current difficulty the saved cup is shown, still the old one while a promotion
    // waits; for the others, the cup just worked out.
    SelectCupPage(*cups, current ? user.GetBlitzShownCupId(difficulty) : cup);
}

bool CBlitzDialog::DoUpdate(float dt)
{
    const int current = CurrentDifficulty();
    // The effect waits until the dialog has fully opened. Emitter and sound start now, and the
    // page turns to the new cup after _cup_delay.
    if (_cup_pending && GetViewState() == quarn::view_open) {
        if (IsDifficulty(current))
            if (const auto emitter = GetWidget<quarn::CGuiEmitter>(k_cup_emitters[current]))
                emitter->Revive(true);
        if (!_cup_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_cup_sound);
        _cup_timer.restart();
        _cup_deadline = _cup_delay;
        _cup_pending = false;
        // Saved when the effect starts, not when the page turns, so a dialog closed during the
        // delay has already recorded the cup.
        if (data::user.avail())
            data::user->SetBlitzShownCupId(_new_cup_id, BD_NONE);
    }
    quarn::frame_due::when(_cup_timer, _cup_deadline);
    if (_cup_timer.is_running() && _cup_timer.time() >= _cup_deadline) {
        if (IsDifficulty(current))
            if (const auto cups = FindPageControl(*this, k_cup_table_ids[current]))
                SelectCupPage(*cups, _new_cup_id);
        _cup_timer.stop();
    }
    UpdateColumns();
    if (_highlight) {
        _highlight_pulser.Update(dt);
        _highlight->SetAlpha(static_cast<std::uint32_t>(std::clamp(_highlight_pulser._value, 0.0f, 255.0f)));
    }
    return true;
}

// Loops through four phases: 0 holds the levels, 1 fades to the scores, 2 holds the scores, 3
// fades back. With a period of 10 s and a fade of 1 s, a loop takes about 22 s.
void CBlitzDialog::UpdateColumns()
{
    const bool running = _column_timer.is_running();
    const std::uint32_t t = _column_timer.time();
    const bool due = running && t >= _column_deadline;
    if (!due)
        quarn::frame_due::when(_column_timer, _column_deadline);
    switch (_column_phase) {
    case 0:
    case 2:
        if (due) {
            _column_timer.restart();
            _column_deadline = _column_fade_time;
            _column_phase += 1;
        }
        break;
    case 1:
    case 3: {
        // A finished fade uses 255 outright, so the last step lands on full strength however late
        // the frame comes. At 250 of 1000 ms v is 63: in phase 1 the scores get 63 and the levels
        // 192.
        std::uint32_t v = 255;
        if (!due)
            v = _column_fade_time > 0
                ? static_cast<std::uint32_t>(std::min(float(t) / float(_column_fade_time) * 255.0f, 255.0f))
                : 255;
        const bool to_scores = _column_phase == 1;
        SetLabelsAlpha(_level_labels, to_scores ? 255 - v : v);
        SetLabelsAlpha(_score_labels, to_scores ? v : 255 - v);
        if (due) {
            _column_timer.restart();
            _column_deadline = _column_period;
            _column_phase = to_scores ? 2 : 0;
        }
        break;
    }
    default:
        break;
    }
}

void CBlitzDialog::SetLabelsAlpha(const std::vector<ColumnLabel>& labels, std::uint32_t alpha)
{
    for (const ColumnLabel& entry : labels) {
        entry.first->SetAlpha(alpha);
        // The shadow is scaled from its own stored alpha: at alpha 128, a shadow of 200 gets 100.
        entry.first->SetShadeAlpha(
            static_cast<std::uint32_t>(float(alpha) * (1.0f / 255.0f) * float(entry.second)));
    }
}

// Finds the power of 1000 that leaves at most _n_digits whole digits. With three digits, 999 keeps
// divisor 1, 12345 gets 1000 (whole part 12) and 1000000 gets 1000000 (whole part 1).
std::int64_t CBlitzDialog::ShorteningDivisor(int score) const
{
    std::int64_t limit = 1;
    for (std::uint32_t i = 0; i < _n_digits; ++i)
        limit *= 10;
    std::int64_t divisor = 1;
    while (score / divisor >= limit)
        divisor *= 1000;
    return divisor;
}

std::string CBlitzDialog::ConvertScoreToString(int score) const
{
    // Whole numbers throughout: the fraction of a double product loses a digit
    // (1200 would read 1.19).
    const std::int64_t divisor = ShorteningDivisor(score);
    const std::int64_t whole = score / divisor;
    std::string text = std::to_string(whole);
    const std::uint32_t k = static_cast<std::uint32_t>(text.size());
    const std::int64_t rest = score % divisor;
    // Nothing follows a whole part that already fills the digits or leaves no rest: with three
    // digits, 1000 gives "1", without zeros after it.
    if (k >= _n_digits || rest <= 0)
        return text;
    std::int64_t scale = 1;
    for (std::uint32_t i = k; i < _n_digits; ++i)
        scale *= 10;
    // The fraction gets the digits left over and is cut, not rounded. With three digits, 12345 has
    // whole 12, rest 345 and scale 10, so 345 * 10 / 1000 gives 3.
    const std::int64_t fraction = rest * scale / divisor;
    if (fraction == 0)
        return text;
    char digits[16];
    // Padding keeps the zeros in front: with three digits, 1050 has fraction 5 and two places to
    // fill, so "05" follows the decimal point.
    std::snprintf(digits, sizeof digits, "%0*lld", int(_n_digits - k), static_cast<long long>(fraction));
    return text + _decimal_point + digits;
}

// Uses the same limit as ShorteningDivisor so that suffix and number agree; the two loops must
// change together. With three digits, 1000000 is divided twice, leaving 1, and takes entry 1, the
// mega text.
std::string CBlitzDialog::GetScoreValueAbbreviation(int score) const
{
    std::int64_t limit = 1;
    for (std::uint32_t i = 0; i < _n_digits; ++i)
        limit *= 10;
    std::int64_t value = score;
    std::size_t k = 0;
    while (value / limit != 0 && k < 3) {
        value /= 1000;
        ++k;
    }
    return k == 0 ? std::string() : _score_abbreviations[k - 1];
}

void CBlitzDialog::OnControlClick(quarn::CGuiControl* control)
{
    const std::int32_t code = CodeOfClick(control, k_blitz_codes);
    if (code >= 4 && code <= 6 && quarn::os::ios.available())
        quarn::os::ios->AnalyticsLogTimedEvent(
            "BlitzStart", { { "difficulty", k_difficulty_names[code - 3] } });
    if (code)
        SetResult(code);
}

// The debug key plays the effect for all three difficulties at once, with the sound, while the
// dialog is open. It changes neither the saved cup nor the page shown.
void CBlitzDialog::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    if (id != k_debug_key_event || GetViewState() != quarn::view_open || !quarn::kernel::keyboard.available()
        || !quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(k_cup_key)))
        return;
    for (int d = BD_EASY; d <= BD_HARD; ++d)
        if (const auto emitter = GetWidget<quarn::CGuiEmitter>(k_cup_emitters[d]))
            emitter->Revive(true);
    if (!_cup_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(_cup_sound);
}
