#pragma once

#include <cstdint>

// The game's start-up stages, run one per frame behind the loading bar.
class IGameInit {
public:
    virtual std::uint32_t GetInitStageCount() const = 0;
    // Runs one stage; a stage past the last does nothing.
    virtual void Init(std::uint32_t stage) = 0;

protected:
    virtual ~IGameInit() = default;
};
