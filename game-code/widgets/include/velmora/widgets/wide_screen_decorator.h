#pragma once

#include "quarn/core/geometry.h"

#include <memory>

namespace quarn {
class CSprite;
}

// Fills the strips a screen of another shape leaves outside the game's world:
// decorative side pieces on a relatively wider screen, black bars above and
// below on a relatively taller one. Nothing in windowed mode.
class CWideScreenDecorator {
public:
    // Where the strips go, in world units.
    struct Layout {
        bool active = false;
        bool side_bars = true;
        quarn::core::rect2<float> first {};
        quarn::core::rect2<float> second {};
    };

    // The strips of a client of cw x ch showing a world of ww x wh.
    static Layout ComputeLayout(float cw, float ch, float ww, float wh);
    // At most bar_width of the texture, from its left edge.
    static quarn::core::rect2<float> CropTexRect(const quarn::core::rect2<float>& recorded, float bar_width);

    CWideScreenDecorator();
    virtual ~CWideScreenDecorator();

    // Recomputes the strips from the window's client and the world; the sprites
    // are made on the first call.
    void Adjust() const;
    void Render() const;

    bool IsActive() const { return _layout.active; }
    bool HasSideBars() const { return _layout.side_bars; }
    const quarn::core::rect2<float>& GetFirstRect() const { return _layout.first; }
    const quarn::core::rect2<float>& GetSecondRect() const { return _layout.second; }

private:
    void CreateSprites() const;

    mutable bool _need_create = true;
    mutable Layout _layout;
    mutable std::shared_ptr<quarn::CSprite> _left_decor;
    mutable std::shared_ptr<quarn::CSprite> _first_bar;
    mutable std::shared_ptr<quarn::CSprite> _right_decor;
    mutable std::shared_ptr<quarn::CSprite> _second_bar;
    mutable quarn::core::rect2<float> _tex_rects[4] {};
};
