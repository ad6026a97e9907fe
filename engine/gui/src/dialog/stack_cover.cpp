#include "quarn/gui/stack_cover.h"

#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/texture_cache.h"

#include <algorithm>

namespace quarn {

CStackCover::CStackCover() = default;

CStackCover::~CStackCover() = default;

bool CStackCover::Covers(const AWidget& dialog)
{
    const AWidgetContainer* container = dialog.GetContainer();
    if (!container || container->GetModalWidget() != &dialog)
        return false;
    const auto& children = container->GetWidgets();
    return std::any_of(children.begin(), children.end(), [&dialog](const std::shared_ptr<AWidget>& child) {
        return child.get() != &dialog && child->IsModal() && !child->IsClosed()
            && dynamic_cast<const CGuiDialog*>(child.get()) != nullptr;
    });
}

void CStackCover::Render()
{
    if (!kernel::graphics.available())
        return;
    if (!_sprite) {
        texture_handle white;
        if (engine::rm::texture_cache.available())
            white = engine::rm::texture_cache->Get("", 0);
        _sprite = std::make_shared<CSprite>(white, core::rect2<float> { 0.0f, 0.0f, 1.0f, 1.0f }, 0.0f, 0.0f,
            static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()), 0.0f);
        _sprite->SetRgb(k_rgb);
        _sprite->SetAlpha(k_alpha);
    }
    _sprite->Render();
}

} // namespace quarn
