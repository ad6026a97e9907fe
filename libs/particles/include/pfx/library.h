#pragma once

#include "pfx/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pfx {

// The particle library: particle files read from memory, emitters loaded from
// them and simulated, and the atlases their images go in. It draws nothing: the
// caller fills the atlas textures and draws the quads of each layer.
//
// Calls with a handle that names nothing do nothing and answer false, 0 or an
// empty value. Update and FillRenderList allocate nothing: an emitter's particles
// and quads are allocated when it is loaded or duplicated. One thread only.
//
// Time line of an emitter: it runs from 0 to its duration (the end of its
// interval); a warm-up is the point a warm restart starts from (the start of its
// interval), reached by simulating up to it. A looping emitter starts its time
// line again at the end; one that does not loop stops emitting there and has
// finished once its last particle is gone, and so has an interrupted one.
class Library {
public:
    // seed: the first state of the generator every emitter draws its own seed from.
    explicit Library(std::uint32_t seed = 1);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Reads a particle file from memory; the library keeps what it needs, not the
    // bytes. 0 when the data is not a particle file this library reads. Problems
    // are appended to errors (when given) as lines to log: an emitter with a
    // problem in its definition still loads, empty (it draws nothing and finishes
    // at its first update), so a file with errors may still answer a handle.
    FileHandle OpenFile(const void* data, std::size_t size, std::vector<std::string>* errors);
    // Releases every open file; loaded emitters stay.
    void CloseAllFiles();

    // The folder that FindFirst and LoadEmitter look in: "" is the root, ".." the
    // parent, any other path is taken from the current folder, parts split by '/'.
    // false (and no change) when there is no such folder.
    bool SetCurrentFolder(FileHandle file, const char* path);
    // The first entry of the current folder of the given kinds (FindKinds), in the
    // file's order; null when there is none. The walk goes on with FindNext on the
    // same record, also after the current folder has changed.
    const char* FindFirst(FileHandle file, FindRecord* find, int kinds);
    const char* FindNext(FileHandle file, FindRecord* find);

    // A new emitter from the definition of that name in the current folder; 0 when
    // there is none, or when 65535 emitters are loaded already. It starts at the
    // beginning of its time line, running.
    EmitterHandle LoadEmitter(FileHandle file, const char* name);
    // An independent emitter of the same definition and settings (loop, modes,
    // position, direction, scale), at the beginning of its time line.
    EmitterHandle DuplicateEmitter(EmitterHandle emitter);
    bool UnloadEmitter(EmitterHandle emitter);
    // Valid while the emitter lives; null for no emitter.
    const char* GetName(EmitterHandle emitter) const;

    bool SetLoop(EmitterHandle emitter, bool loop);
    bool IsLoop(EmitterHandle emitter) const;
    // Position mode: false moves only where new particles are born; true carries
    // the living particles along.
    bool SetPositionMode(EmitterHandle emitter, bool carry);
    bool GetPositionMode(EmitterHandle emitter) const;
    // Direction mode: false turns only the new particles; true turns the living
    // ones too, about the emitter's position.
    bool SetDirectionMode(EmitterHandle emitter, bool carry);
    bool GetDirectionMode(EmitterHandle emitter) const;
    // Interpolation on: Update simulates any time given. Off: the emitter advances
    // in whole steps of GetUpdateTime and keeps the rest for the next update.
    bool SetInterpolation(EmitterHandle emitter, bool on);
    bool IsInterpolation(EmitterHandle emitter) const;
    // The emitter's step in milliseconds; 0 for no emitter.
    float GetUpdateTime(EmitterHandle emitter) const;

    // A position, direction or scale that is not a finite number is ignored.
    bool SetPosition(EmitterHandle emitter, Point position);
    Point GetPosition(EmitterHandle emitter) const;
    // Degrees, clockwise on a screen whose y grows downwards, added to every
    // layer's own direction.
    bool SetDirection(EmitterHandle emitter, float degrees);
    float GetDirection(EmitterHandle emitter) const;
    // A factor on size, speed, gravity and shape of the particles born from now
    // on; kept within 0..100.
    bool SetScale(EmitterHandle emitter, float scale);
    float GetScale(EmitterHandle emitter) const;
    // true (the default): every run differs. false: every restart replays the
    // same random numbers.
    bool SetRandomMode(EmitterHandle emitter, bool random);

    // Back to the beginning of the time line with no particles, running and not
    // interrupted.
    bool Restart(EmitterHandle emitter);
    // No particles, not running; Restart starts it again.
    bool Stop(EmitterHandle emitter);
    // An interrupted emitter emits nothing more; its particles live out.
    bool SetInterrupt(EmitterHandle emitter, bool interrupt);
    bool IsInterrupt(EmitterHandle emitter) const;
    // Whether the emitter has a warm-up, that is, restarts warm.
    bool HasWarmUp(EmitterHandle emitter) const;
    // Restart, then simulate up to the warm-up, so that the effect shows as if it
    // had been running. Writes nothing anywhere.
    bool RestartWarm(EmitterHandle emitter);
    // Running: restarted and neither stopped nor finished.
    bool InInterval(EmitterHandle emitter) const;
    // Advances the emitter by milliseconds (at most 60 000 at a time, in at most 64
    // steps); false once it has finished or is not running.
    bool Update(EmitterHandle emitter, double milliseconds);
    int ParticleCount(EmitterHandle emitter) const;
    // Milliseconds of the time line until a layer that shows no particle now
    // gives birth to one (a change on screen after a still spell); infinity when
    // none will. Never later than that birth, possibly sooner.
    double UntilFirstBirth(EmitterHandle emitter) const;

    // Layers are drawn as separate lists, each with its own image and blend.
    int LayerCount(EmitterHandle emitter) const;
    // Whether the layer emits or shows particles now.
    bool LayerInInterval(EmitterHandle emitter, int layer) const;
    // Fills the layer's quads and answers their number; 0 (and an empty list) when
    // it has none, or when its image has no place in the atlases yet.
    int FillRenderList(EmitterHandle emitter, int layer, RenderList* list);

    // Lays out the images of every loaded emitter in atlases of this size (16 to
    // 8192 each way, false otherwise), one pixel apart. An image larger than an
    // atlas is shrunk to fit. Replaces the atlases made before.
    bool CreateAtlases(int width, int height);
    int AtlasCount() const;
    // Null for an index out of range; valid until the next CreateAtlases.
    const Atlas* GetAtlas(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace pfx
