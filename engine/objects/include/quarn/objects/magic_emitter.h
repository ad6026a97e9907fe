#pragma once

#include "quarn/objects/emitter.h"
#include "quarn/particles/magic_emitter.h"

#include <memory>
#include <string>

namespace quarn {

// An emitter of the particle library binding as a graphics object: its
// transform and effects reach the library emitter through the hooks, so a
// transform effect moving it moves the particle source and a container fading
// it fades the particles. Without a library emitter (the binding gave none) it
// draws nothing and every emitter operation does nothing or answers false.
class CMagicEmitter : public AEmitter {
public:
    // Asks the binding (the registry's IMagic) for the emitter of that name,
    // moves it to (x, y), and with start revives it at once.
    CMagicEmitter(const std::string& name, float x, float y, bool start);
    CMagicEmitter(const char* name, float x, float y, bool start);
    CMagicEmitter(const CMagicEmitter&) = delete;
    CMagicEmitter& operator=(const CMagicEmitter&) = delete;
    ~CMagicEmitter() override;

    int GetType() const override { return 2; }
    void Finish() override;
    void Kill() override;
    void Revive(bool restart) override;
    bool IsAlive() const override;
    void Loop(bool loop) override;
    bool IsLooped() const override;

    bool DoIsAnyPlaying() const override { return IsAlive(); }

    // The binding's emitter; null when it gave none.
    IMagicEmitter* GetMagicEmitter() const { return _emitter.get(); }

protected:
    void DoMove() override;
    void DoOffset() override;
    void DoRotate() override;
    // The library takes one factor: the mean of the two axes' factors.
    void DoScale() override;
    // Limited to 0..1.
    void DoTransparent() override;
    // Starts the particles again from the beginning.
    void DoResetAll() override { Revive(true); }
    void DoUpdate(float dt) override;
    void DoRender() override;
    // A fresh emitter of the same name where this one stands, started when this one
    // is alive and looping when it loops; transform and effects are not copied.
    std::shared_ptr<AGfxObject> DoClone() const override;

private:
    std::unique_ptr<IMagicEmitter> _emitter;
};

} // namespace quarn
