/*
 * Hosts the puzzle that is solved to research a construction's plan. SetConstructionIdx names the
 * construction before the dialog opens; DoOpen then creates its puzzle, which is given this dialog
 * to report to through the OnPuzzle methods. A timer offers an automatic solution after the skip
 * time. The player can go back only until ID_OK appears, and DoClose pays the score only if the
 * puzzle was neither auto-solved nor abandoned. The sound theme is paused for the puzzle's finish
 * and restarted afterwards or, at the latest, on closing.
 */
#include "velmora/scenes/shop/plan_build_dialog.h"

#include "quarn/core/assert.h"
#include "quarn/core/param.h"
#include "quarn/core/strings.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/media.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/sound_theme.h"

#include <map>

namespace {

constexpr int k_cheat_event = 1001;
constexpr int k_cheat_key = 67;
constexpr int k_back_key = 1;
const char* const k_particles_prefix = "settings/particles_constr_";

const CEpochsDepot::ConstructionDesc& ConstructionAt(std::uint32_t index)
{
    return data::shop::epochs.avail() ? data::shop::epochs->GetConstructionDesc(index)
                                      : CEpochsDepot::EmptyConstructionDesc;
}

const CEpochsDepot::ConstructionDesc& ConstructionOf(const std::string& id)
{
    return data::shop::epochs.avail() ? data::shop::epochs->GetConstructionDesc(id)
                                      : CEpochsDepot::EmptyConstructionDesc;
}

bool IsKeyPressed(int code)
{
    return quarn::kernel::keyboard.available()
        && quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(code));
}

} // namespace

void CPlanBuildDialog::ScoreDesc::Load(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode digits = node.SelectFirstNode("DigitEmitters");
    // Entry d holds the emitter for digit d, read from the attributes digit0, digit1 and so on;
    // ShowScoreEmitter indexes the array by digit value.
    for (std::size_t digit = 0; digit < digit_emitters.size(); ++digit)
        digit_emitters[digit] = digits.GetAttrAsString(("digit" + std::to_string(digit)).c_str(), "");
    alias = node.GetAttrAsString("alias", "");
    sound = node.GetAttrAsString("sound", "");
    offset = node.GetAttrAsVectorFloat("offset", {});
    first_digit_offset = node.GetAttrAsVectorFloat("first_digit_offset", {});
    next_digit_offset = node.GetAttrAsVectorFloat("next_digit_offset", {});
}

CPlanBuildDialog::CPlanBuildDialog(const quarn::CXmlNode& node, CSoundTheme* sound_theme)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
    , quarn::AObserver(k_cheat_event)
    , _node(node)
    , _sound_theme(sound_theme)
{
    // Seconds become milliseconds, and the progress bar gets the same range, so the timer's
    // reading can be passed to it unscaled: 30 s gives a range of 0 to 30000.
    _skip_time_ms = static_cast<unsigned>(node.GetAttrAsFloat("skip_time", 0.0f) * 1000.0f);
    if (const auto progress = GetWidget<quarn::CGuiProgressBar>("ID_SOLVE_MINIGAME_PROGRESS"))
        progress->SetMinMax(0.0f, static_cast<float>(_skip_time_ms));
    _score_desc.Load(node.SelectFirstNode("ScoreEmitterLabel"));
}

CPlanBuildDialog::~CPlanBuildDialog()
{
    // The puzzle was given a pointer to this dialog, so the reference is dropped while the
    // dialog's members still exist.
    _puzzle.reset();
}

void CPlanBuildDialog::SetConstructionIdx(std::uint32_t index)
{
    // Index and id are kept side by side: DoOpen looks the construction up by index, while score,
    // events and analytics use the id.
    _construction_id
        = data::shop::epochs.avail() ? data::shop::epochs->GetConstructionId(index) : std::string();
    _construction_index = index;
}

void CPlanBuildDialog::View(const char* id, bool open)
{
    if (const std::shared_ptr<quarn::AWidget> widget = FindWidget(id))
        widget->InstantView(open);
}

bool CPlanBuildDialog::MayLeaveUnfinished() const
{
    // ID_OK stays closed until the puzzle is solved, so its state doubles as the solved flag. A
    // layout without ID_OK cannot be left unfinished.
    const std::shared_ptr<quarn::AWidget> ok = FindWidget("ID_OK");
    return ok && ok->IsClosed();
}

void CPlanBuildDialog::DoOpen()
{
    CGuiDialogEx::DoOpen();
    if (quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->DiscardAll(false);
    // The construction's number follows on past the last epoch for the
    // game-complete list, so it never loads another construction's file.
    const std::uint32_t number
        = data::shop::epochs.avail() ? data::shop::epochs->GetConstructionNumber(_construction_index) : 0;
    // Number 7 gives settings/particles_constr_7.xml.
    _particle_file = quarn::core::make_str("%s%u.xml", k_particles_prefix, number);
    if (quarn::engine::particles::magic.available()) {
        quarn::engine::particles::magic->OffScripts();
        quarn::engine::particles::magic->UseScript(_particle_file.c_str());
    }
    // The puzzle of the previous opening must leave the dialog before the pointer is overwritten
    // below, or it would stay attached beside the new one.
    if (_puzzle)
        _puzzle->DetachFromContainer();

    const PuzzleDesc& desc = ConstructionAt(_construction_index).plan_puzzle;
    _solved_texture = {};
    if (quarn::engine::rm::sprite_cache.available()
        && quarn::engine::rm::sprite_cache->Has(desc.solved_sprite)) {
        _solved_texture = quarn::engine::rm::sprite_cache->Get(desc.solved_sprite.c_str()).texture;
        // This has to come after DiscardAll above, so that the picture prepared here is not
        // discarded with the rest.
        if (_solved_texture)
            _solved_texture->Precache();
    }
    _puzzle = APuzzleWidget::CreatePuzzle(desc.type, _node, this);
    if (!_puzzle) {
        // A kind this build does not have: the plan is still researched.
        QUARN_FAIL(quarn::core::assert_error,
            quarn::core::make_str("Plan of \"%s\": no puzzle of type \"%s\"; a move puzzle is used",
                _construction_id.c_str(), desc.type.c_str()));
        _puzzle = APuzzleWidget::CreatePuzzle(PuzzleDesc::k_move, _node, this);
    }
    AttachWidget(_puzzle);
    _puzzle->Open();
    _puzzle->Init(desc);

    if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_INFO_PAGES")))
        pages->SelectPage(_puzzle->GetInfoPageId());

    // Each opening starts from the unsolved state. Without this, a dialog reopened after a solved
    // plan would still show ID_OK and refuse to go back.
    _abandoned = false;
    View("ID_SOLVE_MINIGAME", false);
    View("ID_OK", false);
    View("ID_BACK", true);
    View("ID_SOLVE_MINIGAME_PROGRESS", true);
    View("ID_SOLVE_MINIGAME_IMG", true);
    View("ID_SOLVE_MINIGAME_LABEL", true);
    _skip_timer.restart();
    if (const auto progress
        = std::dynamic_pointer_cast<quarn::CGuiProgressBar>(FindWidget("ID_SOLVE_MINIGAME_PROGRESS")))
        progress->SetValue(0.0f, false);
}

bool CPlanBuildDialog::DoUpdateAfterWidgets(float)
{
    const auto progress
        = std::dynamic_pointer_cast<quarn::CGuiProgressBar>(FindWidget("ID_SOLVE_MINIGAME_PROGRESS"));
    if (_skip_timer.is_running() && progress)
        progress->SetValue(static_cast<float>(_skip_timer.time()), true);
    // At the skip time the progress display gives way to ID_SOLVE_MINIGAME. Stopping the timer
    // makes this happen once per opening; a skip_time of 0 offers the button at the first update.
    if (!_skip_timer.is_stopped() && _skip_timer.time() >= _skip_time_ms) {
        _skip_timer.stop();
        View("ID_SOLVE_MINIGAME_PROGRESS", false);
        View("ID_SOLVE_MINIGAME_LABEL", false);
        View("ID_SOLVE_MINIGAME", true);
        View("ID_SOLVE_MINIGAME_IMG", false);
    }
    if (IsOpen() && IsKeyPressed(k_back_key) && MayLeaveUnfinished()) {
        // The flag tells DoClose that the plan was not solved, so no score is paid and no
        // solved-plan event is processed.
        _abandoned = true;
        SetResult(k_result_back);
    }
    return true;
}

void CPlanBuildDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_OK") {
        // An auto-solved puzzle logs both events; one solved by the player logs just "Minigame
        // finished", with Skipped set to No.
        const bool skipped = _puzzle && _puzzle->IsAutoSolved();
        std::map<std::string, std::string> parameters { { "constr_id", _construction_id } };
        if (skipped)
            analytics_utils::LogEvent("Minigame skipped", parameters);
        parameters["Skipped"] = skipped ? "Yes" : "No";
        analytics_utils::LogEvent("Minigame finished", parameters);
        SetResult(k_result_done);
    } else if (id == "ID_SOLVE_MINIGAME") {
        if (_puzzle)
            _puzzle->AutoSolve();
    } else if (id == "ID_BACK" && MayLeaveUnfinished()) {
        _abandoned = true;
        SetResult(k_result_back);
    }
}

void CPlanBuildDialog::OnPuzzleSolved()
{
    // A timer left running would let DoUpdateAfterWidgets offer the auto-solve button again after
    // the solution.
    _skip_timer.stop();
    View("ID_SOLVE_MINIGAME", false);
    View("ID_OK", true);
    // Leaving now would throw the solved plan away, as the back key may not.
    View("ID_BACK", false);
    View("ID_SOLVE_MINIGAME_PROGRESS", false);
    View("ID_SOLVE_MINIGAME_IMG", false);
    View("ID_SOLVE_MINIGAME_LABEL", false);
}

void CPlanBuildDialog::OnPuzzleStartFinish()
{
    if (_sound_theme)
        _sound_theme->Pause();
}

void CPlanBuildDialog::OnPuzzleFinished()
{
    // This only displays the score; DoClose is what adds it to the user's resources.
    if (_puzzle && !_puzzle->IsAutoSolved())
        ShowScoreEmitter(ConstructionOf(_construction_id).plan_puzzle.score);
    RestartSoundTheme();
}

void CPlanBuildDialog::RestartSoundTheme()
{
    // Both OnPuzzleFinished and DoClose come here; the check keeps the second call from starting a
    // theme that is no longer paused.
    if (_sound_theme && _sound_theme->IsPaused())
        _sound_theme->Start();
}

void CPlanBuildDialog::ShowScoreEmitter(int score)
{
    if (!_puzzle)
        return;
    // A minus sign has no digit emitter; the epochs data refuses such scores.
    if (score < 0)
        score = 0;
    const std::string text = std::to_string(score);
    const float n = static_cast<float>(text.size());
    const ScoreDesc& look = _score_desc;
    // The first step plus n digit steps form a row centred on the puzzle. With a left of 100, a
    // width of 400, no offset, a first step of 40, a digit step of 20 and a score of 250, the row
    // is 100 wide and x0 is 300 - 50 = 250; the digits go to 290, 310 and 330.
    const float x0 = _puzzle->GetLeft() + _puzzle->GetWidth() / 2.0f + look.offset.x
        - (look.first_digit_offset.x / 2.0f + n * look.next_digit_offset.x / 2.0f);
    const float y0 = _puzzle->GetTop() + _puzzle->GetHeight() / 2.0f + look.offset.y;
    _puzzle->AddEmitter(look.alias, x0, y0, 0.0f);
    float x = x0 + look.first_digit_offset.x;
    float y = y0 + look.first_digit_offset.y;
    for (const char c : text) {
        _puzzle->AddEmitter(look.digit_emitters[static_cast<std::size_t>(c - '0')], x, y, 0.0f);
        x += look.next_digit_offset.x;
        y += look.next_digit_offset.y;
    }
    if (!look.sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(look.sound);
}

void CPlanBuildDialog::DoClose()
{
    CGuiDialogEx::DoClose();
    // A close that follows neither going back nor an auto-solve counts as a solved plan, so a new
    // way of leaving the dialog unfinished must set _abandoned.
    if (_puzzle && !_puzzle->IsAutoSolved() && !_abandoned) {
        if (data::user.avail())
            data::user->IncreaseResource(RT_SCORE, ConstructionOf(_construction_id).plan_puzzle.score);
        if (data::user_events.avail())
            data::user_events->ProcessSolvePlan(_construction_id);
    }
    RestartSoundTheme();
}

void CPlanBuildDialog::OnEvent(int id, const quarn::core::param& first, const quarn::core::param&)
{
    if (id != k_cheat_event || !IsOpen())
        return;
    // The key may arrive in the event or be held on the keyboard. _abandoned stays unset, so
    // DoClose handles this like a click on ID_OK.
    if (IsKeyPressed(k_cheat_key) || first.as_int() == k_cheat_key)
        SetResult(k_result_done);
}
