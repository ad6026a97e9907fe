#include "quarn/gui/gui_progress_bar.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"

#include <cmath>
#include <iterator>

namespace quarn {

namespace {

const SpriteDesc* SpriteKind(const std::string& alias)
{
    if (!engine::rm::sprite_cache.available())
        return nullptr;
    return &engine::rm::sprite_cache->Get(alias.c_str());
}

} // namespace

CGuiProgressBar::CGuiProgressBar(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_none)
    , _crest_size_stage(_desc.crest_sizes.end())
{
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiProgressBarDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetProgressBar(kind.c_str());
    GuiProgressBarDesc own;
    if (!desc) {
        parsers::ParseGuiProgressBarDesc(node, own);
        desc = &own;
    }
    Init(desc);
    DesignModeInit(&node);
}

CGuiProgressBar::CGuiProgressBar(const GuiProgressBarDesc* desc, float x, float y, float width, float height,
    unsigned int mouse_transparency)
    : CGuiControl(nullptr, keyboard_none, mouse_input_none)
    , _crest_size_stage(_desc.crest_sizes.end())
{
    SetPos(x, y);
    SetSize(width, height);
    SetMouseTransparency(static_cast<std::int32_t>(mouse_transparency));
    Init(desc);
    DesignModeInit(nullptr);
}

CGuiProgressBar::CGuiProgressBar(const CGuiProgressBar& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiProgressBar>(other)
    , _desc(other._desc)
    , _sprites(core::clone(other._sprites))
    , _crest_sprite(core::clone(other._crest_sprite))
    , _crest_emitter(core::clone(other._crest_emitter))
    , _horizontal(other._horizontal)
    , _flags(other._flags)
    , _min(other._min)
    , _max(other._max)
    , _value(other._value)
    , _target(other._target)
    , _crest_size_percent(other._crest_size_percent)
    , _crest_size_stage(std::next(
          _desc.crest_sizes.begin(), std::distance(other._desc.crest_sizes.begin(), other._crest_size_stage)))
    , _color_percent(other._color_percent)
    , _color(other._color)
    , _linear_tex_rect(other._linear_tex_rect)
    , _linear_size(other._linear_size)
    , _linear_frame(other._linear_frame)
    , _multi_index(other._multi_index)
{
}

CGuiProgressBar::~CGuiProgressBar() = default;

void CGuiProgressBar::Init(const GuiProgressBarDesc* desc)
{
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Progress bar '%s': kind not set. Control ignored.", GetId().c_str());
        return;
    }
    _desc = *desc;
    // A speed below 0 or not finite would carry the value away from its target for ever.
    if (!(_desc.fill_speed >= 0.0f && std::isfinite(_desc.fill_speed))) {
        if (kernel::log.available())
            kernel::log->Error("Progress bar '%s': fill_speed %g is not a speed; 0 (no smoothing) is used.",
                GetId().c_str(), static_cast<double>(_desc.fill_speed));
        _desc.fill_speed = 0.0f;
    }
    _crest_size_stage = _desc.crest_sizes.end();
    if (GetWidth() == 0.0f && GetHeight() == 0.0f)
        SetSize(_desc.width, _desc.height);
    _horizontal = !_desc.vertical;
    if (_desc.has_crest) {
        const float x = GetLeft() + _desc.crest_offset.x;
        const float y = GetTop() + _desc.crest_offset.y;
        if (_desc.crest_is_emitter) {
            if (engine::particles_system.available())
                _crest_emitter = engine::particles_system->CreateEmitter(_desc.crest, x, y, true);
            if (_crest_emitter) {
                _crest_emitter->Loop(true);
                _crest_emitter->SetVisible(false);
            }
        } else if (const SpriteDesc* kind = SpriteKind(_desc.crest)) {
            _crest_sprite = std::make_shared<CSprite>(*kind, x, y, _desc.crest_width, _desc.crest_height);
            _crest_sprite->SetVisible(false);
        }
    }
    if (!_desc.discretes.empty()) {
        GuiProgressBarDesc::Discrete& first = _desc.discretes.front();
        if (first.width == 0.0f && first.height == 0.0f) {
            if (const SpriteDesc* kind = SpriteKind(first.sprite)) {
                // The kind's own picture size: a sprite made at size 0 takes it.
                const CSprite probe(*kind, 0.0f, 0.0f);
                first.width = probe.GetWidth();
                first.height = probe.GetHeight();
            }
        }
    }
}

std::shared_ptr<CGuiProgressBar> CGuiProgressBar::Clone() const
{
    return std::dynamic_pointer_cast<CGuiProgressBar>(AWidget::Clone());
}

void CGuiProgressBar::SetFillSpeed(float speed)
{
    _desc.fill_speed = speed >= 0.0f && std::isfinite(speed) ? speed : 0.0f;
}

void CGuiProgressBar::SetMinMax(float min, float max)
{
    if (std::isnan(min) || std::isnan(max) || (min == _min && max == _max))
        return;
    // An endless range would reach every layout's fraction; the range stays.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) {
        if (kernel::log.available())
            kernel::log->Error("Progress bar '%s': range %g..%g is not finite; %g..%g is kept.",
                GetId().c_str(), static_cast<double>(min), static_cast<double>(max),
                static_cast<double>(_min), static_cast<double>(_max));
        return;
    }
    _min = min;
    _max = max;
    _flags |= flag_value | flag_range;
}

void CGuiProgressBar::SetValue(float value, bool smooth)
{
    if (std::isnan(value))
        return;
    if (value < _min)
        value = _min;
    if (value > _max)
        value = _max;
    if (value == _value) {
        // Asked for the value it shows while still moving: it stops there.
        if (_target != _value) {
            _target = _value;
            _flags |= flag_value;
        }
        return;
    }
    _target = value;
    if (_desc.fill_speed == 0.0f || !smooth)
        _value = value;
    _flags |= flag_value;
}

bool CGuiProgressBar::DoUpdate(float dt)
{
    if (_flags & flag_range) {
        if (_max < _min)
            _max = _min;
        _value = std::fmin(std::fmax(_value, _min), _max);
        _target = std::fmin(std::fmax(_target, _min), _max);
    }
    if (_min >= _max)
        return true;
    if (_flags & flag_value) {
        if (_value != _target) {
            const float step = dt * _desc.fill_speed;
            const float distance = std::fabs(_target - _value);
            if (distance < step)
                _value = _target;
            else
                _value += _target > _value ? step : -step;
        }
        Layout(dt);
    } else if (!_sprites.empty() && _sprites.front()->GetFrameAnimation()) {
        // The clip follows the animation's frames.
        Layout(dt);
    } else {
        if (_crest_sprite && _crest_sprite->GetFrameAnimation())
            _crest_sprite->Update(dt);
        if (_crest_emitter && _crest_emitter->IsVisible())
            _crest_emitter->Update(dt);
    }
    _flags = _value != _target ? static_cast<std::uint32_t>(flag_value) : 0u;
    return true;
}

void CGuiProgressBar::Layout(float dt)
{
    for (const std::shared_ptr<CSprite>& sprite : _sprites)
        sprite->Update(dt);
    if (_desc.type == progress_multi_image)
        UpdateAsMultiImage();
    else if (_desc.type == progress_linear)
        UpdateAsLinear();
    // The two discrete types keep no layout of their own: they show no fill.
    if (_desc.has_colors) {
        const int percent = static_cast<int>(Fraction() * 100.0f);
        if (percent != _color_percent) {
            _color_percent = percent;
            const auto stage = _desc.colors.lower_bound(percent);
            if (stage != _desc.colors.end())
                UpdateColor(stage->second);
        }
    }
    if (_desc.has_crest)
        UpdateCrest(dt);
}

void CGuiProgressBar::UpdateAsLinear()
{
    if (_desc.discretes.empty())
        return;
    const GuiProgressBarDesc::Discrete& d = _desc.discretes.front();
    if (_sprites.empty()) {
        const SpriteDesc* kind = SpriteKind(d.sprite);
        if (!kind)
            return;
        const float width = GetWidth() > 0.0f ? GetWidth() : d.width;
        const float height = GetHeight() > 0.0f ? GetHeight() : d.height;
        auto sprite
            = std::make_shared<CSprite>(*kind, GetLeft() + d.offset.x, GetTop() + d.offset.y, width, height);
        if (CSpriteFrameAnimation* animation = sprite->GetFrameAnimation())
            animation->Start();
        _linear_size = { sprite->GetWidth(), sprite->GetHeight() };
        _linear_frame = -1;
        _sprites.push_back(std::move(sprite));
    }
    CSprite& sprite = *_sprites.front();
    const CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    const int frame = animation ? static_cast<int>(animation->GetFrame()) : 0;
    if (frame != _linear_frame) {
        _linear_tex_rect = sprite.GetTexRect();
        _linear_frame = frame;
    }
    const float f = Fraction();
    core::rect2<float> r = _linear_tex_rect;
    if (_horizontal) {
        r.right = r.left + f * (_linear_tex_rect.right - _linear_tex_rect.left);
        sprite.SetTexRect(r);
        sprite.Resize(f * _linear_size.width, sprite.GetHeight());
        sprite.SetVisible(r.right - r.left > 0.0f);
    } else {
        r.top = r.bottom - f * (_linear_tex_rect.bottom - _linear_tex_rect.top);
        sprite.SetTexRect(r);
        sprite.MoveTo(sprite.GetX(), GetTop() + d.offset.y + (1.0f - f) * _linear_size.height);
        sprite.Resize(sprite.GetWidth(), f * _linear_size.height);
        sprite.SetVisible(r.bottom - r.top > 0.0f);
    }
}

void CGuiProgressBar::UpdateAsMultiImage()
{
    const std::size_t n = _desc.discretes.size();
    if (n == 0)
        return;
    const float per_picture = (_max - _min) / static_cast<float>(n);
    const std::uint32_t k
        = per_picture > 0.0f ? static_cast<std::uint32_t>((_value - _min) / per_picture) : 0u;
    const std::uint32_t index = k < n ? k : static_cast<std::uint32_t>(n);
    if (_sprites.empty()) {
        _multi_index = index;
        if (index == 0)
            return;
        const GuiProgressBarDesc::Discrete& d = _desc.discretes[index - 1];
        if (const SpriteDesc* kind = SpriteKind(d.sprite))
            _sprites.push_back(std::make_shared<CSprite>(
                *kind, GetLeft() + d.offset.x, GetTop() + d.offset.y, d.width, d.height));
        return;
    }
    if (index == _multi_index)
        return;
    _multi_index = index;
    CSprite& sprite = *_sprites.front();
    if (index == 0) {
        sprite.SetVisible(false);
        return;
    }
    const GuiProgressBarDesc::Discrete& d = _desc.discretes[index - 1];
    if (const SpriteDesc* kind = SpriteKind(d.sprite))
        sprite.SetKind(*kind);
    sprite.MoveTo(GetLeft() + d.offset.x, GetTop() + d.offset.y);
    if (d.width == 0.0f && d.height == 0.0f) {
        const core::rect2<float>& r = sprite.GetTexRect();
        sprite.Resize(r.right - r.left, r.bottom - r.top);
    } else {
        sprite.Resize(d.width, d.height);
    }
    sprite.SetVisible(true);
}

void CGuiProgressBar::UpdateColor(std::uint32_t color)
{
    if (color == _color)
        return;
    _color = color;
    for (const std::shared_ptr<CSprite>& sprite : _sprites)
        sprite->SetColor(color);
}

void CGuiProgressBar::UpdateCrest(float dt)
{
    const bool hidden = _value == _min || _value == _max;
    const core::point2<float> at = GetCrestPoint();
    const float x = at.x + _desc.crest_offset.x;
    const float y = at.y + _desc.crest_offset.y;
    if (_crest_emitter) {
        _crest_emitter->SetVisible(!hidden);
        if (!hidden)
            _crest_emitter->Offset(x, y);
        _crest_emitter->Update(dt);
    }
    if (!_crest_sprite)
        return;
    _crest_sprite->SetVisible(!hidden);
    if (hidden)
        return;
    _crest_sprite->MoveTo(x, y);
    const float l = Fraction() * 100.0f;
    const int m = static_cast<int>(l);
    if (m != _crest_size_percent) {
        _crest_size_percent = m;
        _crest_size_stage = _desc.crest_sizes.lower_bound(m);
    }
    if (_crest_size_stage != _desc.crest_sizes.end()) {
        core::size2<float> size = _crest_size_stage->second;
        if (_desc.interpolate_sizes && _crest_size_stage != _desc.crest_sizes.begin()) {
            const auto before = std::prev(_crest_size_stage);
            const float p0 = static_cast<float>(before->first);
            const float p1 = static_cast<float>(_crest_size_stage->first);
            const float v = (l - p0) / (p1 - p0);
            size.width = size.width * v + before->second.width * (1.0f - v);
            size.height = size.height * v + before->second.height * (1.0f - v);
        }
        _crest_sprite->Resize(size.width, size.height);
    }
    _crest_sprite->Update(dt);
}

core::point2<float> CGuiProgressBar::GetCrestPoint() const
{
    if (!_sprites.empty()) {
        const CSprite& s = *_sprites.back();
        if (_horizontal)
            return { s.GetX() + s.GetWidth(), s.GetY() + s.GetHeight() / 2.0f };
        return { s.GetX() + s.GetWidth() / 2.0f, s.GetY() };
    }
    if (_desc.discretes.empty())
        return GetPos();
    const GuiProgressBarDesc::Discrete& d = _desc.discretes.front();
    if (_horizontal)
        return { GetLeft() + d.offset.x, GetTop() + d.offset.y + d.height / 2.0f };
    return { GetLeft() + d.offset.x + d.width / 2.0f, GetTop() + d.offset.y + d.height };
}

bool CGuiProgressBar::DoMove(float& x, float& y)
{
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    for (const std::shared_ptr<CSprite>& sprite : _sprites)
        sprite->MoveBy(dx, dy);
    if (_crest_sprite)
        _crest_sprite->MoveBy(dx, dy);
    if (_crest_emitter)
        _crest_emitter->Offset(dx, dy, true);
    return true;
}

void CGuiProgressBar::DoRender()
{
    if (!(_min < _max))
        return;
    for (const std::shared_ptr<CSprite>& sprite : _sprites)
        sprite->Render();
    if (_crest_sprite)
        _crest_sprite->Render();
    if (_crest_emitter)
        _crest_emitter->Render();
}

void CGuiProgressBar::DoPrecacheResources()
{
    if (engine::rm::sprite_cache.available()) {
        for (const GuiProgressBarDesc::Discrete& d : _desc.discretes) {
            const SpriteDesc& kind = engine::rm::sprite_cache->Get(d.sprite.c_str());
            if (kind.texture)
                kind.texture->Precache();
        }
    }
    if (_crest_sprite)
        _crest_sprite->PrecacheResources();
}

void CGuiProgressBar::DoDiscardResources()
{
    for (const std::shared_ptr<CSprite>& sprite : _sprites)
        sprite->DiscardResources();
    if (_crest_sprite)
        _crest_sprite->DiscardResources();
}

std::shared_ptr<AWidget> CGuiProgressBar::DoClone() const
{
    return std::make_shared<CGuiProgressBar>(*this);
}

std::string CGuiProgressBar::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("progressbar", node, "kind");
}

core::rect2<float> CGuiProgressBar::DesignModeGetRect() const
{
    if (_desc.type == progress_linear)
        return { GetLeft(), GetTop(), GetLeft() + _linear_size.width, GetTop() + _linear_size.height };
    if (_desc.type == progress_multi_image && !_sprites.empty())
        return _sprites.front()->GetBounds();
    return { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
}

} // namespace quarn
