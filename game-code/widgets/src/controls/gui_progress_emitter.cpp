/*
 * Draws a particle emitter only inside the filled part of a vertical gauge, whose level is read
 * from a progress bar in the same container. The first Update finds the bar and moves the emitter
 * to the gauge's bottom centre; Render then clips to the fill, rising from there. While the
 * container opens or closes, the emitter is neither updated nor drawn.
 */
#include "velmora/widgets/controls/gui_progress_emitter.h"

#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/graphics.h"
#include "quarn/xml/xml_node.h"

#include <cmath>

CGuiProgressEmitter::CGuiProgressEmitter(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiEmitter(node, receiver)
    , _gauge_width(node.GetAttrAsInt("width", 0))
    , _gauge_height(node.GetAttrAsInt("height", 0))
    , _progress_bar_id(node.GetAttrAsString("progress_bar_id", ""))
{
}

CGuiProgressEmitter::~CGuiProgressEmitter() = default;

void CGuiProgressEmitter::Init()
{
    // Looked up once: if the bar is not in the container by the first Update, the fill stays 0 and
    // nothing is drawn.
    if (GetContainer())
        _progress_bar
            = std::dynamic_pointer_cast<quarn::CGuiProgressBar>(GetContainer()->FindWidget(_progress_bar_id));
    // From here on the position is the bottom centre, not the top left, and Render counts on that.
    // A 40 by 200 gauge at (100, 50) puts the emitter at (120, 250).
    MoveTo(GetLeft() + static_cast<float>(_gauge_width / 2), GetTop() + static_cast<float>(_gauge_height));
    _placed = true;
}

bool CGuiProgressEmitter::IsContainerMoving() const
{
    const quarn::AWidgetContainer* container = GetContainer();
    return container
        && (container->GetViewState() == quarn::view_opening
            || container->GetViewState() == quarn::view_closing);
}

bool CGuiProgressEmitter::Update(float dt)
{
    if (!_placed)
        Init();
    if (!IsContainerMoving())
        CGuiEmitter::Update(dt);
    return true;
}

float CGuiProgressEmitter::GetFill() const
{
    // An empty range would divide by zero, so it counts as not filled.
    if (!_progress_bar || _progress_bar->GetMax() == _progress_bar->GetMin())
        return 0.0f;
    return (_progress_bar->GetValue() - _progress_bar->GetMin())
        / (_progress_bar->GetMax() - _progress_bar->GetMin());
}

void CGuiProgressEmitter::Render()
{
    if (!_placed || !GetContainer() || IsContainerMoving())
        return;
    const float filled = GetFill() * static_cast<float>(_gauge_height);
    // Less than one unit would be cut to a clip of zero height.
    if (filled < 1.0f)
        return;
    // With the emitter at (120, 250), a 40 by 200 gauge filled to a quarter is clipped to x 100, y
    // 200, width 40, height 50.
    quarn::kernel::graphics->SetClipping(static_cast<int>(GetLeft()) - _gauge_width / 2,
        static_cast<int>(GetTop() - filled), _gauge_width, static_cast<int>(filled));
    CGuiEmitter::Render();
    // Lifts the clip, which would otherwise also cut what is drawn next.
    quarn::kernel::graphics->SetClipping(0, 0, 0, 0);
}

std::string CGuiProgressEmitter::DesignModeGetDesc(const quarn::CXmlNode* node) const
{
    std::string desc = "emitter";
    const std::string name = node ? node->GetAttrAsString("emitter", "") : std::string();
    if (!name.empty())
        desc += " emitter=\"" + name + "\"";
    return desc;
}

quarn::core::rect2<float> CGuiProgressEmitter::DesignModeGetRect() const
{
    return { GetLeft(), GetTop(), GetLeft() + static_cast<float>(_gauge_width),
        GetTop() + static_cast<float>(_gauge_height) };
}
