#pragma once

#include <cstdint>
#include <memory>

namespace quarn {

class AWidget;
class CSprite;

// The dim a modal dialog lays over the whole game area before it draws itself,
// while it stands over another open modal dialog of its container: the texts
// and buttons of the dialog below stay readable as behind, never as beside it,
// as a scene's dimmer keeps its own backdrop.
class CStackCover {
public:
    // The scenes' dimmers' near-black at their alpha.
    static constexpr std::uint32_t k_rgb = 0x010101u;
    static constexpr std::uint32_t k_alpha = 135u;

    CStackCover();
    ~CStackCover();
    CStackCover(const CStackCover&) = delete;
    CStackCover& operator=(const CStackCover&) = delete;

    // The dialog is its container's modal child, and another modal dialog
    // there is open or on its way in or out.
    static bool Covers(const AWidget& dialog);
    // Draws the dim over the world; the sprite is made at the first call.
    void Render();

private:
    std::shared_ptr<CSprite> _sprite;
};

} // namespace quarn
