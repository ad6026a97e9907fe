#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/gui/widget.h"

#include <cstdint>
#include <memory>

namespace quarn {
class CSprite;
class CXmlNode;
} // namespace quarn

// A near-black cover over the whole game area whose alpha (0 clear, 255 black)
// moves towards a bound at _fade_speed alpha units per second. It opens while it
// covers anything and closes itself when it has cleared; a modal one takes every
// point while shown, except once it uncovers the picture: what shows through a
// lifting cover no darker than a dialog's dim is drawn and takes the player's input,
// including a press that went down on the cover as it lifted and is still held.
class CScreenFader : public quarn::AWidget, public quarn::core::noncopyable {
public:
    enum FadeMode : int { fade_idle = 0, fade_darkening = 1, fade_clearing = 2 };
    // The alphas the scenes fade to: behind a dialog, and all covered.
    static constexpr int k_dim = 135;
    static constexpr int k_black = 255;

    CScreenFader(std::int32_t order, std::uint32_t alpha, int speed, bool non_modal);
    // Modal, not moving until its owner sets _fade_speed; alpha from "fade" (0..1).
    explicit CScreenFader(const quarn::CXmlNode& node);
    ~CScreenFader() override;

    // The current alpha; 255 when there is no sprite.
    int GetFade() const;
    // At once; a running fade goes on from there.
    void SetFade(int alpha);
    // Darkens from one alpha up to the other.
    void FadeOut(int from, int to);
    // Clears from one alpha down to the other.
    void FadeIn(int from, int to);
    // From the current alpha towards the target; nothing when already there.
    void FadeTo(int target);
    // Ends a running fade where it stands.
    void StopFade();

    FadeMode GetFadeMode() const { return _fade_mode; }
    bool IsIdle() const { return _fade_mode == fade_idle; }
    // Clearing down to nothing.
    bool IsLifting() const { return _fade_mode == fade_clearing && _fade_min == 0; }
    // Gone, or lifting and no darker than k_dim: the picture under it reads.
    bool Uncovers() const;
    // A press on a lifting cover is meant for the picture showing through it:
    // still held once the cover lets go, it goes down there.
    bool PassesHeldPress() const override { return IsLifting(); }

    // Alpha units per second; FadeOut and FadeIn give it its sign.
    float _fade_speed = 0.0f;

protected:
    bool DoContains(float x, float y) const override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    void MakeSprite(std::uint32_t alpha);
    void OpenUnlessOpen();
    // Modal as built, until it uncovers the picture.
    void HoldInput();

    std::shared_ptr<quarn::CSprite> _sprite;
    FadeMode _fade_mode = fade_idle;
    float _fade_acc = 0.0f;
    int _fade_min = 0;
    int _fade_max = 0;
    bool _holds_input = true;
};
