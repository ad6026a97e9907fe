/*
 * Shows the engine's sprites, labels, particles, music and a dialog together in one scene. DoInit
 * builds the objects and starts loading the particle script, which DoUpdate carries on one step a
 * frame while it moves the chips and the trail along paths computed from the running time. Clicks
 * add sparkles and short bursts up to fixed limits. Drawing follows a fixed order from back to
 * front, and the dialog, being an attached widget, is left to the base scene.
 */
#include "velmora/demo/engine_demo.h"

#include "quarn/core/random.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "velmora/demo/demo_dialog.h"

#include <algorithm>
#include <cmath>

using namespace quarn;

namespace {

const char* const k_chips[]
    = { "chip_red", "chip_orange", "chip_yellow", "chip_green", "chip_blue", "chip_purple" };
// Counts the four sparkles made in DoInit, so clicks can add 20 more. They are kept until the
// scene is destroyed.
constexpr std::size_t k_max_sparkles = 24;
// Checked before a click adds its two emitters, so 15 live bursts can still grow to 17.
constexpr std::size_t k_max_bursts = 16;
const char* const k_chip_bursts[] = { "chip_burst_red", "chip_burst_orange", "chip_burst_yellow",
    "chip_burst_green", "chip_burst_blue", "chip_burst_purple" };
const char* const k_particle_script = "settings/particles.xml";
const char k_dialog_file[] = "settings/scenes/demo/demo_dialog.xml";

} // namespace

std::shared_ptr<CEngineDemo> CEngineDemo::Create()
{
    auto scene = std::make_shared<CEngineDemo>();
    scene->Init();
    scene->Open();
    return scene;
}

CEngineDemo::CEngineDemo()
    : AScene("engine_demo")
{
}

CEngineDemo::~CEngineDemo()
{
    Destroy();
}

bool CEngineDemo::DoInit()
{
    _background = MakeSprite("background", 0.0f, 0.0f);
    for (std::size_t i = 0; i < std::size(k_chips); ++i)
        _chips.push_back(MakeSprite(k_chips[i], 0.0f, 0.0f));
    // Places the sparkles at x 212, 412, 612 and 812, evenly about the middle of a 1024-wide
    // scene.
    for (int i = 0; i < 4; ++i)
        _sparkles.push_back(MakeSprite("sparkle", 212.0f + 200.0f * static_cast<float>(i), 610.0f));

    ILocaleCache* locale = engine::rm::locale_cache.get();
    _title = std::make_shared<CLabel>(
        "game_title", locale->GetStyle("title"), 0.0f, 60.0f, 1024.0f, 60.0f, 0.0f);
    _info = std::make_shared<CLabel>("", locale->GetStyle("caption"), 262.0f, 650.0f, 500.0f, 90.0f, 0.0f);
    _info->SetFormat("Clicks so far: %d|Click anywhere to ring a chime and leave a sparkle behind.");
    _info->SetParam(_clicks);

    // The flying chip's path, pace, scale, turn and fade come from the content.
    _flyer = MakeSprite("chip_purple", 512.0f, 300.0f);
    // If the file or its Transform node is missing, the flyer simply stays at its starting point.
    if (const xml_file_handle demo = engine::rm::xml_cache->Get("settings/engine_demo.xml")) {
        const CXmlNode transform = demo->SelectFirstNode("Demo").SelectFirstNode("Transform");
        if (transform.IsValid())
            _flyer->AttachEffect(std::make_shared<CTransformEffect>(transform));
    }

    // The emitters are made before their script has loaded: they wait for it.
    if (engine::particles::magic.available())
        _particle_files = engine::particles::magic->UseScriptStart(k_particle_script);
    // MakeEmitter may return null, and the null ones are left out so that the update and render
    // loops need no check. The trail is a single pointer and is tested at each use instead.
    for (auto effect :
        { MakeEmitter("twinkle_field", 512.0f, 150.0f, true), MakeEmitter("fireworks", 512.0f, 250.0f, true),
            MakeEmitter("sparkle", 120.0f, 120.0f, true), MakeEmitter("sparkle", 904.0f, 120.0f, true) }) {
        if (effect)
            _effects.push_back(effect);
    }
    _trail = MakeEmitter("glow_trail", 512.0f, 300.0f, true);

    // The coins value must exist before the dialog whose indicator shows it is built.
    CDemoDialog::CreateValues();
    CXmlFile file(k_dialog_file, CXmlFile::file_name);
    _dialog = std::make_shared<CDemoDialog>(file.SelectFirstNode("Dialog"));
    AttachWidget(_dialog);
    return true;
}

void CEngineDemo::DoDestroy()
{
    // The scene lets go of the dialog first, so that the reset below drops this class's own
    // reference to a widget no longer attached.
    DetachAllWidgets();
    _dialog.reset();
    _bursts.clear();
    _trail.reset();
    _effects.clear();
    _flyer.reset();
    _sparkles.clear();
    _chips.clear();
}

std::shared_ptr<AEmitter> CEngineDemo::MakeEmitter(const char* name, float x, float y, bool loop)
{
    if (!engine::particles_system.available())
        return nullptr;
    std::shared_ptr<AEmitter> emitter = engine::particles_system->CreateEmitter(name, x, y, true);
    if (emitter)
        emitter->Loop(loop);
    return emitter;
}

void CEngineDemo::LoadParticleStep()
{
    if (_particle_files_loaded >= _particle_files || !engine::particles::magic.available())
        return;
    // Incremented before the call, so the steps are numbered from 1: a count of 3 passes 1, 2 and
    // 3, one per frame, and later calls return at once.
    ++_particle_files_loaded;
    engine::particles::magic->UseScriptContinue(_particle_files_loaded);
}

std::shared_ptr<CSprite> CEngineDemo::MakeSprite(const char* kind, float x, float y)
{
    return std::make_shared<CSprite>(engine::rm::sprite_cache->Get(kind), x, y);
}

void CEngineDemo::DoPreRun()
{
    // Music and dialog start when the scene begins to run, not in DoInit, and DoPostRun stops the
    // music again.
    engine::media->PlayMusic("menu_music", 2000, -200);
    _dialog->OpenEx();
}

void CEngineDemo::DoPostRun()
{
    engine::media->StopMusic("menu_music", 0);
}

void CEngineDemo::DoUseKeys()
{
    if (!kernel::keyboard->IsPressed(key::space))
        return;
    // While the dialog is open it takes the keys itself; here it is opening or closing.
    if (_dialog->GetViewState() == view_opening)
        _dialog->CloseEx();
    else
        _dialog->OpenEx();
}

void CEngineDemo::DoPressMainButton()
{
    const IMouse* mouse = kernel::mouse.get();
    // The click is counted and the chime played even when the sparkle and burst limits are
    // reached.
    ++_clicks;
    _info->SetParam(_clicks);
    engine::media->PlaySample("chime");
    const core::point2<float> at = mouse->GetPos();
    if (_sparkles.size() < k_max_sparkles)
        _sparkles.push_back(MakeSprite("sparkle", at.x, at.y));
    if (_bursts.size() < k_max_bursts) {
        const int colour = core::random_int(0, static_cast<int>(std::size(k_chip_bursts)) - 1);
        // Both emitters play once without looping, so they can die and be removed in DoUpdate.
        for (auto burst : { MakeEmitter(k_chip_bursts[colour], at.x, at.y, false),
                 MakeEmitter("sparkle_burst", at.x, at.y, false) }) {
            if (burst)
                _bursts.push_back(burst);
        }
    }
}

bool CEngineDemo::DoUpdate(float dt)
{
    if (!AScene::DoUpdate(dt))
        return false;
    _time += dt;
    LoadParticleStep();
    // Spreads the chips evenly around a full turn: six chips stand about 1.047 radians, or 60
    // degrees, apart.
    const float step = 6.2831853f / static_cast<float>(_chips.size());
    for (std::size_t i = 0; i < _chips.size(); ++i) {
        const float phase = _time * 0.6f + step * static_cast<float>(i);
        // The chips circle an ellipse centred on (512, 300), with a small faster bob added to y.
        // At time 0 the first chip has phase 0 and stands at (812, 300); the fourth has phase pi
        // and stands at about (212, 301). Using the index in the bob and the turn keeps the chips
        // from swaying in unison.
        _chips[i]->Move(512.0f + 300.0f * std::cos(phase),
            300.0f + 110.0f * std::sin(phase) + 8.0f * std::sin(_time * 3.0f + static_cast<float>(i)));
        _chips[i]->Rotate(20.0f * std::sin(_time * 2.0f + static_cast<float>(i)));
    }
    _background->Update(dt);
    for (const auto& chip : _chips)
        chip->Update(dt);
    for (const auto& sparkle : _sparkles)
        sparkle->Update(dt);
    _title->Update(dt);
    _info->Update(dt);

    _flyer->Update(dt);
    if (_trail) {
        // The vertical angle runs at twice the speed of the horizontal one, which draws a figure
        // of eight between x 152 and 872 and y 180 and 480. It moves before its update, so new
        // particles can start from this frame's position.
        _trail->Move(512.0f + 360.0f * std::cos(_time * 1.3f), 330.0f + 150.0f * std::sin(_time * 2.6f));
        _trail->Update(dt);
    }
    for (const auto& effect : _effects)
        effect->Update(dt);
    for (const auto& burst : _bursts)
        burst->Update(dt);
    // Removed after the update, in which a burst may have played out, so finished ones are not
    // drawn and free their places for new clicks.
    _bursts.erase(std::remove_if(_bursts.begin(), _bursts.end(),
                      [](const std::shared_ptr<AEmitter>& burst) { return !burst->IsAlive(); }),
        _bursts.end());
    return true;
}

void CEngineDemo::DoRender()
{
    // Later calls draw over earlier ones: the looping effects and the trail lie behind the chips,
    // while the click bursts come last and cover even the labels.
    _background->Render();
    for (const auto& effect : _effects)
        effect->Render();
    if (_trail)
        _trail->Render();
    for (const auto& chip : _chips)
        chip->Render();
    _flyer->Render();
    for (const auto& sparkle : _sparkles)
        sparkle->Render();
    _title->Render();
    _info->Render();
    for (const auto& burst : _bursts)
        burst->Render();
}
