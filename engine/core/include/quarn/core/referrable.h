#pragma once

#include <cstdint>

namespace quarn::core {

// The counting face of intrusively counted objects.
class IReferrable {
public:
    // Raises the count; answers the new count.
    virtual std::uint32_t AddRef() = 0;
    // Above 1 lowers the count and answers it; at 1 or 0 destroys the object and answers 0.
    virtual std::uint32_t Release() = 0;

protected:
    ~IReferrable() = default;
};

// Base of every counted engine object. A fresh object has count 0, so the first
// handle that takes it raises it to 1.
class referrable {
public:
    virtual ~referrable() = default;

    std::uint32_t ref_count() const { return _count; }

protected:
    referrable() = default;
    referrable(const referrable&)
        : _count(0)
    {
    }
    referrable& operator=(const referrable&) { return *this; }

    std::uint32_t add_ref() { return ++_count; }
    std::uint32_t release()
    {
        if (_count > 1)
            return --_count;
        delete this;
        return 0;
    }

private:
    std::uint32_t _count = 0;
};

} // namespace quarn::core
