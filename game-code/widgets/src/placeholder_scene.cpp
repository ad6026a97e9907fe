#include "velmora/widgets/placeholder_scene.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"

namespace {

const char* const k_placeholders = "settings/scenes/placeholders.xml";

} // namespace

CPlaceholderScene::CPlaceholderScene(const std::string& name)
    : AScene(name)
{
}

CPlaceholderScene::~CPlaceholderScene()
{
    Destroy();
}

bool CPlaceholderScene::DoInit()
{
    SetSourceFile(k_placeholders);
    const quarn::xml_file_handle file = quarn::engine::rm::xml_cache->Get(k_placeholders);
    const quarn::CXmlNode node
        = file ? file->SelectFirstNode("Placeholders").SelectFirstNode(GetId().c_str()) : quarn::CXmlNode();
    if (!node.IsValid()) {
        quarn::kernel::log->Error("Error: %s has no %s element.", k_placeholders, GetId().c_str());
        return true; // an empty scene still leads nowhere worse than a crash
    }
    const std::string background = node.GetAttrAsString("background", "");
    if (!background.empty())
        _background = std::make_shared<quarn::CSprite>(
            quarn::engine::rm::sprite_cache->Get(background.c_str()), 0.0f, 0.0f);
    const quarn::ILocaleCache* locale = quarn::engine::rm::locale_cache.get();
    // An empty alias would show the locale's stand-in text, so a scene without a title has none.
    const std::string title = node.GetAttrAsString("title", "");
    if (!title.empty())
        _title = std::make_shared<quarn::CLabel>(title, locale->GetStyle("title"), 0.0f,
            node.GetAttrAsFloat("title_top", 80.0f), GetWidth(), 60.0f, 0.0f);

    _sound_theme.Load(node.SelectFirstNode("SoundTheme"));
    const quarn::CXmlNode dialog = node.SelectFirstNode("Dialog");
    _dialog = std::make_shared<quarn::CGuiDialog>(dialog, this, quarn::view_open);
    AttachWidget(_dialog);
    const quarn::CXmlNodeList controls = dialog.SelectNodes("Control[@result]");
    for (std::size_t i = 0; i < controls.GetLength(); ++i) {
        const quarn::CXmlNode control = controls[i];
        _results[control.GetAttrAsString("id", "")] = control.GetAttrAsInt("result", 0);
        _captions.push_back(std::make_shared<quarn::CLabel>(control.GetAttrAsString("caption", ""),
            locale->GetStyle("caption"), control.GetAttrAsFloat("left", 0.0f),
            control.GetAttrAsFloat("top", 0.0f), control.GetAttrAsFloat("width", 0.0f),
            control.GetAttrAsFloat("height", 0.0f), 0.0f));
    }
    return true;
}

void CPlaceholderScene::DoDestroy()
{
    DetachAllWidgets();
    _dialog.reset();
    _captions.clear();
    _results.clear();
    _title.reset();
    _background.reset();
}

void CPlaceholderScene::DoPreRun()
{
    _sound_theme.Start();
}

void CPlaceholderScene::DoPostRun()
{
    _sound_theme.Stop();
}

bool CPlaceholderScene::DoUpdateAfterWidgets(float dt)
{
    _sound_theme.Update();
    return AScene::DoUpdateAfterWidgets(dt);
}

std::int32_t CPlaceholderScene::GetButtonResult(const std::string& id) const
{
    const auto found = _results.find(id);
    return found == _results.end() ? -1 : found->second;
}

void CPlaceholderScene::PressButton(const std::string& id)
{
    const std::int32_t result = GetButtonResult(id);
    if (result < 0 || GetSceneState() != scene_running)
        return;
    DoButtonPressed(id);
    EndRun(result);
}

void CPlaceholderScene::OnControlUp(quarn::CGuiControl* control)
{
    if (control && control->IsMouseOver())
        PressButton(control->GetId());
}

void CPlaceholderScene::DoRender()
{
    if (_background)
        _background->Render();
    if (_title)
        _title->Render();
}

void CPlaceholderScene::DoRenderAfterWidgets()
{
    for (const auto& caption : _captions)
        caption->Render();
}
