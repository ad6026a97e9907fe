#pragma once

#include <cstdint>

namespace quarn {

// One integer outcome a scene, dialog or board reports to its owner; 0 means none.
class AResultable {
public:
    std::int32_t GetResult() const { return _result; }
    void SetResult(std::int32_t result) { _result = result; }
    void ClearResult() { _result = 0; }
    // The result, cleared so that it is read once.
    std::int32_t TakeResult()
    {
        const std::int32_t result = _result;
        _result = 0;
        return result;
    }

protected:
    AResultable() = default;
    ~AResultable() = default;
    AResultable(const AResultable&) = default;
    AResultable& operator=(const AResultable&) = default;

private:
    std::int32_t _result = 0;
};

} // namespace quarn
