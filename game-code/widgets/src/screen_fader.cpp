#include "velmora/widgets/screen_fader.h"

#include "quarn/kernel/graphics.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/xml/xml_node.h"

#include <cmath>
#include <cstdlib>

namespace {

// Red, green and blue of 1 on the 0..255 scale: black that still shows as a colour.
constexpr std::uint32_t k_near_black = 0x010101u;

} // namespace

CScreenFader::CScreenFader(std::int32_t order, std::uint32_t alpha, int speed, bool non_modal)
    : AWidget(quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed)
    , _fade_speed(static_cast<float>(speed))
    , _holds_input(!non_modal)
{
    SetOrder(order);
    SetModal(_holds_input);
    MakeSprite(alpha);
}

CScreenFader::CScreenFader(const quarn::CXmlNode& node)
    : AWidget(node, quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed)
{
    SetModal(true);
    MakeSprite(static_cast<std::uint32_t>(node.GetAttrAsFloat("fade", 0.0f) * 255.0f));
}

CScreenFader::~CScreenFader() = default;

void CScreenFader::MakeSprite(std::uint32_t alpha)
{
    SetPos(0.0f, 0.0f);
    if (quarn::kernel::graphics.available())
        SetSize(static_cast<float>(quarn::kernel::graphics->GetWorldWidth()),
            static_cast<float>(quarn::kernel::graphics->GetWorldHeight()));
    quarn::texture_handle texture;
    if (quarn::engine::rm::texture_cache.available())
        texture = quarn::engine::rm::texture_cache->Get("", 0);
    _sprite = std::make_shared<quarn::CSprite>(texture, quarn::core::rect2<float> { 0.0f, 0.0f, 1.0f, 1.0f },
        0.0f, 0.0f, GetWidth(), GetHeight(), 0.0f);
    _sprite->SetRgb(k_near_black);
    _sprite->SetAlpha(alpha);
}

int CScreenFader::GetFade() const
{
    if (!_sprite)
        return 255;
    _sprite->UpdateVerticeAlphas();
    return static_cast<int>(_sprite->GetAlpha());
}

void CScreenFader::OpenUnlessOpen()
{
    if (!IsOpen())
        InstantOpen();
}

bool CScreenFader::Uncovers() const
{
    return IsClosed() || (IsLifting() && GetFade() <= k_dim);
}

void CScreenFader::HoldInput()
{
    SetModal(_holds_input && !Uncovers());
}

void CScreenFader::SetFade(int alpha)
{
    if (_sprite)
        _sprite->SetAlpha(static_cast<std::uint32_t>(alpha));
    if (alpha != 0)
        OpenUnlessOpen();
    else if (IsOpen())
        InstantClose();
    HoldInput();
}

void CScreenFader::FadeOut(int from, int to)
{
    _fade_min = from;
    _fade_max = to;
    if (_sprite)
        _sprite->SetAlpha(static_cast<std::uint32_t>(from));
    _fade_speed = std::fabs(_fade_speed);
    _fade_acc = 0.0f;
    _fade_mode = fade_darkening;
    OpenUnlessOpen();
    HoldInput();
}

void CScreenFader::FadeIn(int from, int to)
{
    _fade_min = to;
    _fade_max = from;
    if (_sprite)
        _sprite->SetAlpha(static_cast<std::uint32_t>(from));
    _fade_speed = -std::fabs(_fade_speed);
    _fade_acc = 0.0f;
    _fade_mode = fade_clearing;
    OpenUnlessOpen();
    HoldInput();
}

void CScreenFader::FadeTo(int target)
{
    const int current = GetFade();
    if (target < current)
        FadeIn(current, target);
    else if (target > current)
        FadeOut(current, target);
}

void CScreenFader::StopFade()
{
    _fade_mode = fade_idle;
    _fade_acc = 0.0f;
    HoldInput();
}

bool CScreenFader::DoContains(float, float) const
{
    return IsModal();
}

bool CScreenFader::DoUpdate(float dt)
{
    if (_fade_mode == fade_idle)
        return true;
    _fade_acc += dt * _fade_speed;
    if (std::fabs(_fade_acc) < 1.0f)
        return true;
    const int whole = static_cast<int>(_fade_acc);
    _fade_acc -= static_cast<float>(whole);
    int alpha = GetFade() + whole;
    if (alpha >= _fade_max) {
        alpha = _fade_max;
        _fade_mode = fade_idle;
    } else if (alpha <= _fade_min) {
        alpha = _fade_min;
        _fade_mode = fade_idle;
    }
    if (_sprite)
        _sprite->SetAlpha(static_cast<std::uint32_t>(alpha));
    if (alpha == 0)
        Close();
    HoldInput();
    return true;
}

void CScreenFader::DoRender()
{
    if (_sprite)
        _sprite->Render();
}
