#include "widget_info.h"

#include "overlay_label.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/locale_cache.h"

#include <algorithm>

namespace quarn::engine_impl {

CWidgetInfo::CWidgetInfo(const std::string& style)
{
    LabelStyle label_style;
    if (const ILocaleCache* locale = OverlayLocale())
        label_style.font = locale->GetStyle(style).font;
    label_style.height = 16.0f;
    label_style.color = 0xFFFFFF00u;
    label_style.render_state = 1;
    label_style.z_order = 0.5f;
    label_style.tracking = 0.0f;
    label_style.spacing = 1.0f;
    label_style.h_align = LEFT;
    label_style.v_align = TOP;
    label_style.shadow = true;
    label_style.shadow_color = 0xFF101010u;
    label_style.shadow_offset = { 1.0f, 1.0f };
    _info_label = MakeOverlayLabel(label_style, "%s", 0.0f, 0.0f);
}

void CWidgetInfo::Show(const std::string& id, const core::point2<float>& position, const std::string& info)
{
    _info_text = info;
    _info_position = position;
    _info_id = id;
}

void CWidgetInfo::Draw()
{
    if (_info_text.empty() || !_info_label)
        return;
    _info_label->SetParam(_info_text);
    // The size of this text, not of the last one drawn.
    _info_label->UpdateBound();
    const float width = _info_label->GetWidth();
    const float height = _info_label->GetHeight();
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    if (kernel::mouse.available()) {
        mouse_x = static_cast<float>(kernel::mouse->GetPosX());
        mouse_y = static_cast<float>(kernel::mouse->GetPosY());
    }
    const float world_width = static_cast<float>(kernel::graphics->GetWorldWidth());
    const float world_height = static_cast<float>(kernel::graphics->GetWorldHeight());

    float x = std::max(20.0f, mouse_x);
    const float over_x = x + width - world_width + 20.0f;
    if (over_x > 0.0f)
        x -= over_x;
    float y = std::max(50.0f, mouse_y - height);
    const float over_y = y + height - world_height + 20.0f;
    if (over_y > 0.0f)
        y -= over_y;
    _info_label->MoveTo(x, y);
    _info_label->Render();
    _info_text.clear();
}

} // namespace quarn::engine_impl
