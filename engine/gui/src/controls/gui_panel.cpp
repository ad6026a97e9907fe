#include "quarn/gui/gui_panel.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

// A strip or a tiled glass of more pieces than this is content gone wrong.
constexpr float k_max_pieces = 1024.0f;

// How many whole pieces of that size fit the span: none for a size of 0 or less,
// at most k_max_pieces.
int Pieces(float span, float size)
{
    const float n = size > 0.0f ? span / size : 0.0f;
    if (!(n >= 1.0f))
        return 0;
    return static_cast<int>(n < k_max_pieces ? n : k_max_pieces);
}

} // namespace

CGuiPanel::CGuiPanel(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_none)
{
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiPanelDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetPanel(kind.c_str());
    GuiPanelDesc inline_desc;
    if (!desc) {
        parsers::ParseGuiPanelDesc(node, inline_desc);
        desc = &inline_desc;
    }
    Init(desc, node.GetAttrAsBool("expand", false));
    DesignModeInit(&node);
}

CGuiPanel::CGuiPanel(const GuiPanelDesc* desc, float x, float y, float width, float height)
    : CGuiControl(nullptr, keyboard_none, mouse_input_none)
{
    SetPos(x, y);
    SetSize(width, height);
    Init(desc, false);
    DesignModeInit(nullptr);
}

CGuiPanel::CGuiPanel(const CGuiPanel& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiPanel>(other)
    , _desc(other._desc)
    , _frames(other._frames)
    , _frame(other._frame)
    , _sprites(core::clone(other._sprites))
{
}

CGuiPanel::~CGuiPanel() = default;

void CGuiPanel::Init(const GuiPanelDesc* desc, bool expand)
{
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Panel '%s': kind not set. Control ignored.", GetId().c_str());
        return;
    }
    _desc = *desc;
    const core::rect2<float> r { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
    _frames.clear();
    if (!expand) {
        _frames.push_back(r);
    } else {
        const float inner = GetHeight() - _desc.top_left.height - _desc.bottom_left.height;
        if (inner > 0.0f) {
            for (int k = 0; k < 6; ++k) {
                const float cut = inner / 2.0f - static_cast<float>(k) * (inner / 12.0f);
                _frames.push_back({ r.left, r.top + cut, r.right, r.bottom - cut });
            }
            _frames.push_back(r);
        } else {
            _frames.push_back({ r.left, r.top + inner / 2.0f, r.right, r.bottom - inner / 2.0f });
        }
    }
    _frame = 0;
    CreatePanel(_frames.front());
}

void CGuiPanel::AddPiece(
    const core::rect2<float>& tex_rect, float x, float y, float width, float height, int flip)
{
    auto piece = std::make_shared<CSprite>(_desc.texture_handle, tex_rect, x, y, width, height, 0.0f);
    if (flip != 0)
        piece->SetFlip(flip);
    _sprites.push_back(std::move(piece));
}

void CGuiPanel::CreatePanel(const core::rect2<float>& r)
{
    _sprites.clear();
    const float L = r.left;
    const float T = r.top;
    const float R = r.right;
    const float B = r.bottom;
    const GuiPanelDesc& d = _desc;

    const core::rect2<float>& glass = d.glass_rect;
    if (glass.left < glass.right && glass.top < glass.bottom) {
        const core::rect2<float>& m = d.glass_margins;
        if (!d.glass_tiled) {
            const float x = L + m.left;
            const float y = T + m.top;
            const float w = (R + m.right) - x;
            const float h = (B + m.bottom) - y;
            // A sprite of no size takes its picture's: where the borders leave no
            // room there is no glass.
            if (w > 0.0f && h > 0.0f)
                AddPiece(glass, x, y, w, h, 0);
        } else {
            const float tw = glass.right - glass.left;
            const float th = glass.bottom - glass.top;
            const int rows = Pieces(B - T - m.top - m.bottom, th);
            const int columns = std::min(
                Pieces(R - L - m.left - m.right, tw), static_cast<int>(k_max_pieces) / std::max(rows, 1));
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j < columns; ++j)
                    AddPiece(glass, L + m.left + static_cast<float>(j) * tw,
                        T + m.top + static_cast<float>(i) * th, tw, th, 0);
            }
        }
    }

    if (d.top.width > 0.0f) {
        const float x0 = L + d.top_left.offset.x + d.top_left.width;
        const float x1 = R + d.top_right.offset.x - d.top_right.width;
        const int n = Pieces(x1 - x0, d.top.width);
        for (int k = 0; k < n; ++k)
            AddPiece(d.top.tex_rect, x0 + static_cast<float>(k) * d.top.width, T, d.top.width, d.top.height,
                d.top.flip);
    }
    if (d.bottom.width > 0.0f) {
        const float x0 = std::trunc(L + d.bottom_left.offset.x + d.bottom_left.width);
        const float x1 = std::trunc(R + d.bottom_right.offset.x - d.bottom_right.width);
        const int n = Pieces(x1 - x0, d.bottom.width);
        for (int k = 0; k < n; ++k)
            AddPiece(d.bottom.tex_rect, x0 + static_cast<float>(k) * d.bottom.width, B - d.bottom.height,
                d.bottom.width, d.bottom.height, d.bottom.flip);
    }
    if (d.left.width > 0.0f) {
        const float y0 = std::trunc(T + d.top_left.offset.y + d.top_left.height);
        const float y1 = std::trunc(B + d.bottom_left.offset.y - d.bottom_left.height);
        const int n = Pieces(y1 - y0, d.left.height);
        for (int k = 0; k < n; ++k)
            AddPiece(d.left.tex_rect, L, y0 + static_cast<float>(k) * d.left.height, d.left.width,
                d.left.height, d.left.flip);
    }
    if (d.right.width > 0.0f) {
        const float y0 = std::trunc(T + d.top_right.offset.y + d.top_right.height);
        const float y1 = std::trunc(B + d.bottom_right.offset.y - d.bottom_right.height);
        const int n = Pieces(y1 - y0, d.right.height);
        for (int k = 0; k < n; ++k)
            AddPiece(d.right.tex_rect, R - d.right.width, y0 + static_cast<float>(k) * d.right.height,
                d.right.width, d.right.height, d.right.flip);
    }

    const struct {
        const GuiPanelDesc::Corner& corner;
        float x;
        float y;
    } corners[] = {
        { d.top_left, L, T },
        { d.top_right, R - d.top_right.width, T },
        { d.bottom_left, L, B - d.bottom_left.height },
        { d.bottom_right, R - d.bottom_right.width, B - d.bottom_right.height },
    };
    for (const auto& c : corners) {
        if (c.corner.width > 0.0f)
            AddPiece(c.corner.tex_rect, c.x + c.corner.offset.x, c.y + c.corner.offset.y, c.corner.width,
                c.corner.height, c.corner.flip);
    }
}

std::shared_ptr<CGuiPanel> CGuiPanel::Clone() const
{
    return std::dynamic_pointer_cast<CGuiPanel>(AWidget::Clone());
}

std::string CGuiPanel::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("panel", node, "kind");
}

bool CGuiPanel::DoMove(float& x, float& y)
{
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    for (const std::shared_ptr<CSprite>& piece : _sprites)
        piece->MoveBy(dx, dy);
    return true;
}

void CGuiPanel::DoOpen()
{
    if (_frames.empty())
        return;
    _frame = 0;
    CreatePanel(_frames.front());
    if (!_desc.open_sound.empty() && engine::media.available())
        engine::media->PlaySample(_desc.open_sound);
}

bool CGuiPanel::DoUpdate(float)
{
    if (_frame + 1 < _frames.size()) {
        ++_frame;
        CreatePanel(_frames[_frame]);
    }
    return true;
}

void CGuiPanel::DoRender()
{
    for (const std::shared_ptr<CSprite>& piece : _sprites)
        piece->Render();
}

std::shared_ptr<AWidget> CGuiPanel::DoClone() const
{
    return std::make_shared<CGuiPanel>(*this);
}

} // namespace quarn
