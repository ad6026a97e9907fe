#pragma once

#include <cstdint>

// The dialogs every scene shares; for now a placeholder that builds nothing.
class CCommonDialogs {
public:
    // Builds the shared dialogs in two stages, 1 then 2.
    void Init(std::uint32_t stage);
    // True when its own debug key was pressed and its action done.
    bool ProcessCommonCheats();

    std::uint32_t GetInitStage() const { return _stage; }

private:
    std::uint32_t _stage = 0;
};
