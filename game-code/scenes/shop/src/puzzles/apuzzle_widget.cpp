/*
 * Shared base of the shop puzzles: it builds the widget for a puzzle type and carries a game from
 * play to its finished picture. Init starts or restarts a game, and Update moves it on once per
 * call. A concrete puzzle supplies the Do... hooks and reports progress through MarkPuzzleSolved
 * and StartPuzzleFinish. After that, Update waits out the delay, fades in the solved picture and
 * tells the listener once the closing effects have ended. _state ties these steps together, so
 * their order matters.
 */
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include "quarn/core/frame_due.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/shop/puzzles/cards_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/jigsaw_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/puzzle_listener.h"
#include "velmora/scenes/shop/puzzles/search_puzzle_widget.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>
#include <new>

// An empty type falls back to the move puzzle. An unknown type leaves made null, as does a failed
// allocation, so the caller must check the returned pointer. Each puzzle is built from its own
// child node, not from the node passed in.
std::shared_ptr<APuzzleWidget> APuzzleWidget::CreatePuzzle(
    const std::string& type, const quarn::CXmlNode& node, IPuzzleListener* listener)
{
    APuzzleWidget* made = nullptr;
    if (type.empty() || type == PuzzleDesc::k_move)
        made = new (std::nothrow) CMovePuzzleWidget(node.SelectFirstNode("MovePuzzle"), listener);
    else if (type == PuzzleDesc::k_cards)
        made = new (std::nothrow) CCardsPuzzleWidget(node.SelectFirstNode("CardsPuzzle"), listener);
    else if (type == PuzzleDesc::k_jigsaw)
        made = new (std::nothrow) CJigsawPuzzleWidget(node.SelectFirstNode("JigsawPuzzle"), listener);
    else if (type == PuzzleDesc::k_circles)
        made = new (std::nothrow) CCirclesPuzzleWidget(node.SelectFirstNode("CirclesPuzzle"), listener);
    else if (type == PuzzleDesc::k_search)
        made = new (std::nothrow) CSearchPuzzleWidget(node.SelectFirstNode("SearchPuzzle"), listener);
    return std::shared_ptr<APuzzleWidget>(made);
}

APuzzleWidget::APuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : quarn::AWidget(node, quarn::keyboard_none, quarn::mouse_input_pointer, quarn::view_open)
    , _listener(listener)
{
    const quarn::CXmlNode solved = node.SelectFirstNode("SolvedEffect");
    const quarn::CXmlNode picture = solved.SelectFirstNode("ColorPicture");
    // Seconds; StartPuzzleFinish turns the delay into milliseconds, so 1.5 becomes 1500.
    _appear_delay = picture.GetAttrAsFloat("appear_delay", 0.0f);
    _appear_duration = picture.GetAttrAsFloat("appear_duration", 0.0f);
    const quarn::CXmlNode emitter = solved.SelectFirstNode("Emitter");
    _over_picture = emitter.GetAttrAsString("over_picture", "");
    _over_picture_offset = emitter.GetAttrAsVectorFloat("over_picture_offset", quarn::core::vector2f {});
    const quarn::CXmlNode sounds = node.SelectFirstNode("Sounds");
    _item_select_sound = sounds.GetAttrAsString("item_select", "");
    _item_move_sound = sounds.GetAttrAsString("item_move", "");
    _item_solved_sound = sounds.GetAttrAsString("item_solved", "");
    _puzzle_solved_sound = sounds.GetAttrAsString("puzzle_solved", "");
    _info_page = node.GetAttrAsString("info_page", "");
}

APuzzleWidget::~APuzzleWidget() = default;

void APuzzleWidget::Init(const PuzzleDesc& desc)
{
    _state = STATE_PLAYING;
    _solved_sprite = desc.solved_sprite;
    // The previous offset is taken off before the new one is added, so repeated Init calls don't
    // pile offsets up. With left at 110, an old offset of 10 and a new one of 25, the widget lands
    // at 125. _desc still has to hold the old description here, which is why it is assigned
    // afterwards.
    MoveTo(GetLeft() - _desc.offset.x + desc.offset.x, GetTop() - _desc.offset.y + desc.offset.y);
    _desc = desc;
    _solved_picture.reset();
    _emitters.clear();
    _auto_solved = false;
    _picture_timer.stop();
    DoInit(_desc);
}

bool APuzzleWidget::Update(float dt)
{
    quarn::AWidget::Update(dt);
    // An auto-solve asked for during a movement was parked by AutoSolve; it starts on the first
    // update that finds the puzzle at rest.
    if (!DoIsMoving() && _state == STATE_AUTO_SOLVE_PENDING) {
        _state = STATE_AUTO_SOLVING;
        _auto_solved = true;
        DoAutoSolve();
    }
    if (_solved_picture)
        _solved_picture->Update(dt);
    for (const std::shared_ptr<quarn::AEmitter>& emitter : _emitters)
        emitter->Update(dt);

    quarn::frame_due::when(_picture_timer, _picture_delay_ms);
    // Stopping the timer makes this block run once per finish. The stopped timer is also one of
    // the conditions for finishing below, so the game can't end before its picture exists.
    if (_picture_timer.is_running() && _picture_timer.time() >= _picture_delay_ms) {
        _picture_timer.stop();
        DoOnSolvedStartTimerEnd();
        const quarn::core::vector2f off = GetSolvedPictureOffset();
        _solved_picture = MakeSprite(_solved_sprite, GetLeft() + off.x, GetTop() + off.y);
        // Transparency runs from 1 down to 0, so the picture fades in over _appear_duration.
        _solved_picture->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, _appear_duration, 1.0f, 0.0f, true, true));
        _solved_picture->Update(0.0f);
    }

    // The finish waits for the slowest of four things: the puzzle's own animation, the picture
    // delay, the picture's fade and the emitters. One emitter that stays alive holds
    // STATE_FINISHING open.
    if (_state == STATE_FINISHING && !DoIsFinishAnimationPlaying() && _picture_timer.is_stopped()
        && (!_solved_picture || _solved_picture->GetAttachedEffects() == 0) && !IsAnyEmitterActive()) {
        // Set before the callback, so the listener sees the final state and later updates don't
        // notify it again.
        _state = STATE_FINISHED;
        if (_listener)
            _listener->OnPuzzleFinished();
    }
    return true;
}

void APuzzleWidget::Render()
{
    quarn::AWidget::Render();
    if (IsClosed())
        return;
    for (const std::shared_ptr<quarn::AEmitter>& emitter : _emitters)
        emitter->Render();
}

// An empty alias means no effect, and a scale of 0 leaves the emitter at its own size. Emitters
// that have died stay in _emitters until the next Init; IsAnyEmitterActive ignores them.
void APuzzleWidget::AddEmitter(const std::string& alias, float x, float y, float scale)
{
    if (alias.empty() || !quarn::engine::particles_system.available())
        return;
    std::shared_ptr<quarn::AEmitter> emitter
        = quarn::engine::particles_system->CreateEmitter(alias, x, y, true);
    if (!emitter)
        return;
    if (scale != 0.0f)
        emitter->Scale(scale, scale);
    _emitters.push_back(std::move(emitter));
}

bool APuzzleWidget::IsAnyEmitterActive() const
{
    return std::any_of(_emitters.begin(), _emitters.end(),
        [](const std::shared_ptr<quarn::AEmitter>& emitter) { return emitter->IsAlive(); });
}

void APuzzleWidget::MarkPuzzleSolved()
{
    if (_listener)
        _listener->OnPuzzleSolved();
    _state = STATE_SOLVED;
}

// A puzzle may call MarkPuzzleSolved earlier, as soon as the outcome is certain, or leave it to
// this method. Either way the listener hears OnPuzzleSolved before OnPuzzleStartFinish, and the
// state check prevents a second report.
void APuzzleWidget::StartPuzzleFinish()
{
    if (_state != STATE_SOLVED)
        MarkPuzzleSolved();
    _state = STATE_FINISHING;
    if (_listener)
        _listener->OnPuzzleStartFinish();
    if (!_puzzle_solved_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(_puzzle_solved_sound);
    _picture_timer.start();
    _picture_delay_ms = static_cast<unsigned>(_appear_delay * 1000.0f);

    // The alias and offset are chosen together: a description without its own alias has its offset
    // ignored too, and both come from the widget's node.
    const bool own = !_desc.over_picture.empty();
    const std::string& alias = own ? _desc.over_picture : _over_picture;
    const quarn::core::vector2f& offset = own ? _desc.over_picture_offset : _over_picture_offset;
    const quarn::core::vector2f off = GetSolvedPictureOffset();
    AddEmitter(alias, GetLeft() + offset.x + off.x, GetTop() + offset.y + off.y, 0.0f);
}

void APuzzleWidget::AutoSolve()
{
    // Requests after the first are dropped, as are those made once the puzzle is solved.
    if (_state != STATE_PLAYING)
        return;
    if (DoIsMoving()) {
        _state = STATE_AUTO_SOLVE_PENDING;
        return;
    }
    DoAutoSolve();
    _state = STATE_AUTO_SOLVING;
    _auto_solved = true;
}

// The result is never null, so the puzzles use their sprites without checks. Without a sprite
// cache the sprite is built from an empty description, kept static so that the reference stays
// valid after the call.
std::shared_ptr<quarn::CSprite> APuzzleWidget::MakeSprite(const std::string& alias, float x, float y)
{
    static const quarn::SpriteDesc k_nothing;
    const quarn::SpriteDesc& kind = quarn::engine::rm::sprite_cache.available()
        ? quarn::engine::rm::sprite_cache->Get(alias.c_str())
        : k_nothing;
    return std::make_shared<quarn::CSprite>(kind, x, y);
}

void APuzzleWidget::PlaySingle(const std::string& alias)
{
    if (!alias.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(alias);
}
